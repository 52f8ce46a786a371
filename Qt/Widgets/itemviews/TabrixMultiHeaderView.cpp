// Cells, levels, geometry and painting of the multi-row header.

#include "TabrixMultiHeaderView_p.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

// Splits section captions at "|", stacks the parts in levels and joins equal neighbours into cells
// that are placed and painted as one. refreshLevels makes a TabrixHeaderView for each level but
// the last, which the header itself stands for, and rebuildCells fills the shared cell list from
// the captions. levelExtent gives the depth of a level, and cellRect, levelAt and cellAt build on
// it for painting and hit tests. Sizes, offset and current index are passed on to the level views.
// Indexes and pointers into the cell list hold only until the cells are built again.
TabrixMultiHeaderViewPrivate::~TabrixMultiHeaderViewPrivate()
{
    qDeleteAll(cells);
}

TabrixMultiHeaderView::TabrixMultiHeaderView(Qt::Orientation orientation, QWidget *parent)
    : TabrixHeaderView(*new TabrixMultiHeaderViewPrivate(orientation), orientation, parent)
{
}

TabrixMultiHeaderView::~TabrixMultiHeaderView() = default;

// The constructor hands the base class a private object of exactly this type, so the downcast
// needs no check. Another constructor must keep to that.
TabrixMultiHeaderViewPrivate *TabrixMultiHeaderView::multi()
{
    return static_cast<TabrixMultiHeaderViewPrivate *>(d_func());
}

const TabrixMultiHeaderViewPrivate *TabrixMultiHeaderView::multi() const
{
    return static_cast<const TabrixMultiHeaderViewPrivate *>(d_func());
}

QVector<TabrixHeaderView *> TabrixMultiHeaderView::levelViews() const { return multi()->levelViews; }
int TabrixMultiHeaderView::levelCount() const { return multi()->levels; }
int TabrixMultiHeaderView::cellCount() const { return multi()->cells.count(); }

// The private object keeps ownership. An index out of range gives null, and a pointer the caller
// has kept dangles once the cells are cleared or merged away.
const MultiHeaderCell *TabrixMultiHeaderView::cell(int index) const
{
    auto d = multi();
    return index >= 0 && index < d->cells.count() ? d->cells.at(index) : nullptr;
}

// ---------------------------------------------------------------------------
// Building and merging cells

int TabrixMultiHeaderViewPrivate::relation(const MultiHeaderCell &e, const MultiHeaderCell &n)
{
    // The result is a code for mergeCell: 0 means n lies inside e, 2, 3, 4 and 5 mean it joins e
    // below, above, on the right and on the left, and 1, 6 and 7 mean no merge. Ranges touch when
    // no line lies between them: columns 0-1 touch column 2 but not column 3.
    const bool touching = n.lastColumn + 1 >= e.firstColumn && n.lastRow + 1 >= e.firstRow
        && e.lastColumn >= n.firstColumn - 1 && e.lastRow >= n.firstRow - 1;
    if (e.text != n.text || n.text.isEmpty() || !touching)
        return 7;
    if (n.firstRow >= e.firstRow && n.lastRow <= e.lastRow && n.firstColumn >= e.firstColumn
        && n.lastColumn <= e.lastColumn)
        return 0;
    // Neighbours merge only when they cover the very same lines across the join;
    // a diagonal neighbour with an equal caption stays a cell of its own.
    const bool sameRows = e.firstRow == n.firstRow && e.lastRow == n.lastRow;
    const bool sameColumns = e.firstColumn == n.firstColumn && e.lastColumn == n.lastColumn;
    if (e.firstColumn == n.lastColumn + 1)
        return sameRows ? 5 : 6;
    // With e on row 0, columns 0-1, and n on row 0, column 2, the rows agree and the answer is 4.
    // If e covered rows 0-1 it would be 6, since the joined shape would not be a rectangle.
    if (n.firstColumn == e.lastColumn + 1)
        return sameRows ? 4 : 6;
    if (e.firstRow == n.lastRow + 1)
        return sameColumns ? 3 : 6;
    if (n.firstRow == e.lastRow + 1)
        return sameColumns ? 2 : 6;
    // Here n overlaps e but reaches beyond it; mergeCell leaves such a pair alone.
    return 1;
}

