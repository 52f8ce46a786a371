#ifndef BASE_GNUMBERFORMATTER_H
#define BASE_GNUMBERFORMATTER_H

#include <QString>

// Formats x by a display mask: up to three sections (positive;negative;zero),
// '0' and '#' placeholders, '.', ',' grouping, quoted text and E+/E- exponents.
// Separators are always '.' and ','. Masks that cannot show the value give the
// general form of floatToStr.
QString formatFloat(double x, const QString& format);
QString formatDouble(const QString& format, double x);

// The decimal text of n, as QString::number gives it, without the locale's
// general conversion.
QString formatInteger(qlonglong n);

#endif
