/*
 * Measures and draws two kinds of cell text: text whose codes are replaced by small icons, and
 * text whose m2 and m3 get a raised exponent. For icons, findSymbols locates the codes,
 * symbolTextWidth and symbolTextHeight turn them into a size, and drawSymbolText aligns by that
 * size before it draws text and icons in turn. For exponents, markUnitExponents first shrinks each
 * unit to one marker; drawWrappedUnitText then cuts lines with unitLineFitCount and hands them to
 * drawUnitLine. Small fonts are computed in screen points and scaled back by screenFontRatio, so
 * another device keeps the same steps.
 */
#include "TabrixSymbolText.h"

#include "TBXConsts.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>
#include <QPainter>
#include <QPixmap>
#include <QTextOption>
#include <algorithm>
#include <cmath>

// Q_INIT_RESOURCE must not be used inside a namespace, so this helper stands outside the anonymous
// one. It has to run before an icon path is opened, so iconSize and drawSymbolIcon call it first.
static void initSymbolResources()
{
    static bool done = false;
    if (!done) {
        done = true;
        Q_INIT_RESOURCE(symbols);
    }
}

namespace {

const QString iconPrefix = QStringLiteral(":/icons/");

// The sizes are read on the first call, in the order of steelGradeSymbols(), and kept; the row of
// a TabrixSymbolOccurrence therefore indexes this cache directly.
QSize iconSize(int row)
{
    initSymbolResources();
    static QVector<QSize> sizes;
    if (sizes.isEmpty()) {
        for (const TBXSteelGradeSymbol &symbol : steelGradeSymbols())
            sizes.append(QPixmap(iconPrefix + symbol.symbol).size());
    }
    return row >= 0 && row < sizes.size() ? sizes.at(row) : QSize();
}

int charWidth(const QFontMetrics &metrics, QChar ch)
{
    return metrics.horizontalAdvance(ch);
}

// Font metrics of the painter's font at a point size, the painter left as it was.
QFontMetrics metricsAtPointSize(QPainter *painter, qreal pointSize)
{
    QFont font = painter->font();
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    return QFontMetrics(font, painter->device());
}

// The painter font's whole point size as the screen has it.
int screenPointSize(QPainter *painter)
{
    // Undoes the ratio that screenMeasuredFont puts in: a 96 dpi screen and a 1200 dpi device give
    // 0.08, so a painter font of 0.8 points counts as 10.
    return qRound(painter->font().pointSizeF() / screenFontRatio(painter->device()));
}

// Cut to a whole point before the ratio is applied again: 12 gives 8.4, cut to 8, and at a ratio
// of 0.08 the result is 0.64. A font sized in pixels reports -1 points and yields zero or less
// here, which drawSmallText checks for.
qreal smallPointSize(QPainter *painter)
{
    return int(screenPointSize(painter) * 0.7) * screenFontRatio(painter->device());
}

} // namespace

qreal screenFontRatio(const QPaintDevice *device)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!device || !screen || device->logicalDpiY() <= 0)
        return 1.0;
    return qRound(screen->logicalDotsPerInchY()) / qreal(device->logicalDpiY());
}

QFont screenMeasuredFont(const QFont &font, const QPaintDevice *device)
{
    const qreal ratio = screenFontRatio(device);
    // A font sized in pixels has no positive point size to scale.
    if (ratio == 1.0 || font.pointSizeF() <= 0)
        return font;
    QFont scaled(font);
    scaled.setPointSizeF(font.pointSizeF() * ratio);
    return scaled;
}

// Hits are collected code by code, so the sort is needed: symbolTextWidth and drawSymbolText read
// them from left to right alongside the text.
QVector<TabrixSymbolOccurrence> findSymbols(const QString &text)
{
    QVector<TabrixSymbolOccurrence> found;
    const QVector<TBXSteelGradeSymbol> &symbols = steelGradeSymbols();
    for (int row = 0; row < symbols.size(); ++row) {
        const QString &code = symbols.at(row).code;
        for (int p = text.indexOf(code); p >= 0; p = text.indexOf(code, p + code.size()))
            found.append({p, row});
    }
    std::sort(found.begin(), found.end(),
              [](const TabrixSymbolOccurrence &a, const TabrixSymbolOccurrence &b) { return a.position < b.position; });
    return found;
}

// At the start of a code it adds the scaled icon width and jumps over the code; elsewhere it adds
// one character's advance. At 50 percent, an icon 30 wide between two characters of 8 makes 8 + 15
// + 8 = 31.
int symbolTextWidth(QPainter *painter, int percent, const QString &text)
{
    const QVector<TabrixSymbolOccurrence> found = findSymbols(text);
    const QFontMetrics metrics(painter->font(), painter->device());
    int width = 0;
    int next = 0;
    for (int i = 0; i < text.size();) {
        if (next < found.size() && found.at(next).position == i) {
            const int row = found.at(next++).row;
            width += percent * iconSize(row).width() / 100;
            i += steelGradeSymbols().at(row).code.size();
        } else {
            width += charWidth(metrics, text.at(i));
            ++i;
        }
    }
    return width;
}

