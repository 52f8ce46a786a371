/*
 * Draws a cell's text and shortens it when it does not fit. drawCellText adjusts the rectangle and
 * colours, and drawDisplayText then lays the text out or takes a finished layout from a cache.
 * Text that fits is cached by its content, font, box size and layout options; text that is too
 * large goes through the eliding methods and a single shared layout. That shared layout is also
 * used to measure line height, so its text, font and options must be set before eliding and its
 * text set again afterwards.
 */
#include "TBXDefaultItemDelegate_p.h"

#include "TBXAbstractItemView.h"
#include "TabrixShownText.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLine>
#include <limits>
#include <memory>

namespace {

const int cellMarginsRole = 262;
const QChar lineSeparator(QChar::LineSeparator);

// Length of the word unit at p: an ASCII word with the spaces after it, a run
// of spaces, or 0 for a single non-ASCII character.
int wordUnitLength(const QString &s, int p)
{
    const int n = s.size();
    if (p >= n)
        return 0;
    const QChar c = s.at(p);
    if (c == QLatin1Char(' ')) {
        int e = p;
        while (e < n && s.at(e) == QLatin1Char(' '))
            ++e;
        return e - p;
    }
    // elideToLines reads 0 as a single character, so a line may break between any two non-ASCII
    // characters, with no space needed.
    if (c.unicode() >= 0x80)
        return 0;
    int e = p;
    // The spaces after a word count as part of it: "ab  cd" gives 4 at position 0, and the next
    // unit starts at "cd".
    while (e < n && s.at(e).unicode() < 0x80 && s.at(e) != QLatin1Char(' '))
        ++e;
    while (e < n && s.at(e) == QLatin1Char(' '))
        ++e;
    return e - p;
}

// Lays the text out in lines of the width; returns the widest line and the height.
QSizeF layOut(QTextLayout &layout, int lineWidth, bool includeLeading)
{
    qreal height = 0;
    qreal widest = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, height));
        height += line.height();
        // height() leaves the leading out until it is switched on, so it is added separately here.
        // With a height of 16 and a leading of 2, lines start at 0, 18 and 36.
        if (includeLeading && !line.leadingIncluded()) {
            line.setLeadingIncluded(true);
            height += line.leading();
        }
        // A line that cannot be broken may be wider than lineWidth; callers compare this width
        // with the cell to notice it.
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return QSizeF(widest, height);
}

} // namespace

// Prepares the option and rectangle for drawDisplayText: room for the highlighted cell's control,
// margins, and the model's text colour.
void TabrixDefaultItemDelegate::drawCellText(QPainter *painter, const QStyleOptionViewItem &option, const QRect &rect,
                                             const QString &text, const QModelIndex &index) const
{
    QRect r = rect;
    if (d->view && d->view->isHighlighted(option.index)) {
        bool readOnly = false;
        const int style = const_cast<TabrixDefaultItemDelegate *>(this)->editStyle(dataIndex(option.index), readOnly);
        // In drawStandardCell these 6 pixels come on top of the arrow width that drawEditorButton
        // has already taken off for the same styles.
        if (style == 8 || style == 15)
            r.setRight(r.right() - 6);
    }
    const QVariant margins = index.data(cellMarginsRole);
    if (margins.isValid()) {
        // The same packing as in shrinkByMargins: 0x00040006 means 4 at each side and 3 above and
        // below. Both places must agree.
        const int value = margins.toInt();
        const int h = (value >> 16) & 0xff;
        const int v = (value & 0xff) / 2;
        r.adjust(h, v, -h, -v);
    }
    QStyleOptionViewItem opt = option;
    // drawBackground has already painted the selection, so the flag is cleared to keep
    // drawDisplayText from filling the text area with the highlight colour.
    opt.state &= ~QStyle::State_Selected;
    const QVariant foreground = index.data(Qt::ForegroundRole);
    if (foreground.isValid()) {
        // Unselected text is drawn in its group's Text colour alone: only that brush is set.
        const QBrush brush(qvariant_cast<QColor>(foreground));
        const QPalette::ColorGroup group = textColorGroup(opt.state);
        // Setting a brush makes the copied palette detach from the shared one; the comparison
        // saves that when the colour is already right.
        if (opt.palette.brush(group, QPalette::Text) != brush)
            opt.palette.setBrush(group, QPalette::Text, brush);
    }
    // Text taller than the cell is not measured for an added AlignTop: neither
    // QStyle::alignedRect() nor the text layout reads that flag, so it moved nothing.
    auto self = const_cast<TabrixDefaultItemDelegate *>(this);
    // While the flag is on, drawDisplayText sets no clip of its own for text that overflows.
    self->setClipping(true);
    drawDisplayText(painter, opt, r, text);
    self->setClipping(false);
}

