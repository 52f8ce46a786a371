// Painting of the header view and the measuring of section contents.

#include "TabrixHeaderView_p.h"

#include <QApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionHeader>

namespace {

// Grid lines belong to the built-in styles only; a style sheet style draws its own.
bool isBuiltInStyle(const QStyle *style)
{
    const QString name = style ? style->objectName() : QString();
    const QStringList keys = QStyleFactory::keys();
    // A style made by QStyleFactory carries its key in lower case as its object name, while keys()
    // may use capitals, so case is ignored.
    for (const QString &key : keys)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Models may hand out a decoration as an icon or as a pixmap. The pixmap is tried only when the
// cast to QIcon gives nothing, and a value that is neither ends as a null icon, which callers test
// with isNull().
QIcon headerIcon(const QVariant &value)
{
    QIcon icon = qvariant_cast<QIcon>(value);
    if (icon.isNull())
        icon = QIcon(qvariant_cast<QPixmap>(value));
    return icon;
}

} // namespace

void TabrixHeaderView::initStyleOption(QStyleOptionHeader *option) const
{
    auto d = d_func();
    option->initFrom(this);
    // Assigning the state drops every flag initFrom() took from the widget, such as focus and
    // mouse-over. Those describe the whole header, not one section, so only the flags wanted here
    // are added back.
    option->state = QStyle::State_None | QStyle::State_Raised;
    option->orientation = d->orientation;
    if (d->isHorizontal())
        option->state |= QStyle::State_Horizontal;
    if (isEnabled())
        option->state |= QStyle::State_Enabled;
    option->section = 0;
}

// Starts a new selection cache for one paint pass. Without a selection the cache stays off, and
// isSectionSelected() then asks the selection model directly each time.
void TabrixHeaderViewPrivate::prepareSectionSelected() const
{
    sectionSelected.clear();
    sectionSelected.on = !isEmptyModel() && selectionModel && selectionModel->hasSelection();
}

void TabrixHeaderViewPrivate::initSectionOption(QStyleOptionHeader *option, int logical) const
{
    const TabrixHeaderView *q = q_func();
    q->initStyleOption(option);
    option->section = logical;
    if (q->isEnabled())
        option->state |= QStyle::State_Enabled;
    if (q->window()->isActiveWindow())
        option->state |= QStyle::State_Active;
}

// Alignment, icon, colours and sort arrow of one section as the model gives them.
// A background brush moves the painter's brush origin; the caller restores it.
void TabrixHeaderViewPrivate::applySectionData(QStyleOptionHeader *option, int logical, QPainter *painter,
                                               const QRect &rect) const
{
    // Qt's header styles use SortDown for ascending order, as QHeaderView does, so the pairing is
    // intended. Other sections keep the option's default of no indicator.
    if (sortIndicatorShown && sortIndicatorSection == logical)
        option->sortIndicator = sortIndicatorOrder == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                         : QStyleOptionHeader::SortUp;
    const QVariant alignment = headerData(logical, Qt::TextAlignmentRole);
    Qt::Alignment text = Qt::AlignCenter;
    // The mask 0x1f keeps the horizontal flags. A model value of AlignTop (0x20) gives 0x20 & 0x1f
    // = 0, so the text stays centred both ways, while AlignRight | AlignTop (0x22) leaves 2 and is
    // taken whole.
    if (alignment.isValid() && (alignment.toInt() & 0x1f) != 0)
        text = Qt::Alignment(alignment.toInt());
    option->textAlignment = text | Qt::Alignment(Qt::TextWordWrap);
    option->iconAlignment = Qt::AlignVCenter;
    const QVariant iconAlignment = headerData(logical, Qt::DecorationPropertyRole);
    if (iconAlignment.isValid())
        option->iconAlignment = Qt::Alignment(iconAlignment.toInt());
    option->icon = headerIcon(headerData(logical, Qt::DecorationRole));
    const QVariant foreground = headerData(logical, Qt::ForegroundRole);
    if (foreground.isValid() && foreground.canConvert<QBrush>())
        option->palette.setBrush(QPalette::ButtonText, qvariant_cast<QBrush>(foreground));
    const QVariant background = headerData(logical, Qt::BackgroundRole);
    if (background.isValid() && background.canConvert<QBrush>()) {
        const QBrush brush = qvariant_cast<QBrush>(background);
        // Both roles get the brush, so a style finds it whether it fills the section from Button
        // or from Window.
        option->palette.setBrush(QPalette::Button, brush);
        option->palette.setBrush(QPalette::Window, brush);
        painter->setBrushOrigin(rect.topLeft());
    }
}

// Draws the guide line while a section is being dragged to a new size; in any other state it does
// nothing. It changes pen and clipping without saving them, so it belongs at the end of a paint
// pass.
void TabrixHeaderViewPrivate::paintResizeLine(QPainter *painter, const QRect &area) const
{
    if (state != ResizeSection)
        return;
    painter->setClipping(false);
    painter->setPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const QPoint line = resizeLinePosition;
    if (isHorizontal())
        painter->drawLine(line.x(), 0, line.x(), area.height());
    else
        painter->drawLine(0, line.y(), area.width(), line.y());
}

bool TabrixHeaderView::isSectionSelected(int logical) const
{
    auto d = d_func();
    // These cases are answered before the cache is touched, so a negative index or one with bit 30
    // set is never stored.
    if (d->isEmptyModel() || !d->selectionModel || logical < 0 || (logical & (1 << 30)))
        return false;
    const bool cached = d->sectionSelected.on && logical < d->sectionCount;
    // Painting a section asks about the section and both its neighbours, so one index is asked for
    // up to three times in a pass. The first answer is kept for the others.
    if (cached) {
        const auto known = d->sectionSelected.known.constFind(logical);
        if (known != d->sectionSelected.known.constEnd())
            return known.value();
    }
    const bool selected = d->isHorizontal() ? d->selectionModel->isColumnSelected(logical, d->root)
                                            : d->selectionModel->isRowSelected(logical, d->root);
    if (cached)
        d->sectionSelected.known.insert(logical, selected);
    return selected;
}

// True as soon as one selected cell lies in the section, so a fully selected section answers true
// here as well as in isSectionSelected(). This result is not cached.
bool TabrixHeaderView::sectionIntersectsSelection(int logical) const
{
    auto d = d_func();
    if (d->isEmptyModel() || !d->selectionModel)
        return false;
    return d->isHorizontal() ? d->selectionModel->columnIntersectsSelection(logical, d->root)
                             : d->selectionModel->rowIntersectsSelection(logical, d->root);
}

// Paints in layers: first the scrolling sections touched by the event, then the fixed sections,
// then the resize line. The order matters, because drawStyledSection() replaces the clip set here,
// and a scrolling section that reaches under the fixed ones is covered only by what is painted
// later.
void TabrixHeaderView::paintEvent(QPaintEvent *event)
{
    tbxRunGuarded("TabrixHeaderView::paintEvent", [&] {
        auto d = d_func();
        const int sections = count();
        if (sections == 0)
            return;
        QPainter painter(viewport());
        const QRect area = viewport()->rect();
        const QRect eventRect = event->rect().translated(d->scrollDelayOffset);
        const bool horizontal = d->isHorizontal();

        if (d->noVisibleSections()) {
            if (horizontal)
                return;
            QStyleOptionHeader option;
            initStyleOption(&option);
            if (window()->isActiveWindow())
                option.state |= QStyle::State_Active;
            // The corners of this rectangle are inclusive, so rows 0 to 21 make a blank header 22
            // pixels high.
            option.rect = QRect(QPoint(0, 0), QPoint(area.width() - 1, 21));
            option.position = QStyleOptionHeader::OnlyOneSection;
            style()->drawControl(QStyle::CE_Header, &option, &painter, this);
            return;
        }

        int start = visualIndexAt(horizontal ? eventRect.left() : eventRect.top());
        int end = visualIndexAt(horizontal ? eventRect.right() : eventRect.bottom());
        // An index of -1 means the event edge lies on no section, and the range is widened to the
        // end on that side. From right to left the left edge belongs to the last section: with 10
        // sections, a left edge of -1 becomes 9, a right edge on section 3 stays 3, and the swap
        // below turns 9..3 into 3..9.
        if (d->isRightToLeft()) {
            start = start == -1 ? sections - 1 : start;
            end = end == -1 ? 0 : end;
        } else {
            start = start == -1 ? 0 : start;
            end = end == -1 ? sections - 1 : end;
        }
        if (start > end)
            std::swap(start, end);
        // Must come before the first paintSection() of the pass, or the sections would be drawn
        // with selection answers from an earlier one.
        d->prepareSectionSelected();

        const int fixed = fixedSectionsLength();
        const QRect scrolling = horizontal ? QRect(QPoint(fixed, 0), area.bottomRight())
                                           : QRect(QPoint(0, fixed), area.bottomRight());
        // Save and restore keep the clip, the model's font and the bold weight set in
        // drawSection() from leaking into the next section.
        auto paintClipped = [&](const QRect &rect, const QRect &clip, int logical) {
            painter.save();
            painter.setClipRect(clip);
            const QVariant font = d->headerData(logical, Qt::FontRole);
            if (font.isValid() && font.canConvert<QFont>())
                painter.setFont(qvariant_cast<QFont>(font));
            paintSection(&painter, rect, logical);
            painter.restore();
        };
        for (int visual = start; visual <= end; ++visual) {
            const int logical = logicalIndex(visual);
            if (isSectionHidden(logical))
                continue;
            const int pos = sectionViewportPosition(logical);
            // The section's rectangle includes its grid line. A section of size 100 at position 50
            // with a grid line of 1 covers pixels 50 to 150, and its last column is left for the
            // line.
            const int size = sectionSize(logical) + d->gridLineWidth;
            QRect rect = horizontal ? QRect(QPoint(pos, 0), QPoint(pos + size - 1, area.bottom()))
                                    : QRect(QPoint(0, pos), QPoint(area.right(), pos + size - 1));
            rect.translate(d->scrollDelayOffset);
            paintClipped(rect, scrolling, logical);
        }
        // Applies when the range begins at the first section and ends after it but before the last
        // one. With 10 sections and a range of 0..4, the call gets 5, the first section behind the
        // range.
        if (inherits("GFilterView") && start == 0 && end > 0 && end < d->sectionCount - 1)
            hideSectionWidgetsFrom(end + 1);

        if (fixed > 0) {
            const QRect fixedArea = horizontal ? QRect(0, 0, fixed, area.height()) : QRect(0, 0, area.width(), fixed);
            int t = 0;
            // Fixed sections are walked by logical index and placed by the running offset t, not
            // by their scrolled position, and scrollDelayOffset is not applied. With sizes of 100
            // and a grid line of 1, they start at 0, 101, 202.
            for (int logical = 0; logical < d->fixedCount && logical < d->sectionCount; ++logical) {
                if (isSectionHidden(logical))
                    continue;
                const int size = sectionSize(logical) + d->gridLineWidth;
                const QRect rect = horizontal ? QRect(QPoint(t, 0), QPoint(t + size - 1, area.bottom()))
                                              : QRect(QPoint(0, t), QPoint(area.right(), t + size - 1));
                paintClipped(rect, fixedArea, logical);
                t += size;
            }
        }

        d->paintResizeLine(&painter, area);
    });
}

// Collects everything the style needs for one section into an option and passes it to
// drawSection(). It may leave the painter's font changed, so the caller must save and restore the
// painter.
void TabrixHeaderView::paintSection(QPainter *painter, const QRect &rect, int logical) const
{
    auto d = d_func();
    if (!rect.isValid())
        return;
    QStyleOptionHeader option;
    d->initSectionOption(&option, logical);
    bool highlighted = false;
    if (d->clickableSections) {
        if (logical == d->hover)
            option.state |= QStyle::State_MouseOver;
        // The cases exclude each other: a pressed section is sunken whatever the selection says, a
        // fully selected one is sunken too, and only a partly selected one counts as highlighted.
        if (logical == d->pressed) {
            option.state |= QStyle::State_Sunken;
        } else if (d->highlightSelected) {
            if (isSectionSelected(logical)) {
                option.state |= QStyle::State_Sunken;
            } else if (sectionIntersectsSelection(logical)) {
                option.state |= QStyle::State_On;
                highlighted = true;
            }
        }
    }
    option.text = d->headerData(logical, Qt::DisplayRole).toString();
    if (textElideMode() != Qt::ElideNone)
        option.text = option.fontMetrics.elidedText(option.text, textElideMode(), rect.width() - 4);
    const QPointF brushOrigin = painter->brushOrigin();
    d->applySectionData(&option, logical, painter, rect);

    const int visual = visualIndex(logical);
    const int sections = count();
    // Tested first because a single section is both the first and the last. The position follows
    // the visual order, not the logical one, so it stays right after sections are moved.
    if (sections == 1)
        option.position = QStyleOptionHeader::OnlyOneSection;
    else if (visual == 0)
        option.position = QStyleOptionHeader::Beginning;
    else if (visual == sections - 1)
        option.position = QStyleOptionHeader::End;
    else
        option.position = QStyleOptionHeader::Middle;
    // Neighbours are looked up in visual order and turned back into logical indexes. The bounds
    // tests keep the first and last section from asking for a neighbour that does not exist.
    const bool previous = visual > 0 && isSectionSelected(logicalIndex(visual - 1));
    const bool next = visual < sections - 1 && isSectionSelected(logicalIndex(visual + 1));
    if (previous && next)
        option.selectedPosition = QStyleOptionHeader::NextAndPreviousAreSelected;
    else if (previous)
        option.selectedPosition = QStyleOptionHeader::PreviousIsSelected;
    else if (next)
        option.selectedPosition = QStyleOptionHeader::NextIsSelected;
    else
        option.selectedPosition = QStyleOptionHeader::NotAdjacent;
    option.rect = rect;

    drawSection(painter, option, highlighted, sectionIntersectsSelection(logical));
    painter->setBrushOrigin(brushOrigin);
}

void TabrixHeaderView::drawSection(QPainter *painter, QStyleOptionHeader &option, bool highlighted,
                                   bool intersects) const
{
    auto d = d_func();
    const QRect rect = option.rect;
    // Highlighted sections get the gradient when fixedCellEvent is set and the plain style
    // otherwise. The last branch also makes bold any section the selection touches without
    // highlighting it, such as a fully selected or a pressed one.
    if (highlighted && d->fixedCellEvent) {
        drawGridHighlight(painter, option);
    } else if (highlighted) {
        drawStyledSection(painter, option);
    } else {
        if (intersects) {
            QFont font = painter->font();
            font.setWeight(QFont::Bold);
            painter->setFont(font);
            option.state |= QStyle::State_On;
        }
        drawStyledSection(painter, option);
    }
    if (isBuiltInStyle(QApplication::style())) {
        QColor colour = QColor::fromRgba(
            static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
        if (d->fixedCellEvent)
            colour = d->gridLineColor;
        // The lines are drawn after the section so that they lie on top of it. They use its last
        // row and last column and are one pixel wide whatever gridLineWidth says.
        painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), colour);
        painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), colour);
    }
}

