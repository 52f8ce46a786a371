/*
 * Keeps a row of filter entries between the column header and the cells and hides the rows whose
 * displayed text fails an entry. The filter widget is made when setShowFilter(true) first runs;
 * until then its pointer is null. A changed entry, a new model or a fresh show leads to
 * changeViewItemsForFilter(), which judges the rows again from scratch. Column moves, widths,
 * scrolling and the fixed column count are passed on to the widget so that its entries stay above
 * their columns.
 */
#include "TabrixFilterTableView_p.h"

#include "GFilterView.h"

#include <QPainter>
#include <QScrollBar>

int TabrixFilterTableViewPrivate::filterRowHeight() const
{
    // isHidden() tells of an explicit hide, not of whether the window is on screen, so the height
    // is reserved even before the view itself is first shown.
    return filterView && !filterView->isHidden() ? filterView->filterHeight() : 0;
}

void TabrixFilterTableViewPrivate::placeExtraWidgets(const QRect &vg, int, int headerHeight)
{
    if (!filterView || filterView->isHidden())
        return;
    const int height = filterRowHeight();
    // The header height is taken off here and added back below, so the row ends directly above the
    // cells with or without a header. With vg.top() 60, a header of 30 and a filter row of 25,
    // headerTop is 5 and the widget starts at 35.
    const int headerTop = vg.top() - (horizontalHeaderView->isHidden() ? 0 : headerHeight) - height;
    filterView->setGeometry(vg.left(), headerTop + (horizontalHeaderView->isHidden() ? 0 : headerHeight),
                            vg.width(), height);
}

TabrixFilterTableView::TabrixFilterTableView(TabrixFilterTableViewPrivate &dd, QWidget *parent)
    : TabrixTableView(dd, parent)
{
}

TabrixFilterTableView::~TabrixFilterTableView()
{
    // Called in the destructor body, while this class's members still exist and before the base
    // destructors run.
    disconnectChildren();
}

TabrixFilterTableViewPrivate *TabrixFilterTableView::d_func()
{
    // The cast is unchecked; it holds because the constructor accepts nothing but a
    // TabrixFilterTableViewPrivate.
    return static_cast<TabrixFilterTableViewPrivate *>(TabrixTableView::d_func());
}

const TabrixFilterTableViewPrivate *TabrixFilterTableView::d_func() const
{
    return static_cast<const TabrixFilterTableViewPrivate *>(TabrixTableView::d_func());
}

GFilterView *TabrixFilterTableView::filterView() const { return d_func()->filterView; }
bool TabrixFilterTableView::isShowFilter() const { return showFilter; }

bool TabrixFilterTableView::isFilterHidden() const
{
    return !d_func()->filterView || d_func()->filterView->isHidden();
}

// Needs an existing filter widget. Unique connections let it run again after a header change
// without a signal arriving twice.
void TabrixFilterTableView::connectFilterToHeader()
{
    GFilterView *filter = d_func()->filterView;
    TabrixHeaderView *header = horizontalHeader();
    connect(header, &TabrixHeaderView::sectionMoved, filter, &GFilterView::moveSection, Qt::UniqueConnection);
    connect(header, &TabrixHeaderView::scrolled, filter, &TabrixHeaderView::setOffset, Qt::UniqueConnection);
}

void TabrixFilterTableView::setShowFilter(bool show)
{
    auto d = d_func();
    // Group mode refuses the switch both ways, and the flag then keeps its old value.
    if (show == showFilter || isGroupMode())
        return;
    showFilter = show;
    if (!d->filterView) {
        d->filterView = new GFilterView(this);
        d->filterView->hide();
        connect(d->filterView, &GFilterView::onFilterChanged, this, &TabrixFilterTableView::changeViewItemsForFilter);
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, d->filterView, &GFilterView::hideHiddenSection);
        connectFilterToHeader();
    }
    if (show) {
        d->filterView->setModel(dataModel() ? dataModel() : model());
        // columnResized() skips a hidden filter row, so widths changed in the meantime are caught
        // up here; the fixed column count below is copied for the same reason.
        for (int i = 0; i < horizontalHeader()->count(); ++i)
            d->filterView->resizeSection(i, 0, horizontalHeader()->sectionSize(i));
        d->filterView->setFixedCount(fixedColCount());
        d->filterView->show();
        // New drop-downs start at "NULL": no row may stay hidden by a filter no longer shown.
        changeViewItemsForFilter(-1);
    } else {
        d->filterView->hide();
    }
    updateGeometries();
}