void TabrixDefaultItemDelegate::drawDisplayText(QPainter *painter, const QStyleOptionViewItem &option,
                                                const QRect &rect, const QString &whole) const
{
    const QPalette::ColorGroup group = textColorGroup(option.state);
    // The highlight is filled before the test for empty text, so a selected empty cell is coloured
    // too.
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(rect, option.palette.brush(group, QPalette::Highlight));
        painter->setPen(option.palette.color(group, QPalette::HighlightedText));
    } else {
        painter->setPen(option.palette.color(group, QPalette::Text));
    }
    if (whole.isEmpty())
        return;
    if (option.state & QStyle::State_Editing) {
        painter->save();
        painter->setPen(option.palette.color(group, QPalette::Text));
        painter->drawRect(QRect(rect.topLeft(), QPoint(rect.right() - 1, rect.bottom() - 1)));
        painter->restore();
    }
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const int textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const QRect textRect = rect.adjusted(textMargin, 0, -textMargin, 0);
    // Only what the cell can show is laid out: a text of millions of characters would stop the window.
    const bool endShows = option.textElideMode == Qt::ElideLeft || option.textElideMode == Qt::ElideMiddle;
    // The two elide modes that keep the end of the text on show need that end to survive the
    // shortening here.
    const QString text = shownCellText(whole, textRect, option.fontMetrics, endShows);
    d->longestLaidOutText = qMax(d->longestLaidOutText, text.size());

    d->textOption.setWrapMode(QTextOption::WrapMode(d->textWrapMode));
    d->textOption.setTextDirection(option.direction);
    d->textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    QString shown = text;
    // QTextLayout handles one paragraph and does not break at a newline, but it does at a line
    // separator. The variable text keeps its newlines, because the choice of eliding method below
    // looks for them.
    shown.replace(QLatin1Char('\n'), lineSeparator);
    // The options are packed into one integer: alignment in the low bits, wrap mode from bit 16,
    // direction from 24, leading at 28. Wrap mode 4 with leading on contributes 0x10040000. The
    // box holds a size and no position, so equal texts in cells of equal size share one layout.
    const TabrixTextLayoutKey key{shown, option.font, textRect.size(),
                                  int(d->textOption.alignment()) | d->textWrapMode << 16 | option.direction << 24
                                      | int(d->includeLeading) << 28};
    // Owns a new layout until it is drawn; it stays empty when the cache had one or the text had
    // to be elided.
    std::unique_ptr<TabrixLaidOutText> made;
    const QTextLayout *layout = nullptr;
    QSizeF size;
    if (const TabrixLaidOutText *kept = d->laidOutTexts.object(key)) {
        layout = &kept->layout;
        size = kept->size;
    } else {
        made.reset(new TabrixLaidOutText);
        // Its glyphs are kept too, or each draw would shape the text again.
        made->layout.setCacheEnabled(true);
        made->layout.setTextOption(d->textOption);
        made->layout.setFont(option.font);
        made->layout.setText(shown);
        size = made->size = layOut(made->layout, textRect.width(), d->includeLeading);
        layout = &made->layout;
        if (textRect.width() < size.width() || textRect.height() < size.height()) {
            // Elided texts depend on the font metrics too: laid out afresh each time.
            made.reset();
            // The shared layout needs the full text and font first, since visibleLineCount lays
            // out its first line to learn the line height.
            d->textLayout.setTextOption(d->textOption);
            d->textLayout.setFont(option.font);
            d->textLayout.setText(shown);
            const QString elided = text.contains(QLatin1Char('\n')) ? elideParagraphs(textRect, text, option)
                                                                    : elideParagraph(textRect, text, option);
            d->textLayout.setText(elided);
            size = layoutText(textRect.width());
            // The pointer still refers to the layout that made has just deleted, so it must be
            // redirected before drawing.
            layout = &d->textLayout;
        }
    }
    // Uses the full width because the layout aligns its lines horizontally by itself; this call
    // settles the vertical position.
    const QRect layoutRect = QStyle::alignedRect(option.direction, option.displayAlignment,
                                                 QSize(textRect.width(), int(size.height())), textRect);
    const bool overflows = textRect.width() < size.width() || textRect.height() < size.height();
    if (!hasClipping() && overflows) {
        painter->save();
        painter->setClipRect(layoutRect);
    }
    layout->draw(painter, layoutRect.topLeft(), QVector<QTextLayout::FormatRange>(), layoutRect);
    if (!hasClipping() && overflows)
        painter->restore();
    // Inserted after drawing, as the cache takes ownership and may delete entries on insertion,
    // while the layout pointer is in use up to here.
    if (made)
        d->laidOutTexts.insert(key, made.release());
}

// Disabled wins over inactive. Setting the text colour and reading it both go through this method,
// so the model's colour lands in the group that is drawn.
QPalette::ColorGroup TabrixDefaultItemDelegate::textColorGroup(QStyle::State state)
{
    if (!(state & QStyle::State_Enabled))
        return QPalette::Disabled;
    if (!(state & QStyle::State_Active))
        return QPalette::Inactive;
    return QPalette::Normal;
}

