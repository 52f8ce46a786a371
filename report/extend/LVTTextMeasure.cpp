/*
 * Measures text for layout. A single line takes its width straight from the font metrics, while a
 * wrapped text is laid out line by line and the line heights are summed.
 */
#include "LVTTextMeasure.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QStyle>
#include <QTextLayout>

namespace {

int defaultFrameWidth()
{
    // Without a widget application there is no style to ask.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    return QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

}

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
    QString laid = text;
    // QTextLayout starts no new line at '\n'; it needs the Unicode line separator to keep the
    // text's own breaks.
    laid.replace(QLatin1Char('\n'), QChar(0x2028));
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    // Room is kept for the style's frame and 4 more: with a frame width of 1, a width of 100 wraps
    // at 95.
    const qreal lineWidth = width - (defaultFrameWidth() + 4);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Without this, height() would omit the font's leading and the lines would stack too
        // tightly.
        line.setLeadingIncluded(true);
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return int(height);
}