void TabrixHeaderView::drawStyledSection(QPainter *painter, const QStyleOptionHeader &option) const
{
    // Whether a clip was active is kept apart from its region: without a clip the region is empty,
    // and setting an empty region again would hide all later drawing instead of lifting the limit.
    const bool clipped = painter->hasClipping();
    const QRegion clip = painter->clipRegion();
    painter->setClipRect(option.rect);
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    if (option.rect.isValid()) {
        // The label works on a copy because its rectangle is narrowed to the arrow below, while
        // the subelement must still be computed from the full section.
        QStyleOptionHeader label = option;
        style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
        if (option.sortIndicator != QStyleOptionHeader::None) {
            label.rect = style()->subElementRect(QStyle::SE_HeaderArrow, &option, this);
            style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &label, painter, this);
        }
    }
    if (clipped)
        painter->setClipRegion(clip);
    else
        painter->setClipping(false);
}

void TabrixHeaderView::drawGridHighlight(QPainter *painter, const QStyleOptionHeader &option) const
{
    auto d = d_func();
    painter->save();
    const QRect rect = option.rect;
    if (rect.width() == 0 || rect.height() == 0) {
        // This early exit needs its own restore() to match the save() above.
        painter->restore();
        return;
    }
    // Both ends of the gradient share one x, so the colour changes only from top to bottom. It
    // ends three pixels above the bottom edge, and below that the last colour continues.
    const int x = rect.left() + (rect.right() - rect.left()) / 2 + 1;
    QLinearGradient gradient(x, rect.top(), x, rect.bottom() - 3);
    gradient.setColorAt(0.3, QColor(248, 215, 153));
    gradient.setColorAt(0.6, QColor(245, 203, 123));
    gradient.setColorAt(1.0, QColor(242, 196, 103));
    // Leaves out the last column and the last row, where drawSection() puts the grid lines.
    painter->fillRect(QRect(QPoint(rect.left(), rect.top()), QPoint(rect.right() - 1, rect.bottom() - 1)), gradient);

    QRect textRect = rect;
    if (!option.icon.isNull()) {
        const int extent = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        QRect iconRect = QStyle::alignedRect(option.direction, option.iconAlignment, QSize(extent, extent), rect)
                             .intersected(rect);
        if (!d->isHorizontal())
            iconRect.translate(4, 0);
        const QIcon::Mode mode = (option.state & QStyle::State_Enabled) ? QIcon::Normal : QIcon::Disabled;
        option.icon.paint(painter, iconRect, Qt::AlignCenter, mode);
        // Only a vertical header moves its text aside for the icon: a 16 pixel icon shifts the
        // left edge by 18. In a horizontal one the text keeps the whole section.
        if (!d->isHorizontal())
            textRect.setLeft(textRect.left() + iconRect.width() + 2);
    }
    if (option.state & QStyle::State_On) {
        QFont font = painter->font();
        font.setWeight(QFont::Bold);
        painter->setFont(font);
    }
    style()->drawItemText(painter, textRect, int(option.textAlignment), option.palette,
                          option.state & QStyle::State_Enabled, option.text, QPalette::ButtonText);
    // The restore below also gives back a clip the arrow may have changed.
    if (d->sortIndicatorShown && d->sortIndicatorSection == option.section) {
        QStyleOptionHeader arrow = option;
        arrow.rect = style()->subElementRect(QStyle::SE_HeaderArrow, &option, this);
        style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, painter, this);
    }
    painter->restore();
}