QSizeF TabrixDefaultItemDelegate::layoutText(int lineWidth) const
{
    return layOut(d->textLayout, lineWidth, d->includeLeading);
}

// Gives the area in which text is measured. Without wrapping the width becomes 8388607, in effect
// unlimited, so that the text is not broken by the cell's width. With the decoration above or
// below, wrapped text is held to the decoration's width.
QRect TabrixDefaultItemDelegate::textLayoutBounds(const QStyleOptionViewItem &option) const
{
    QRect rect = option.rect;
    const bool wrapText = option.features & QStyleOptionViewItem::WrapText;
    const int largest = std::numeric_limits<int>::max() / 256;
    switch (option.decorationPosition) {
    case QStyleOptionViewItem::Left:
    case QStyleOptionViewItem::Right:
        rect.setWidth(wrapText && rect.isValid() ? rect.width() : largest);
        break;
    case QStyleOptionViewItem::Top:
    case QStyleOptionViewItem::Bottom:
        rect.setWidth(wrapText ? option.decorationSize.width() : largest);
        break;
    }
    return rect;
}

// Counts the lines that fit, from the height of the first line of the shared layout: a height of
// 50 with lines of 16 gives 3. The result is at least 1, so even a very low cell gets one elided
// line. It discards the layout's earlier lines.
int TabrixDefaultItemDelegate::visibleLineCount(const QRect &rect) const
{
    QTextLayout &layout = d->textLayout;
    layout.beginLayout();
    QTextLine line = layout.createLine();
    int lineHeight = 0;
    if (line.isValid()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(rect.width());
        lineHeight = int(line.height());
    }
    layout.endLayout();
    // A line under one pixel high is taken as one visible line.
    if (lineHeight < 1)
        return 1;
    return qMax(1, rect.height() / lineHeight);
}

// Fills lines greedily and elides what is left on the last permitted one. The pieces are joined
// without separators; the later layout wraps them again. linesUsed tells elideParagraphs how much
// of its budget is gone.
QString TabrixDefaultItemDelegate::elideToLines(const QString &text, int maxLines, const QRect &rect,
                                                const QStyleOptionViewItem &option, int &linesUsed) const
{
    const int w = rect.width();
    const QFontMetrics &metrics = option.fontMetrics;
    QString result;
    QString s = text;
    // An empty paragraph still occupies a line.
    if (s.isEmpty()) {
        linesUsed = 1;
        return result;
    }
    int i = 1;
    for (;; ++i) {
        if (i >= maxLines) {
            result += metrics.elidedText(s, option.textElideMode, w);
            break;
        }
        int p = 0;
        while (p < s.size()) {
            int j = wordUnitLength(s, p);
            const int n = j == 0 ? p + 1 : p + j;
            if (metrics.horizontalAdvance(s.left(n)) <= w) {
                p = n;
                continue;
            }
            // A word that fits once its trailing spaces are ignored still belongs on this line. A
            // single character that does not fit adds 0 and is left for the next line.
            if (j == 0 || metrics.horizontalAdvance(s.left(p + j).trimmed()) <= w) {
                p += j;
            } else if (p == 0) {
                // A word too wide for a whole line is cut by halving. If 5 of 8 characters fit, 4
                // are taken, 6 prove too many, then 5 are taken. A word that is not first on its
                // line moves down whole instead.
                for (int t = j / 2; t != 0; t = j / 2) {
                    if (metrics.horizontalAdvance(s.left(p + t)) > w) {
                        j = t;
                    } else {
                        p += t;
                        j -= t;
                    }
                }
            }
            break;
        }
        result += s.left(p);
        s.remove(0, p);
        if (s.isEmpty())
            break;
        // A line that takes nothing (a character wider than the cell) still counts.
    }
    linesUsed = i;
    return result;
}

QString TabrixDefaultItemDelegate::elideParagraph(const QRect &rect, const QString &text,
                                                  const QStyleOptionViewItem &option) const
{
    int used = 0;
    return elideToLines(text, visibleLineCount(rect), rect, option, used);
}

// Elides each paragraph within the lines the earlier ones left over: with a budget of 3, a first
// paragraph of one line leaves 2. Paragraphs after the budget is spent are dropped.
QString TabrixDefaultItemDelegate::elideParagraphs(const QRect &rect, const QString &text,
                                                   const QStyleOptionViewItem &option) const
{
    int budget = visibleLineCount(rect);
    QString result;
    int start = 0;
    // Equality is allowed so that a text ending in a newline still yields its empty last
    // paragraph.
    while (budget > 0 && start <= text.size()) {
        if (!result.isEmpty())
            result += lineSeparator;
        const int end = text.indexOf(QLatin1Char('\n'), start);
        const QString paragraph = end < 0 ? text.mid(start) : text.mid(start, end - start);
        int used = 0;
        result += elideToLines(paragraph, budget, rect, option, used);
        budget -= used;
        if (end < 0)
            break;
        start = end + 1;
    }
    return result;
}
