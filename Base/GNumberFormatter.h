#ifndef BASE_GNUMBERFORMATTER_H
#define BASE_GNUMBERFORMATTER_H

#include <QString>

// Formats x by a display mask: up to three sections (positive;negative;zero),
// '0' and '#' placeholders, '.', ',' grouping, quoted text and E+/E- exponents.
// Separators are always '.' and ','. Masks that cannot show the value give the
// general form of floatToStr. When zero is given, it tells whether the number
// shown is zero: x is 0 or the format rounds every digit of it away, whatever
// literal text the format sets around it.
QString formatFloat(double x, const QString& format, bool* zero = nullptr);
QString formatDouble(const QString& format, double x);

// The decimal text of n, as QString::number gives it, without the locale's
// general conversion.
QString formatInteger(qlonglong n);

#endif