// With removeMode off, added is not in the list yet, and true means that an existing cell covers
// its area, so the caller must delete it. With removeMode on, added is the cell at addedIndex and
// is deleted here when a neighbour takes it in.
bool TabrixMultiHeaderViewPrivate::mergeCell(MultiHeaderCell *added, bool removeMode, int addedIndex)
{
    for (int i = cells.count() - 1; i >= 0; --i) {
        if (removeMode && i == addedIndex)
            continue;
        MultiHeaderCell *e = cells.at(i);
        switch (relation(*e, *added)) {
        case 0:
            if (!removeMode)
                return true;
            continue;
        case 2:
            e->lastRow = added->lastRow;
            break;
        case 3:
            e->firstRow = added->firstRow;
            break;
        case 4:
            e->lastColumn = added->lastColumn;
            break;
        case 5:
            e->firstColumn = added->firstColumn;
            break;
        default:
            continue;
        }
        // A grown cell may now fit a neighbour it did not fit before. Take two sections captioned
        // "A|A" in a horizontal header: section 0 becomes one cell on rows 0-1. Row 0 of section 1
        // gets code 6 against it and stays apart, row 1 extends that cell to rows 0-1, and only
        // this second pass joins both into one cell of two rows and two columns.
        if (!removeMode) {
            mergeCell(e, true, i);
        } else {
            // From here on added is deleted and must not be read. takeAt also moves later cells
            // down by one: with addedIndex 1, a cell at 3 is now at 2. The recursion ends because
            // every such merge shortens the list.
            delete cells.takeAt(addedIndex);
            const int grown = i > addedIndex ? i - 1 : i;
            mergeCell(cells.at(grown), true, grown);
        }
        return true;
    }
    return false;
}

// Covers start up to, but not including, end. Calls for separate ranges share one list, so a cell
// from an earlier call can grow into a later range.
void TabrixMultiHeaderViewPrivate::buildCells(int start, int end, int levelCount)
{
    for (int s = start; s < end; ++s) {
        const QStringList parts = headerData(s, Qt::DisplayRole).toString().split(QLatin1Char('|'));
        const int m = parts.count();
        for (int j = 0; j < m; ++j) {
            auto c = new MultiHeaderCell;
            const int from = j;
            // The last part fills the levels left below it: with levelCount 3, "A|B" puts A on
            // level 0 and B on levels 1-2, and a caption without "|" covers all three.
            const int to = j < m - 1 ? j : qMax(j, levelCount - 1);
            if (isHorizontal()) {
                c->firstRow = from;
                c->lastRow = to;
                c->firstColumn = c->lastColumn = s;
            } else {
                c->firstRow = c->lastRow = s;
                c->firstColumn = from;
                c->lastColumn = to;
            }
            c->text = parts.at(j);
            // A cell that grows keeps the section it was made for, and paintCell takes the font
            // and section data from that one.
            c->section = s;
            if (mergeCell(c, false, -1))
                delete c;
            else
                cells.append(c);
        }
    }
}

void TabrixMultiHeaderViewPrivate::clearCells()
{
    qDeleteAll(cells);
    cells.clear();
    pressedCell = movingCell = -1;
}

// Level views that are replaced leave the screen at once and go with the next event loop turn.
void TabrixMultiHeaderViewPrivate::dropLevelViews()
{
    for (TabrixHeaderView *view : qAsConst(levelViews)) {
        view->hide();
        view->deleteLater();
    }
    levelViews.clear();
}