// A row stays only if it passes every column's entry. The column argument is ignored, because a
// row hidden by one column may still be hidden by another.
void TabrixFilterTableView::changeViewItemsForFilter(int)
{
    auto d = d_func();
    QAbstractItemModel *m = model();
    if (!d->filterView || !m)
        return;
    const int rows = m->rowCount();
    const int columns = m->columnCount();
    QStringList texts;
    for (int c = 0; c < columns; ++c)
        texts << d->filterView->filterText(c);
    for (int r = 0; r < rows; ++r) {
        bool hidden = false;
        for (int c = 0; c < columns && !hidden; ++c) {
            // "NULL" marks a column without a filter. With the texts "NULL" and "ab", a row
            // showing "cab" in the second column stays and one showing "AB" is hidden.
            if (texts[c] == QLatin1String("NULL"))
                continue;
            if (!m->index(r, c).data(Qt::DisplayRole).toString().contains(texts[c], Qt::CaseSensitive))
                hidden = true;
        }
        // Set for passing rows too, so that rows hidden by an earlier entry come back.
        setRowHidden(r, hidden);
    }
    viewport()->update();
}

void TabrixFilterTableView::setModel(QAbstractItemModel *model)
{
    auto d = d_func();
    if (showFilter && d->filterView)
        d->filterView->setModel(model);
    TabrixTableView::setModel(model);
    // The test has to wait until the base class holds the new model, since it reads model().
    if (showFilter && d->filterView)
        changeViewItemsForFilter(-1);
}

void TabrixFilterTableView::setHorizontalHeader(TabrixHeaderView *header)
{
    if (!header || header == horizontalHeader())
        return;
    // The new header must be in place first: connectFilterToHeader() asks horizontalHeader() for
    // it.
    TabrixTableView::setHorizontalHeader(header);
    if (d_func()->filterView)
        connectFilterToHeader();
}

void TabrixFilterTableView::columnResized(int column, int oldWidth, int newWidth, bool isManual)
{
    auto d = d_func();
    if (d->filterView && !d->filterView->isHidden())
        d->filterView->resizeSection(column, oldWidth, newWidth);
    TabrixTableView::columnResized(column, oldWidth, newWidth, isManual);
}

void TabrixFilterTableView::setFixedColCount(int count)
{
    auto d = d_func();
    if (d->filterView && !d->filterView->isHidden())
        d->filterView->setFixedCount(count);
    TabrixTableView::setFixedColCount(count);
}

void TabrixFilterTableView::setGridColor(QColor color)
{
    if (!fixedCellEvent())
        return;
    // Unlike widths, colours reach the filter row even while it is hidden, as setShowFilter() does
    // not copy them later.
    if (d_func()->filterView)
        d_func()->filterView->setGridColor(color);
    TabrixTableView::setGridColor(color);
}

void TabrixFilterTableView::setGridLineColor(QColor color)
{
    if (!fixedCellEvent())
        return;
    if (d_func()->filterView)
        d_func()->filterView->setGridLineColor(color);
    TabrixTableView::setGridLineColor(color);
}

void TabrixFilterTableView::paintEmptyArea(QPainter *painter, const QStyleOptionViewItem &option)
{
    TabrixTableView::paintEmptyArea(painter, option);
    painter->save();
    painter->setFont(option.font);
    painter->drawText(option.rect, Qt::AlignCenter, QStringLiteral("没有合适的筛选结果"));
    painter->restore();
}
