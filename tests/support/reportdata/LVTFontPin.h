#ifndef TESTS_LVTFONTPIN_H
#define TESTS_LVTFONTPIN_H

#include <QByteArray>
#include <QtGlobal>

// Points fontconfig at fonts.conf beside this header, which offers one font only,
// so that every template font measures the same on every machine. Call it before
// the application object exists: a static object of the test program does.
inline bool pinReportFonts(const char* fontsConf)
{
    return qputenv("FONTCONFIG_FILE", QByteArray(fontsConf));
}

#endif