// The level count comes from the captions of all sections, but cells are built only for the fixed
// sections and the range in view at the time of the call. Without sections the list stays empty
// and the result is 0.
int TabrixMultiHeaderView::rebuildCells()
{
    auto d = multi();
    d->clearCells();
    const int sections = count();
    int levels = 0;
    for (int s = 0; s < sections; ++s)
        levels = qMax(levels, d->headerData(s, Qt::DisplayRole).toString().count(QLatin1Char('|')) + 1);
    d->levels = levels;
    if (sections > 0) {
        int begin = 0;
        // With fixed sections the second range starts right behind them, whatever the offset.
        // Without them it starts at the section on the leading edge, and qMax turns a missing one
        // into 0.
        if (d->fixedCount > 0) {
            d->buildCells(0, qMin(d->fixedCount, sections), levels);
            begin = qMin(d->fixedCount, sections);
        } else {
            begin = qMax(0, visualIndexAt(0));
        }
        const int total = length();
        const int extent = d->viewportExtent();
        int end = sections;
        // The range is cut only when the sections go on past the far edge. With 100 sections and
        // index 12 on that edge, end becomes 13, so the partly visible one still gets its cell.
        if (extent < total && d->offset + extent < total) {
            const int edge = visualIndexAt(extent);
            if (edge >= 0 && edge < sections - 1)
                end = edge + 1;
        }
        d->buildCells(begin, end, levels);
    }
    updateGeometries();
    viewport()->update();
    return levels;
}

// The old views go first, because rebuildCells updates the geometry of whatever views are listed.
// Three levels then give two new views, with the header itself as the third.
void TabrixMultiHeaderView::refreshLevels()
{
    auto d = multi();
    d->dropLevelViews();
    const int levels = rebuildCells();
    for (int i = 0; i < levels - 1; ++i) {
        auto view = new TabrixHeaderView(d->orientation, this);
        view->show();
        if (model())
            view->setModel(model());
        d->levelViews.append(view);
    }
    // The call inside rebuildCells ran before these views existed, so they are placed here.
    updateGeometries();
    viewport()->update();
}

void TabrixMultiHeaderView::setModel(QAbstractItemModel *model)
{
    auto d = multi();
    d->clearCells();
    d->dropLevelViews();
    TabrixHeaderView::setModel(model);
    refreshLevels();
    for (TabrixHeaderView *view : qAsConst(d->levelViews))
        view->setModel(model);
}

// Captions change in place and no cell is split or joined, so a merged cell shows its new text
// over all its sections until the cells are rebuilt.
void TabrixMultiHeaderView::updateSectionText(int section)
{
    auto d = multi();
    const QStringList parts = d->headerData(section, Qt::DisplayRole).toString().split(QLatin1Char('|'));
    if (parts.count() == 1) {
        for (MultiHeaderCell *c : qAsConst(d->cells)) {
            if (d->firstSection(*c) == section) {
                c->text = parts.first();
                break;
            }
        }
    } else {
        for (int j = 0; j < parts.count(); ++j) {
            const int k = d->cellAtLevel(j, section);
            if (k >= 0)
                d->cells.at(k)->text = parts.at(j);
        }
    }
    viewport()->update();
}

// ---------------------------------------------------------------------------
// Levels and geometry

int TabrixMultiHeaderViewPrivate::bottomExtent() const
{
    // The last level gets what the level views leave: a viewport 70 high with views of 20 and 20
    // leaves 30.
    int rest = isHorizontal() ? q_ptr->viewport()->height() : q_ptr->viewport()->width();
    for (TabrixHeaderView *view : levelViews)
        rest -= view->thickness();
    return rest;
}

int TabrixMultiHeaderViewPrivate::levelExtent(int level) const
{
    const int n = levelViews.count();
    if (level < n) {
        TabrixHeaderView *view = levelViews.at(level);
        if (isHorizontal() && view->minimumHeight() > 0)
            return view->minimumHeight();
        return view->thickness();
    }
    if (isHorizontal() && q_ptr->minimumHeight() > 0)
        return q_ptr->minimumHeight();
    return bottomExtent();
}