// Measures the room one section wants. A size hint from the model wins and is returned as it is,
// with nothing added for the sort arrow.
QSize TabrixHeaderView::sectionSizeFromContents(int logical) const
{
    auto d = d_func();
    // The style and its font must be applied before measuring, and that can still be pending if
    // the header has not been shown.
    const_cast<TabrixHeaderView *>(this)->ensurePolished();
    const QVariant hint = d->headerData(logical, Qt::SizeHintRole);
    if (hint.isValid())
        return hint.toSize();
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.section = logical;
    const QVariant fontValue = d->headerData(logical, Qt::FontRole);
    QFont font = fontValue.isValid() && fontValue.canConvert<QFont>() ? qvariant_cast<QFont>(fontValue) : this->font();
    // Measured in bold because sections touched by the selection are painted bold; otherwise their
    // text could outgrow the section once selected.
    font.setWeight(QFont::Bold);
    option.fontMetrics = QFontMetrics(font);
    option.text = d->headerData(logical, Qt::DisplayRole).toString();
    option.icon = headerIcon(d->headerData(logical, Qt::DecorationRole));
    QSize size = style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    // Every section gets room for the arrow while indicators are shown, not just the sorted one,
    // so sorting by another section does not change the sizes. A horizontal section of 60 by 20
    // with a margin of 4 becomes 60 + 20 + 4 = 84 wide.
    if (d->sortIndicatorShown) {
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this);
        if (d->isHorizontal())
            size.rwidth() += size.height() + margin;
        else
            size.rheight() += size.width() + margin;
    }
    return size;
}
