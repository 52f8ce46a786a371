/*
 * Paints table cells for an item view. The paint entry point hands over to paintCell, which stores
 * the cell's display value in the shared private object and picks a painter by the value's type,
 * or by a type that a signal supplies. The painters and their helpers read that stored value
 * instead of asking the model again, so it must be set before they run. Cells with text resolve
 * their decoration first, then lay out the rectangles, and paint afterwards, since each step
 * changes the option or rectangles the next one uses.
 */
#include "TBXDefaultItemDelegate_p.h"

#include "GMemoryStream.h"
#include "TBXAbstractItemView.h"
#include "TBXException.h"
#include "TBXStyleOptions.h"
#include "TabrixShownText.h"
#include "TabrixSymbolText.h"
#include "TextDocumentRtfOutput.h"
#include "rtfreader.h"

#include <QApplication>
#include <QDateTime>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QTextDocument>
#include <QtDebug>
#include <functional>

using namespace tbxdelegate;

namespace {

const int decorationPositionRole = 28;
// The text half of the delegate defines this role again under the same name; both numbers must
// change together.
const int cellMarginsRole = 262;
const int diagonalLineRole = 265;
const int antiDiagonalLineRole = 266;
const int decorationAlignmentRole = 275;

// An option may come without a widget, in which case the application's style stands in.
QStyle *styleOf(const QStyleOptionViewItem &option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

// The rectangle starts at the origin and carries just a size; doLayout later moves it to its place
// in the cell.
struct Decoration
{
    QPixmap pixmap;
    QRect rect;
};

} // namespace

// Left empty so that the focus frame QItemDelegate would draw does not appear, although the cell
// painters still call it.
void TabrixDefaultItemDelegate::drawFocus(QPainter *, const QStyleOptionViewItem &, const QRect &) const
{
}

QFont TabrixDefaultItemDelegate::cellFont(const QFont &base, const QModelIndex &index, double zoom) const
{
    QFont font = base;
    const QVariant value = index.data(Qt::FontRole);
    // resolve() keeps the attributes the model's font sets explicitly and takes the others from
    // the base font.
    if (value.isValid())
        font = value.value<QFont>().resolve(base);
    // A font sized in pixels reports a point size of -1 and is left unzoomed. The product is cut
    // to a whole number: 9 points at zoom 1.25 give 11.
    if (font.pointSize() > 0)
        font.setPointSize(int(font.pointSize() * zoom));
    return font;
}

// Builds the option a text cell is drawn with: zoomed font, matching metrics, resolved alignment.
// It reads displayValue to choose a side, so paintCell must have stored the value of this same
// cell.
QStyleOptionViewItem TabrixDefaultItemDelegate::viewItemOption(const QModelIndex &index,
                                                               const QStyleOptionViewItem &option) const
{
    QStyleOptionViewItem opt = option;
    opt.font = cellFont(option.font, index, d->zoomFactor);
    opt.fontMetrics = QFontMetrics(opt.font);
    const QVariant value = index.data(Qt::TextAlignmentRole);
    if (value.isValid()) {
        const int alignment = value.toInt();
        // With a horizontal flag the model's alignment replaces the option's entirely. Without
        // one, the option keeps its vertical flags and just the side is chosen: right for numbers,
        // left for other values.
        if (alignment & Qt::AlignHorizontal_Mask) {
            opt.displayAlignment = Qt::Alignment(alignment);
        } else {
            opt.displayAlignment &= ~Qt::AlignHorizontal_Mask;
            opt.displayAlignment |= isNumericType(d->displayValue.userType()) ? Qt::AlignRight : Qt::AlignLeft;
        }
    }
    return opt;
}

void TabrixDefaultItemDelegate::drawBackground(QPainter *painter, const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::BackgroundRole);
    // The current cell is left without the selection colour; it gets the model's brush if there is
    // one, and otherwise nothing is filled.
    if (d->view && index == d->view->currentIndex()) {
        if (value.isValid())
            painter->fillRect(option.rect, qvariant_cast<QBrush>(value));
        return;
    }
    if (option.showDecorationSelected && (option.state & QStyle::State_Selected)) {
        QColor color(234, 241, 247);
        if (d->useBlendColor) {
            const QColor base = value.isValid() ? qvariant_cast<QBrush>(value).color() : QColor(Qt::white);
            // darker(108) divides the brightness by 1.08, so a white cell turns into a grey of
            // about 236 per channel and a coloured cell keeps its hue while selected.
            color = base.darker(108);
        }
        painter->fillRect(option.rect, color);
        return;
    }
    if (value.canConvert<QBrush>()) {
        const QPointF origin = painter->brushOrigin();
        // A textured or patterned brush then starts at the cell's own corner and looks the same in
        // whichever cell it fills. The old origin is put back because the painter goes on to other
        // drawing.
        painter->setBrushOrigin(option.rect.topLeft());
        painter->fillRect(option.rect, qvariant_cast<QBrush>(value));
        painter->setBrushOrigin(origin);
    }
}

