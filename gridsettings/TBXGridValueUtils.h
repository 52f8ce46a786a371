#ifndef GRIDSETTINGS_TBXGRIDVALUEUTILS_H
#define GRIDSETTINGS_TBXGRIDVALUEUTILS_H

#include <QString>
#include <Qt>

// Colour values keep red in the lowest byte; the defaults carry 255 in the top byte.
constexpr quint32 tbxColorBlack = 0xFF000000u;
constexpr quint32 tbxColorWhite = 0xFFFFFFFFu;
constexpr quint32 tbxColorGrey = 0xFF7D7D7Du;

// Expression data-type code of a plain text value.
constexpr quint8 tbxTextDataType = 12;

// A text is an expression exactly when it begins with "=".
bool isPlainText(const QString& text);
// The text trimmed and without its leading "=".
QString expressionText(const QString& text);

// Engine field data type to QVariant::Type (as an integer).
int dataTypeToVariantType(int dataType);
// Alignment codes of a data cell (with Justify) and of a title or header cell.
Qt::Alignment toCellAlignment(int horzAlignment, int vertAlignment);
Qt::Alignment toTitleAlignment(int horzAlignment, int vertAlignment);

#endif