// The header's own minimum height counts for the last level alone, not for the stack: views of 20
// and 20 and a minimum of 30 give 70.
int TabrixMultiHeaderView::thickness() const
{
    auto d = multi();
    int sum = 0;
    for (TabrixHeaderView *view : d->levelViews)
        sum += d->isHorizontal() && view->minimumHeight() > 0 ? view->minimumHeight() : view->thickness();
    if (d->isHorizontal() && minimumHeight() > 0)
        return sum + minimumHeight();
    return sum + TabrixHeaderView::thickness();
}

// Levels are found with the same extents the cells are drawn with, so that a
// press lands on the cell it is seen on.
int TabrixMultiHeaderView::levelAt(int position) const
{
    auto d = multi();
    const int n = d->levelViews.count();
    int end = 0;
    for (int level = 0; level < n; ++level) {
        end += d->levelExtent(level);
        if (position < end)
            return level;
    }
    // With two views of 20 each, position 19 is level 0, 20 is level 1, and everything from 40 on
    // is the last level, even beyond the header's edge.
    return n;
}

QRect TabrixMultiHeaderView::cellRect(int index) const
{
    auto d = multi();
    if (index < 0 || index >= d->cells.count())
        return QRect();
    const MultiHeaderCell &c = *d->cells.at(index);
    int along = -1;
    int length = 0;
    for (int s = d->firstSection(c); s <= d->lastSection(c); ++s) {
        // Hidden sections add no length, so a merged cell shrinks to its visible ones.
        if (isSectionHidden(s))
            continue;
        const int pos = sectionViewportPosition(s);
        along = along < 0 ? pos : qMin(along, pos);
        length += sectionSize(s) + d->gridLineWidth;
    }
    if (along < 0)
        return QRect();
    // Levels above the cell give its start and its own levels give its depth: with extents 20, 20
    // and 30, a cell on levels 1-2 starts at 20 and is 50 deep.
    int across = 0;
    for (int level = 0; level < d->firstLevel(c); ++level)
        across += d->levelExtent(level);
    int extent = 0;
    for (int level = d->firstLevel(c); level <= d->lastLevel(c); ++level)
        extent += d->levelExtent(level);
    return d->isHorizontal() ? QRect(along, across, length, extent) : QRect(across, along, extent, length);
}

// Gives the first match in list order, or -1 for a section without a cell, such as one outside the
// built range. Callers must test for that before indexing.
int TabrixMultiHeaderViewPrivate::cellAtLevel(int level, int section) const
{
    for (int k = 0; k < cells.count(); ++k) {
        const MultiHeaderCell &c = *cells.at(k);
        if (firstLevel(c) <= level && level <= lastLevel(c) && firstSection(c) <= section && section <= lastSection(c))
            return k;
    }
    return -1;
}

int TabrixMultiHeaderView::cellAt(const QPoint &position) const
{
    auto d = multi();
    const int along = d->isHorizontal() ? position.x() : position.y();
    const int across = d->isHorizontal() ? position.y() : position.x();
    const int section = logicalIndexAt(along);
    if (section < 0)
        return -1;
    const int k = d->cellAtLevel(levelAt(across), section);
    if (k < 0)
        return -1;
    const QRect rect = cellRect(k);
    const int lead = d->isHorizontal() ? rect.left() : rect.top();
    const int trail = d->isHorizontal() ? rect.right() : rect.bottom();
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    // A point close to either border counts as no cell. With a grip of 4 and a cell from 100 to
    // 179, only 104 to 174 hit it.
    if (along - lead < grip || trail - along <= grip)
        return -1;
    return k;
}

QRegion TabrixMultiHeaderView::visualRegionForSelection(const QItemSelection &selection) const
{
    // The bounding rectangle also takes in gaps between separate selected sections; it is then
    // stretched over the full thickness so that every level is repainted.
    const QRect bounds = TabrixHeaderView::visualRegionForSelection(selection).boundingRect();
    if (bounds.isEmpty())
        return QRegion();
    if (multi()->isHorizontal())
        return QRegion(bounds.left(), 0, bounds.width(), thickness());
    return QRegion(0, bounds.top(), thickness(), bounds.height());
}