// Imitates the closed editor in a highlighted cell by letting the style draw the control, then
// takes the width of its button off the right of rect so that text stays clear of it. Edit styles
// outside the switch leave both rect and option untouched.
void TabrixDefaultItemDelegate::drawEditorButton(QPainter *painter, QStyleOptionViewItem &option, QRect &rect) const
{
    if (!option.index.isValid() || !d->view || !d->view->isHighlighted(option.index))
        return;
    bool readOnly = false;
    const int editStyle = const_cast<TabrixDefaultItemDelegate *>(this)->editStyle(dataIndex(option.index), readOnly);
    QStyle *style = d->view->style();
    switch (editStyle) {
    case 4:
    case 5: {
        QStyleOptionButton button;
        initEllipsisButtonStyleOption(button, rect, QStringLiteral("..."));
        style->drawControl(QStyle::CE_PushButton, &button, painter, nullptr);
        rect.setRight(rect.right() - button.rect.width());
        break;
    }
    case 8:
    case 11:
    case 12:
    case 13:
    case 15:
    case 16:
    case 17: {
        QStyleOptionComboBox combo;
        initComboBoxStyleOption(combo, rect);
        const QRect arrow = style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow, d->view);
        style->drawComplexControl(QStyle::CC_ComboBox, &combo, painter, d->view);
        rect.setRight(rect.right() - arrow.width());
        break;
    }
    case 14: {
        QStyleOptionSpinBox spin;
        initSpinBoxStyleOption(spin, rect);
        // The frame is removed before drawing, so the buttons appear without a border inside the
        // cell.
        spin.subControls &= ~QStyle::SC_SpinBoxFrame;
        const QRect up = style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxUp, nullptr);
        style->drawComplexControl(QStyle::CC_SpinBox, &spin, painter, nullptr);
        rect.setRight(rect.right() - up.width());
        break;
    }
    default:
        return;
    }
    // drawStandardCell fills the background after this call and uses option.rect for it. Narrowing
    // that rectangle as well keeps the fill out of the strip taken off for the button.
    option.rect = rect;
}

void TabrixDefaultItemDelegate::drawDiagonalLines(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    // The role's number is both the switch and the pen width: 0 or a missing value means no line,
    // 2 means a line two pixels wide.
    const int down = index.data(diagonalLineRole).toInt();
    const int up = index.data(antiDiagonalLineRole).toInt();
    if (!down && !up)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPen pen = painter->pen();
    if (down) {
        pen.setWidth(down);
        painter->setPen(pen);
        painter->drawLine(rect.topLeft(), rect.bottomRight());
    }
    if (up) {
        pen.setWidth(up);
        painter->setPen(pen);
        painter->drawLine(rect.bottomLeft(), rect.topRight());
    }
    painter->restore();
}