// Text made up of codes alone is as high as its tallest scaled icon. One character with a width
// outside the codes raises that to at least the font's line height; empty text gives 0.
int symbolTextHeight(QPainter *painter, int percent, const QString &text)
{
    const QVector<TabrixSymbolOccurrence> found = findSymbols(text);
    const QFontMetrics metrics(painter->font(), painter->device());
    int height = 0;
    QVector<bool> inCode(text.size(), false);
    for (const TabrixSymbolOccurrence &occurrence : found) {
        height = qMax(height, percent * iconSize(occurrence.row).height() / 100);
        const int length = steelGradeSymbols().at(occurrence.row).code.size();
        for (int i = occurrence.position; i < occurrence.position + length && i < text.size(); ++i)
            inCode[i] = true;
    }
    for (int i = 0; i < text.size(); ++i) {
        if (!inCode.at(i) && charWidth(metrics, text.at(i)) > 0)
            return qMax(height, metrics.height());
    }
    return height;
}

void drawTextInRect(QPainter *painter, const QRect &rect, const QString &text)
{
    if (text.isEmpty())
        return;
    painter->drawText(QRectF(rect), text, QTextOption());
}

// Moves the rectangle's left edge past the icon, so the caller can go on drawing from there. For
// an unknown row or a pixmap that does not load, the rectangle stays as it was.
void drawSymbolIcon(QPainter *painter, int percent, QRect &at, int row)
{
    initSymbolResources();
    if (row < 0 || row >= steelGradeSymbols().size())
        return;
    QPixmap pixmap(iconPrefix + steelGradeSymbols().at(row).symbol);
    if (pixmap.isNull())
        return;
    // White pixels become transparent, so the cell's background shows through.
    pixmap.setMask(pixmap.createMaskFromColor(Qt::white));
    const int w = percent * pixmap.width() / 100;
    const int h = percent * pixmap.height() / 100;
    painter->setBackgroundMode(Qt::TransparentMode);
    painter->drawPixmap(QRect(at.left(), at.top(), w, h), pixmap);
    at.setLeft(at.left() + w);
}

void drawSymbolText(QPainter *painter, int percent, const QString &text, int alignment, const QRect &rect)
{
    const int w = symbolTextWidth(painter, percent, text);
    const int h = symbolTextHeight(painter, percent, text);
    QRect r = rect;
    // Left wins over right and right over centre; without a flag the text starts at the left. For
    // a rectangle from 0 to 99 and a width of 40, right alignment starts at 59 and centring at 29.
    if (!(alignment & Qt::AlignLeft)) {
        if (alignment & Qt::AlignRight)
            r.setLeft(rect.right() - w);
        else if (alignment & Qt::AlignHCenter)
            r.setLeft((rect.right() + rect.left() - w) / 2);
    }
    if (!(alignment & Qt::AlignTop)) {
        if (alignment & Qt::AlignBottom) {
            r.setTop(rect.bottom() - h);
        } else if (alignment & Qt::AlignVCenter) {
            r.setTop((rect.top() + rect.bottom() - h) / 2);
            r.setBottom((rect.top() + rect.bottom() + h) / 2);
        }
    }
    const QFontMetrics metrics(painter->font(), painter->device());
    int c = 0;
    for (const TabrixSymbolOccurrence &occurrence : findSymbols(text)) {
        // An occurrence that begins inside the code just drawn is passed over, or its characters
        // would be used twice.
        if (occurrence.position < c)
            continue;
        const QString before = text.mid(c, occurrence.position - c);
        r.setRight(rect.right());
        drawTextInRect(painter, r, before);
        r.setLeft(r.left() + metrics.horizontalAdvance(before));
        c = occurrence.position + steelGradeSymbols().at(occurrence.row).code.size();
        drawSymbolIcon(painter, percent, r, occurrence.row);
    }
    r.setRight(rect.right());
    drawTextInRect(painter, r, text.mid(c));
}

// Each two-character unit becomes one marker, so a line break cannot part the letter from its
// exponent.
QString markUnitExponents(const QString &text)
{
    QString result = text;
    result.replace(QLatin1String("m2"), QString(unitSquareMarker));
    result.replace(QLatin1String("M2"), QString(unitSquareMarker));
    result.replace(QLatin1String("m3"), QString(unitCubeMarker));
    result.replace(QLatin1String("M3"), QString(unitCubeMarker));
    return result;
}

void drawUnitText(QPainter *painter, const QString &text, int alignment, const QRect &rect)
{
    int height = 0;
    drawWrappedUnitText(painter, markUnitExponents(text), alignment, rect.left(), rect.top(),
                        rect.right() - rect.left(), height);
}

