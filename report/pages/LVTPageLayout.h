#ifndef LVT_LVTPAGELAYOUT_H
#define LVT_LVTPAGELAYOUT_H

#include <QString>
#include <QtGlobal>

class CLVTExtendMatrix;
class CLVTMetaData;

// value × numerator ÷ denominator with a 64-bit intermediate, rounded to the
// nearest integer with halves away from zero; -1 for a zero denominator.
int lvtMulDiv(int value, int numerator, int denominator);

// The desktop's logical horizontal dpi, the one place that reads it; 96 without
// a screen. A positive pin replaces the screen's value (tests pin 96).
int lvtLogicalDpiX();
void lvtPinLogicalDpiX(int dpi);

// A template length in tenths of a millimetre as screen pixels.
int lvtTenthMmToPixels(int tenths);

// False for an empty text and for a text of two or more characters that begins
// with "0" not followed by "."; a leading zero marks a code, not a number.
bool isPlainNumberText(const QString& text);

// Qt alignment flags of the template's alignment codes.
int alignmentFlags(int horizontal, int vertical);

// Colours are stored blue-green-red; the exchange is its own inverse.
quint32 TBXColorToRgb(quint32 colour);

// A template option by key; false and 0 without a definition or such an option.
bool lvtBoolOption(CLVTMetaData* metaData, const QString& key);
int lvtIntOption(CLVTMetaData* metaData, const QString& key);

// The row kind of an expanded row's design row; 0 without one.
int lvtDesignRowKind(CLVTExtendMatrix* grid, int row);

#endif