namespace {

// Fetches the cell's decoration and writes its position and alignment into opt, which is why it
// has to run before doLayout reads them. A cell without a decoration yields a null pixmap and an
// empty rectangle, and opt stays as it was.
Decoration decorationOf(const QItemDelegate *delegate, QStyleOptionViewItem &opt, const QModelIndex &index,
                        const std::function<QPixmap(const QStyleOptionViewItem &, const QVariant &)> &make)
{
    Decoration result;
    const QVariant value = index.data(Qt::DecorationRole);
    Q_UNUSED(delegate)
    if (!value.isValid())
        return result;
    result.pixmap = make(opt, value);
    // A missing position role converts to 0, which is Left.
    opt.decorationPosition = QStyleOptionViewItem::Position(index.data(decorationPositionRole).toInt());
    const QVariant alignment = index.data(decorationAlignmentRole);
    if (alignment.isValid())
        opt.decorationAlignment = Qt::Alignment(alignment.toInt());
    if (value.userType() == QMetaType::QIcon) {
        const QIcon icon = qvariant_cast<QIcon>(value);
        QIcon::Mode mode = QIcon::Normal;
        // Disabled is tested first, so a cell that is both disabled and selected asks for the
        // disabled icon.
        if (!(opt.state & QStyle::State_Enabled))
            mode = QIcon::Disabled;
        else if (opt.state & QStyle::State_Selected)
            mode = QIcon::Selected;
        const QIcon::State state = (opt.state & QStyle::State_Open) ? QIcon::On : QIcon::Off;
        // actualSize() can be smaller than decorationSize, but not larger, so a small icon does
        // not reserve room it cannot fill.
        result.rect = QRect(QPoint(0, 0), icon.actualSize(opt.decorationSize, mode, state));
    } else {
        result.rect = QRect(QPoint(0, 0), result.pixmap.size());
    }
    return result;
}

// Unpacks both margins from one integer: bits 16 to 23 are the margin at the left and at the
// right, the low byte is the sum of top and bottom. For 0x00040006 that is 4 at each side and 3
// above and below, so 100 by 20 shrinks to 92 by 14. An odd low byte loses its half pixel.
QRect shrinkByMargins(QRect rect, const QModelIndex &index)
{
    const QVariant value = index.data(cellMarginsRole);
    if (!value.isValid())
        return rect;
    const int margins = value.toInt();
    const int h = (margins >> 16) & 0xff;
    const int v = (margins & 0xff) / 2;
    return rect.adjusted(h, v, -h, -v);
}

} // namespace

// Draws a cell as check box, decoration and text. Geometry is settled first; the button goes
// before the background because it narrows opt.rect, and the diagonal lines go before the text so
// that the text lies on top of them.
void TabrixDefaultItemDelegate::drawStandardCell(QPainter *painter, const QStyleOptionViewItem &option,
                                                 const QModelIndex &index) const
{
    QStyleOptionViewItem opt = viewItemOption(index, option);
    painter->save();
    if (hasClipping())
        painter->setClipRect(opt.rect);

    auto make = [this](const QStyleOptionViewItem &o, const QVariant &v) { return decoration(o, v); };
    Decoration deco = decorationOf(this, opt, index, make);

    QString text;
    const QVariant &value = d->displayValue;
    const int type = value.userType();
    // A date with time is shown by its date alone. A null integer or floating value leaves the
    // text empty, since toString() would turn it into "0".
    if (type == QMetaType::QDateTime)
        text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
    else if (!(value.isNull() && (isIntegerType(type) || isFloatingType(type))))
        text = value.toString();

    QRect checkRect;
    Qt::CheckState checkState = Qt::Unchecked;
    const QVariant check = index.data(Qt::CheckStateRole);
    if (check.isValid()) {
        checkState = Qt::CheckState(check.toInt());
        checkRect = doCheck(opt, opt.rect, check);
    }
    QRect displayRect;
    // The check and decoration rectangles go in as sizes and come back as positions in the cell,
    // while displayRect goes in empty. The final false asks for real positions and not for a size
    // hint.
    doLayout(opt, &checkRect, &deco.rect, &displayRect, false);
    drawEditorButton(painter, opt, displayRect);
    drawBackground(painter, opt, index);
    if (check.isValid())
        drawCheck(painter, opt, checkRect, checkState);
    drawDecoration(painter, opt, deco.rect, deco.pixmap);
    drawDiagonalLines(painter, displayRect, index);
    drawCellText(painter, opt, displayRect, text, index);
    drawFocus(painter, opt, displayRect);
    painter->restore();
}