void TabrixMultiHeaderView::updateSection(int logicalIndex)
{
    auto d = multi();
    const int n = d->levelViews.count();
    int k = d->cellAtLevel(n, logicalIndex);
    if (k < 0)
        return;
    // Starting from the bottom cell, k moves on to cells whose sections include the current one,
    // so the repainted strip covers a merged caption above and not just the changed section.
    for (int i = 0; i < d->cells.count(); ++i)
        if (d->sectionsInclude(*d->cells.at(i), *d->cells.at(k)))
            k = i;
    const MultiHeaderCell &c = *d->cells.at(k);
    const int from = sectionViewportPosition(d->firstSection(c));
    int to = from;
    for (int s = d->firstSection(c); s <= d->lastSection(c); ++s)
        to = qMax(to, sectionViewportPosition(s) + sectionSize(s) + d->gridLineWidth);
    if (d->isHorizontal())
        viewport()->update(QRect(from, 0, to - from, viewport()->height()));
    else
        viewport()->update(QRect(0, from, viewport()->width(), to - from));
}

// ---------------------------------------------------------------------------
// Keeping the level views in step

void TabrixMultiHeaderView::resizeSection(int logicalIndex, int size, bool notify, bool isManual)
{
    // The header changes first, then each level view gets the same call to keep equal sizes, and
    // the repaint comes last because it measures the new sizes.
    TabrixHeaderView::resizeSection(logicalIndex, size, notify, isManual);
    for (TabrixHeaderView *view : qAsConst(multi()->levelViews))
        view->resizeSection(logicalIndex, size, notify, isManual);
    updateSection(logicalIndex);
}

void TabrixMultiHeaderView::resizeSections(ResizeMode mode)
{
    TabrixHeaderView::resizeSections(mode);
    for (TabrixHeaderView *view : qAsConst(multi()->levelViews))
        view->resizeSections(mode);
}

void TabrixMultiHeaderView::setFixedCount(int count)
{
    TabrixHeaderView::setFixedCount(count);
}

void TabrixMultiHeaderView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    TabrixHeaderView::currentChanged(current, previous);
    for (TabrixHeaderView *view : qAsConst(multi()->levelViews))
        view->currentChanged(current, previous);
}

void TabrixMultiHeaderView::setOffset(int offset)
{
    for (TabrixHeaderView *view : qAsConst(multi()->levelViews))
        view->setOffset(offset);
    TabrixHeaderView::setOffset(offset);
}

void TabrixMultiHeaderView::updateGeometries()
{
    auto d = multi();
    // Level views carry sizes only; they stand just outside the header (a minimum
    // height may keep them from going flat), so they never cover the cells.
    for (TabrixHeaderView *view : qAsConst(d->levelViews)) {
        if (d->isHorizontal()) {
            view->setGeometry(0, 0, viewport()->width(), 0);
            // The height is read after setGeometry, as a minimum height can override the 0: with a
            // minimum of 24 the view moves to -24 and ends just above the header.
            view->move(0, -view->height());
        } else {
            view->setGeometry(0, 0, 0, viewport()->height());
            view->move(-view->width(), 0);
        }
        view->updateGeometries();
    }
    TabrixAbstractItemView::updateEditorGeometries();
}

// ---------------------------------------------------------------------------
// Painting

