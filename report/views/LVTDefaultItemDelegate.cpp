#include "LVTDefaultItemDelegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <cmath>

#include "LVTPageLayout.h"

namespace {

const int cellMarginsRole = 262;

// A number as the pages format one: sign, digits with or without grouping,
// decimals, an exponent or a percent sign; a code with leading zeros is a text.
bool isFigureText(const QString& text)
{
    static const QRegularExpression figure(
        QStringLiteral("^[-+(]?\\d[\\d,]*(\\.\\d*)?([eE][-+]?\\d+)?[%)]?$"));
    return figure.match(text).hasMatch() && isPlainNumberText(text);
}

} // namespace

LVTDefaultItemDelegate::LVTDefaultItemDelegate(QObject* parent) : TabrixDefaultItemDelegate(parent)
{
    setTextWrapMode(kWrapAnywhere);
    setIncludeLeading(true);
}

qreal LVTDefaultItemDelegate::figureScale(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (option.rect.isEmpty() || !isFigureText(text))
        return 1;
    // The room the cell text gets: the cell less its margins and the style's
    // text margin on both sides, as the text is laid out.
    const int margin = (index.data(cellMarginsRole).toInt() >> 16) & 0xff;
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const int textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const int frame = 2 * (margin + textMargin);
    const qreal width = QFontMetricsF(viewItemOption(index, option).font).horizontalAdvance(text);
    if (width <= option.rect.width() - frame)
        return 1;
    // One pixel more than the text: the layout's natural width rounds up.
    return option.rect.width() / (std::ceil(width) + frame + 1);
}

void LVTDefaultItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const qreal scale = figureScale(option, index);
    if (scale >= 1 || m_shrunk) {
        TabrixDefaultItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell is laid out as wide as the figure needs and drawn scaled into
    // its rectangle; the background stays the cell's own.
    painter->save();
    m_shrunk = true;
    m_cell = option.rect;
    m_paperTransform = painter->worldTransform();
    const QPointF corner = option.rect.topLeft();
    painter->translate(corner);
    painter->scale(scale, scale);
    painter->translate(-corner);
    QStyleOptionViewItem wide = option;
    wide.rect.setSize(QSize(int(std::ceil(option.rect.width() / scale)), int(std::ceil(option.rect.height() / scale))));
    TabrixDefaultItemDelegate::paint(painter, wide, index);
    m_shrunk = false;
    painter->restore();
}

void LVTDefaultItemDelegate::drawBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    if (!m_shrunk) {
        drawCellBackground(painter, option, index);
        return;
    }
    painter->save();
    painter->setWorldTransform(m_paperTransform);
    QStyleOptionViewItem cell = option;
    cell.rect = m_cell;
    drawCellBackground(painter, cell, index);
    painter->restore();
}

void LVTDefaultItemDelegate::drawCellBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const
{
    TabrixDefaultItemDelegate::drawBackground(painter, option, index);
    if (option.rect.isEmpty())
        return;
    auto* self = const_cast<LVTDefaultItemDelegate*>(this);
    emit self->onBeforeDrawCellBackImage(painter, option.rect, index);
    emit self->onAfterDrawCellBackImage(painter, option.rect, index);
}
