#ifndef LVT_LVTTEXTMEASURE_H
#define LVT_LVTTEXTMEASURE_H

#include <QString>

class QFont;

// The width of the text on one line in the font; 0 for an empty text.
int calcTextWidth(const QString& text, const QFont& font);
// The height of the text wrapped at word boundaries to width; 0 for an empty text.
int calcWrappedTextHeight(const QString& text, int width, const QFont& font);

#endif