// Draws a boolean as a check mark in the middle of the cell. The state flags in opt are rebuilt
// from displayValue, and the untouched option still supplies the cell's full rectangle and its
// widget.
void TabrixDefaultItemDelegate::paintCheckCell(QPainter *painter, const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const
{
    drawBackground(painter, option, index);
    QStyleOptionViewItem opt = option;
    opt.state &= ~QStyle::State_HasFocus;
    bool readOnly = false;
    const int style = const_cast<TabrixDefaultItemDelegate *>(this)->editStyle(dataIndex(index), readOnly);
    // An edit style of 0 is treated like a read-only cell: the mark is drawn disabled.
    if (style == 0 || readOnly)
        opt.state &= ~QStyle::State_Enabled;
    // The three flags exclude one another, so all are cleared before one is set. A null value
    // gives the undecided state, not an unchecked one.
    opt.state &= ~(QStyle::State_NoChange | QStyle::State_On | QStyle::State_Off);
    if (d->displayValue.isNull())
        opt.state |= QStyle::State_NoChange;
    else
        opt.state |= d->displayValue.toBool() ? QStyle::State_On : QStyle::State_Off;
    const QPoint c = option.rect.center();
    // Both corners belong to a QRect, so 6 pixels either way from the centre make a square of 13.
    // Its size does not follow the zoom factor.
    opt.rect = QRect(QPoint(c.x() - 6, c.y() - 6), QPoint(c.x() + 6, c.y() + 6));
    QStyle *style2 = styleOf(option);
    QObject *styleObject = opt.styleObject;
    QVariant animation;
    if (styleObject) {
        // Switches off the style's check animation for this one draw. The earlier value is put
        // back afterwards; if there was none, the invalid QVariant removes the dynamic property
        // again.
        animation = styleObject->property("_q_no_animation");
        styleObject->setProperty("_q_no_animation", true);
    }
    style2->drawPrimitive(QStyle::PE_IndicatorViewItemCheck, &opt, painter, option.widget);
    if (styleObject)
        styleObject->setProperty("_q_no_animation", animation);
    drawFocus(painter, opt, opt.rect);
}

void TabrixDefaultItemDelegate::paintImageCell(QPainter *painter, const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const
{
    QStyleOptionViewItem opt = viewItemOption(index, option);
    GAspectRatioMode mode = Unscaled;
    // The connected slot answers through the reference, so it has to run before emit returns.
    // Without an answer the mode stays Unscaled. The cast is needed because painting is const and
    // the signal is not.
    emit const_cast<TabrixDefaultItemDelegate *>(this)->onQueryImageAspectRatioMode(index, mode);
    drawBackground(painter, opt, index);
    const QRect r = opt.rect;
    QImage image = d->displayValue.value<QImage>();
    // The background has already been drawn, so a cell with a null image still shows its colour.
    if (image.isNull() || r.isEmpty())
        return;
    painter->save();
    // The picture never paints over its neighbours.
    painter->setClipRect(r, Qt::IntersectClip);
    if (mode == StretchToCell) {
        // The target is shifted up and left by a pixel: for a cell spanning 0 to 99 it spans -1 to
        // 96. The clip cuts off column -1, and columns 97 to 99 stay free.
        painter->drawImage(QRect(QPoint(r.left() - 1, r.top() - 1), QPoint(r.right() - 3, r.bottom() - 3)), image);
        painter->restore();
        return;
    }
    // The cast requires these two enumerators to have the same numbers as Qt's aspect ratio modes.
    // Expanding may give a picture larger than the cell, which the clip then trims.
    if (mode == KeepAspect || mode == KeepAspectByExpanding)
        image = image.scaled(r.width() - 2, r.height() - 2, Qt::AspectRatioMode(mode), Qt::FastTransformation);
    // Placed by the size it is drawn at, so a scaled picture stays centred.
    const int w = image.width();
    const int h = image.height();
    // A picture taller than the cell starts above it and shows its middle: height 50 in a cell of
    // 20 gives 10 - 25 = -15. The vertical flags of the alignment are not consulted.
    const int y = r.top() + (r.height() / 2 - h / 2);
    int x = r.left() + (r.width() / 2 - w / 2);
    if (opt.displayAlignment & Qt::AlignLeft)
        x = r.left() + 1;
    else if (opt.displayAlignment & Qt::AlignRight)
        x = r.right() - w;
    painter->drawImage(QPoint(x, y), image);
    painter->restore();
}

// Shows the number as a sample line drawn with that pen width, in place of digits.
void TabrixDefaultItemDelegate::paintLineWidthCell(QPainter *painter, const QStyleOptionViewItem &option) const
{
    drawBackground(painter, option, option.index);
    const double width = d->displayValue.toDouble();
    painter->save();
    QPen pen = painter->pen();
    pen.setColor(Qt::black);
    pen.setWidthF(width);
    painter->setPen(pen);
    // Qt draws a pen of width 0 as a one-pixel line, so zero has to be skipped for the cell to
    // look empty.
    if (width != 0) {
        const QRect &r = option.rect;
        // The middle of a box 4 pixels below the top and 6 above the bottom: for rows 0 to 19 it
        // is 17 / 2 = 8.
        const int y = (r.top() + 4 + r.bottom() - 6) / 2;
        painter->drawLine(r.left() + 8, y, r.right() - 10, y);
    }
    painter->restore();
    drawFocus(painter, option, option.rect);
}

// A slot may supply the formatted text for the number. If it leaves the text empty, the cell is
// drawn by drawStandardCell with the plain conversion.
void TabrixDefaultItemDelegate::paintFloatCell(QPainter *painter, const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const
{
    QString text;
    emit const_cast<TabrixDefaultItemDelegate *>(this)->onQueryFloatOrDoubleViewFormat(index, text);
    if (text.isEmpty()) {
        drawStandardCell(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    auto make = [this](const QStyleOptionViewItem &o, const QVariant &v) { return decoration(o, v); };
    Decoration deco = decorationOf(this, opt, index, make);
    QRect displayRect = textRectangle(painter, textLayoutBounds(opt), opt.font, text);
    QRect checkRect;
    // From here on displayValue holds the check state and no longer the number, so code that needs
    // the number belongs above this line.
    d->displayValue = index.data(Qt::CheckStateRole);
    if (d->displayValue.isValid())
        checkRect = doCheck(opt, opt.rect, d->displayValue);
    doLayout(opt, &checkRect, &deco.rect, &displayRect, false);
    drawBackground(painter, opt, index);
    if (!deco.pixmap.isNull() && !deco.rect.isEmpty())
        painter->drawImage(deco.rect, deco.pixmap.toImage().scaled(deco.rect.size(), Qt::IgnoreAspectRatio));
    drawCellText(painter, opt, displayRect, text, index);
    drawFocus(painter, opt, displayRect);
}

void TabrixDefaultItemDelegate::paintColorCell(QPainter *painter, const QStyleOptionViewItem &option) const
{
    drawBackground(painter, option, option.index);
    const QRect &r = option.rect;
    const QRect swatch(QPoint(r.left() + 8, r.top() + 4), QPoint(r.right() - 10, r.bottom() - 6));
    // The insets use up 18 columns and 10 rows, so a cell narrower than 19 or lower than 11 pixels
    // gets no swatch.
    if (swatch.isValid()) {
        QPixmap pixmap(swatch.size());
        pixmap.fill(d->displayValue.value<QColor>());
        painter->drawPixmap(swatch, pixmap);
        painter->drawRect(swatch);
    }
    drawFocus(painter, option, option.rect);
}

// Draws the four special text types. They share the measuring and layout up to the switch; each
// branch then sets its own font and pen, which restore() undoes at the end.
void TabrixDefaultItemDelegate::paintTypedCell(QPainter *painter, const QStyleOptionViewItem &option,
                                               const QModelIndex &index, GDataType type) const
{
    QStyleOptionViewItem opt = viewItemOption(index, option);
    auto make = [this](const QStyleOptionViewItem &o, const QVariant &v) { return decoration(o, v); };
    Decoration deco = decorationOf(this, opt, index, make);
    // Only what the cell can show, as for a plain text: the end too where a line too wide is aligned right.
    const Qt::Alignment alignment = opt.displayAlignment;
    const bool endShows = type == DiameterText && !(alignment & Qt::AlignLeft) && (alignment & Qt::AlignRight);
    const QString text = shownCellText(d->displayValue.toString(), opt.rect, opt.fontMetrics, endShows);
    d->longestLaidOutText = qMax(d->longestLaidOutText, text.size());
    QRect textRect = textRectangle(painter, textLayoutBounds(opt), opt.font, text);
    QRect checkRect;
    doLayout(opt, &checkRect, &deco.rect, &textRect, false);
    drawBackground(painter, opt, index);
    // Margins are taken off after the layout, so they narrow the text without moving the
    // decoration.
    textRect = shrinkByMargins(textRect, index);
    painter->save();
    switch (type) {
    case LinkText: {
        if (!deco.pixmap.isNull() && !deco.rect.isEmpty())
            painter->drawPixmap(deco.rect, deco.pixmap.scaled(deco.rect.size()));
        QFont font = screenMeasuredFont(opt.font, painter->device());
        font.setUnderline(true);
        painter->setFont(font);
        painter->setPen(QColor(Qt::blue));
        painter->drawText(textRect, Qt::AlignVCenter, text);
        break;
    }
    case RtfText: {
        QByteArray bytes = d->displayValue.toByteArray();
        // The stream is given the address of bytes, so the array has to outlive both the stream
        // and the reader.
        GMemoryStream stream(&bytes, false, QIODevice::ReadOnly);
        RtfReader::Reader reader;
        // Leaves the switch instead of the method, so that the painter is still restored.
        if (!reader.open(&stream)) {
            qWarning() << "failed to open file: ";
            break;
        }
        QTextDocument document;
        RtfReader::TextDocumentRtfOutput output(&document);
        reader.parse(&output);
        // drawContents() paints from the origin, so the origin is moved to the text's corner;
        // restore() moves it back.
        painter->translate(textRect.topLeft());
        document.drawContents(painter);
        break;
    }
    case DiameterText:
        painter->setFont(screenMeasuredFont(opt.font, painter->device()));
        painter->setPen(opt.palette.color(QPalette::Text));
        drawSymbolText(painter, int(d->zoomFactor * 100), text, int(opt.displayAlignment), textRect);
        break;
    case ExponentText:
        painter->setFont(screenMeasuredFont(opt.font, painter->device()));
        drawUnitText(painter, text, int(opt.displayAlignment), textRect);
        break;
    default:
        break;
    }
    painter->restore();
    drawFocus(painter, opt, textRect);
}

// Chooses the painter for a cell. The value is stored before anything else, and it stays that of
// the last painted cell until the next call.
void TabrixDefaultItemDelegate::paintCell(QPainter *painter, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    d->displayValue = index.data(Qt::DisplayRole);
    QStyleOptionViewItem opt = option;
    // paintLineWidthCell, paintColorCell and drawEditorButton take the index from the option, so
    // it is filled in when the caller left it invalid.
    if (!opt.index.isValid())
        opt.index = index;
    switch (d->displayValue.userType()) {
    case QMetaType::Bool:
        paintCheckCell(painter, opt, index);
        return;
    case QMetaType::QImage:
        paintImageCell(painter, opt, index);
        return;
    case QMetaType::Int:
        drawStandardCell(painter, opt, index);
        return;
    case QMetaType::Double: {
        bool readOnly = false;
        // A floating value whose edit style is 13 is a line width; other floating values are shown
        // as text.
        if (const_cast<TabrixDefaultItemDelegate *>(this)->editStyle(dataIndex(index), readOnly) == 13)
            paintLineWidthCell(painter, opt);
        else
            paintFloatCell(painter, opt, index);
        return;
    }
    case QMetaType::QColor:
        paintColorCell(painter, opt);
        return;
    default:
        break;
    }
    GDataType type = OrdinaryData;
    emit const_cast<TabrixDefaultItemDelegate *>(this)->onQueryIndexDataType(index, type);
    // The range test relies on the order of the enumerators. A type added between these two would
    // reach paintTypedCell and, without a case of its own there, show just a background.
    if (type >= LinkText && type <= ExponentText)
        paintTypedCell(painter, opt, index, type);
    else
        drawStandardCell(painter, opt, index);
}

// Exceptions are stopped here because they must not pass through Qt's own painting code. A failing
// cell is logged and keeps whatever was drawn until then, and the view can go on with the next
// one.
void TabrixDefaultItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    try {
        paintCell(painter, option, index);
    } catch (const TBXException &e) {
        qWarning() << e.message();
    } catch (const std::exception &e) {
        qWarning() << e.what();
    }
}
