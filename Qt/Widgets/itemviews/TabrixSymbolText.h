#ifndef TABRIXSYMBOLTEXT_H
#define TABRIXSYMBOLTEXT_H

#include <QRect>
#include <QString>
#include <QVector>

class QFont;
class QPaintDevice;
class QPainter;

// Cell painters for steel take-off texts: diameter-symbol codes drawn as small
// pictures, and m2/m3 drawn with a raised exponent.

struct TabrixSymbolOccurrence
{
    int position;
    int row; // into steelGradeSymbols()
};

// Cells are measured in the screen's pixels. A painter on a device of another
// resolution (a printer) is scaled to that measure, so a font set on it takes its
// point size times this ratio to keep its size on the page; 1 on the screen.
qreal screenFontRatio(const QPaintDevice *device);
QFont screenMeasuredFont(const QFont &font, const QPaintDevice *device);

QVector<TabrixSymbolOccurrence> findSymbols(const QString &text);
int symbolTextWidth(QPainter *painter, int percent, const QString &text);
int symbolTextHeight(QPainter *painter, int percent, const QString &text);
void drawSymbolText(QPainter *painter, int percent, const QString &text, int alignment, const QRect &rect);
void drawSymbolIcon(QPainter *painter, int percent, QRect &at, int row);
void drawTextInRect(QPainter *painter, const QRect &rect, const QString &text);

QString markUnitExponents(const QString &text);
void drawUnitText(QPainter *painter, const QString &text, int alignment, const QRect &rect);
void drawWrappedUnitText(QPainter *painter, const QString &text, int alignment, int left, int top, int width,
                         int &height);
int unitLineFitCount(QPainter *painter, const QString &text, int &width);
void drawUnitLine(QPainter *painter, const QString &line, int x, int y, int &width, int &height);
int unitMarkWidth(QPainter *painter);
void drawUnitMark(QPainter *painter, int x, int y, QChar marker);
void drawSmallHash(QPainter *painter, int x, int y);

#endif
