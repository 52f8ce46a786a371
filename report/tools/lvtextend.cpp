// Prints the expanded grid of a report template over a data file, one line per
// column, row and cell, for a reviewer; the data is a JSON file or a report
// database (.tbl):
//
//   build/bin/lvtextend TEMPLATE.lvt DATA.json|DATA.tbl
#include <QGuiApplication>

#include <cstdio>
#include <new>

#include "LVTConsts.h"
#include "LVTExtendRunner.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: lvtextend TEMPLATE DATA.json|DATA.tbl\n");
        return 2;
    }
    CLVTExtendRunner runner;
    QString error;
    if (!runner.load(args.at(1), args.at(2), &error)) {
        std::fprintf(stderr, "lvtextend: %s\n", qPrintable(error));
        return 1;
    }
    try {
        const QString text = runner.dump();
        std::fputs(text.toUtf8().constData(), stdout);
        return text.startsWith(QLatin1String("error: ")) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "lvtextend: %s\n", lvt::txtExtOutOfMemory().toUtf8().constData());
        return 1;
    }
}