void drawWrappedUnitText(QPainter *painter, const QString &text, int alignment, int left, int top, int width,
                         int &height)
{
    height = 0;
    int y = top;
    int previousHeight = 0;
    QString remaining = text;
    for (;;) {
        int used = width;
        const int count = unitLineFitCount(painter, remaining, used);
        // Nothing fits when the text is used up or its next character is wider than the whole
        // width. Stopping here keeps the loop from running forever; in the second case the rest is
        // not drawn.
        if (count <= 0)
            break;
        // Centred unless a flag says otherwise: with a width of 100 and 60 used, the line starts
        // 20 in, or 40 in when aligned right.
        int x = left + (width - used) / 2;
        if (alignment & Qt::AlignLeft)
            x = left;
        else if (alignment & Qt::AlignRight)
            x = left + width - used;
        y += previousHeight;
        QString line = remaining.left(count);
        while (!line.isEmpty() && line.at(line.size() - 1).unicode() <= 0x20)
            line.chop(1);
        int lineWidth = 0;
        int lineHeight = 0;
        drawUnitLine(painter, line, x, y, lineWidth, lineHeight);
        height += lineHeight;
        previousHeight = lineHeight;
        remaining.remove(0, count);
    }
}

// width comes in as the room there is and goes out as the room taken. A line break is counted, so
// that the caller removes it, but adds no width. With 20 available and characters 8 wide, the
// result is 2 and width becomes 16.
int unitLineFitCount(QPainter *painter, const QString &text, int &width)
{
    const int available = width;
    const QFontMetrics metrics(painter->font(), painter->device());
    int used = 0;
    int count = 0;
    for (QChar ch : text) {
        if (ch == QLatin1Char('\n')) {
            ++count;
            break;
        }
        const int w = (ch == unitSquareMarker || ch == unitCubeMarker) ? unitMarkWidth(painter)
                                                                         : charWidth(metrics, ch);
        if (used + w > available)
            break;
        used += w;
        ++count;
    }
    width = used;
    return count;
}

// The smaller part is measured at half the point size, rounded up: 9 gives 5. unitLineFitCount and
// drawUnitLine both use this width, so a mark takes the same room when lines are cut as when they
// are drawn.
int unitMarkWidth(QPainter *painter)
{
    const int size = screenPointSize(painter);
    const QFontMetrics normal(painter->font(), painter->device());
    const QFontMetrics small = metricsAtPointSize(painter, std::ceil(size * 0.5) * screenFontRatio(painter->device()));
    return normal.horizontalAdvance(unitBaseLetter) + small.horizontalAdvance(unitSplitText);
}

void drawUnitLine(QPainter *painter, const QString &line, int x, int y, int &width, int &height)
{
    width = 0;
    height = 0;
    const int start = x;
    const QFontMetrics metrics(painter->font(), painter->device());
    for (QChar ch : line) {
        const QRect bounds = metrics.boundingRect(ch);
        int advance;
        if (ch == unitSquareMarker || ch == unitCubeMarker) {
            drawUnitMark(painter, x, y, ch);
            advance = unitMarkWidth(painter);
        } else if (ch == QLatin1Char('#')) {
            drawSmallHash(painter, x, y);
            advance = metrics.horizontalAdvance(unitSmallHash);
        } else {
            // y is the top of the line, but drawText wants a baseline, so the glyph's own height
            // is added.
            painter->drawText(QPoint(x, y + bounds.height()), QString(ch));
            advance = charWidth(metrics, ch);
        }
        height = qMax(height, bounds.height());
        x += advance;
    }
    width = x - start;
}

// Text in the smaller font, hanging from y; the painter's font is left as it was.
void drawSmallText(QPainter *painter, int x, int y, const QString &text)
{
    painter->save();
    QFont font = painter->font();
    if (smallPointSize(painter) > 0)
        font.setPointSizeF(smallPointSize(painter));
    painter->setFont(font);
    const QFontMetrics small(font, painter->device());
    painter->drawText(QPoint(x, y + small.boundingRect(text).height()), text);
    painter->restore();
}

// Letter and exponent both hang from y instead of sharing a baseline, which sets the exponent
// high.
void drawUnitMark(QPainter *painter, int x, int y, QChar marker)
{
    const QString exponent = marker == unitSquareMarker ? QStringLiteral("2") : QStringLiteral("3");
    const QFontMetrics metrics(painter->font(), painter->device());
    painter->drawText(QPoint(x, y + metrics.boundingRect(unitBaseLetter).height()), unitBaseLetter);
    x += metrics.horizontalAdvance(unitBaseLetter);
    drawSmallText(painter, x, y, exponent);
}

void drawSmallHash(QPainter *painter, int x, int y)
{
    drawSmallText(painter, x, y, unitSmallHash);
}
