/*
 * Measures text in a font's pixels, either as the width of a single line or as the height once
 * wrapped; empty text gives 0 for both.
 */
#include "LVTTextMeasure.h"

#include <QFont>
#include <QFontMetrics>

int calcTextWidth(const QString& text, const QFont& font)
{
    if (text.isEmpty())
        return 0;
    return QFontMetrics(font).horizontalAdvance(text);
}

int calcWrappedTextHeight(const QString& text, int width, const QFont& font)
{
    if (text.isEmpty())
        return 0;
    // A width of 0 or less is treated as 1, and the very tall rectangle leaves the height to the
    // text.
    const QRect box = QFontMetrics(font).boundingRect(QRect(0, 0, qMax(width, 1), 1 << 20),
                                                      Qt::TextWordWrap, text);
    return box.height();
}