void TabrixMultiHeaderView::paintEvent(QPaintEvent *event)
{
    tbxRunGuarded("TabrixMultiHeaderView::paintEvent", [&] {
        auto d = multi();
        QPainter painter(viewport());
        const QRect area = viewport()->rect();
        const bool horizontal = d->isHorizontal();
        const int fixed = d->fixedCount > 0 ? fixedSectionsLength() : 0;
        const QRect fixedArea = horizontal ? QRect(0, 0, fixed, area.height()) : QRect(0, 0, area.width(), fixed);
        const QRect scrolling = horizontal ? QRect(QPoint(fixed, 0), area.bottomRight())
                                           : QRect(QPoint(0, fixed), area.bottomRight());
        d->prepareSectionSelected();
        for (int k = 0; k < d->cells.count(); ++k) {
            const MultiHeaderCell &c = *d->cells.at(k);
            QRect r = cellRect(k);
            painter.save();
            // Cells wholly among the fixed sections are clipped to the fixed area and all others
            // to the scrolling area, so scrolled cells cannot paint over fixed ones.
            if (d->lastSection(c) < d->fixedCount) {
                painter.setClipRect(fixedArea);
            } else {
                painter.setClipRect(scrolling);
                // With fixed at 200, a cell ending at 199 is skipped, and in a horizontal header
                // one from 150 to 280 is drawn from 201. Each early continue needs its own restore
                // to match the save above.
                if ((horizontal ? r.right() : r.bottom()) <= fixed - 1) {
                    painter.restore();
                    continue;
                }
                if (horizontal && r.left() <= fixed - 1)
                    r.setLeft(fixed + 1);
            }
            // Only the cells the repainted region reaches: a current cell
            // moving down one row repaints one header cell, not all of them.
            if (!event->region().intersects(r)) {
                painter.restore();
                continue;
            }
            paintCell(&painter, r, k);
            painter.restore();
        }
        // Drawn after the loop, when the cell clips are gone, so that no cell covers the line.
        d->paintResizeLine(&painter, area);
    });
}

void TabrixMultiHeaderView::paintCell(QPainter *painter, const QRect &rect, int index) const
{
    auto d = multi();
    if (rect.isEmpty() || index < 0 || index >= d->cells.count())
        return;
    const MultiHeaderCell &c = *d->cells.at(index);
    const int section = c.section;
    QStyleOptionHeader option;
    d->initSectionOption(&option, section);
    bool highlighted = false;
    // Only the cell's first section is tested. The answer is stored in a mutable field, as this
    // method is const.
    const bool intersects = sectionIntersectsSelection(d->firstSection(c));
    c.paintedIntersects = intersects;
    if (d->clickableSections) {
        if (c.selected)
            option.state |= QStyle::State_Sunken;
        // A crossing cell that is not selected is highlighted; a selected one stays sunken, and
        // drawSection gets false and true as its last two arguments instead of true and false.
        if (d->highlightSelected && intersects) {
            option.state |= QStyle::State_On;
            highlighted = !c.selected;
        }
    }
    const QVariant font = d->model->headerData(section, Qt::Horizontal, Qt::FontRole);
    painter->setFont(font.isValid() && font.canConvert<QFont>() ? qvariant_cast<QFont>(font) : this->font());
    option.fontMetrics = painter->fontMetrics();
    const QPointF brushOrigin = painter->brushOrigin();
    d->applySectionData(&option, section, painter, rect);
    // The cell's own part is shown, since the section's full header text still holds the captions
    // of all levels.
    option.text = c.text;
    // The text is measured with the font set above and kept 4 pixels short of the cell: a width of
    // 100 leaves 96.
    if (textElideMode() != Qt::ElideNone)
        option.text = option.fontMetrics.elidedText(option.text, textElideMode(), rect.width() - 4);
    const int sections = count();
    // The tests run in order, so a merged cell over all of three sections counts as Beginning;
    // OnlyOneSection is kept for a header with a single section.
    if (sections == 1)
        option.position = QStyleOptionHeader::OnlyOneSection;
    else if (d->firstSection(c) == 0)
        option.position = QStyleOptionHeader::Beginning;
    else if (d->lastSection(c) == sections - 1)
        option.position = QStyleOptionHeader::End;
    else
        option.position = QStyleOptionHeader::Middle;
    option.rect = rect;
    drawSection(painter, option, highlighted, intersects && !highlighted);
    painter->setBrushOrigin(brushOrigin);
}
