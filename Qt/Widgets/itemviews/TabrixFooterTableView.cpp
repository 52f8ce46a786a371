/*
 * Pins the total rows in a strip at the bottom edge while the body scrolls above it. The view
 * keeps the caller's model as sourceModel and, in footer mode, gives the strip a TabrixFooterModel
 * and itself a TabrixFooterBodyModel over it. Models are first rebuilt, then bound. Column moves,
 * widths, offsets, fixed columns and colours are passed to the strip, and the current column is
 * kept equal in both directions.
 */
#include "TabrixFooterTableView_p.h"

#include "GFilterView.h"
#include "GFooterView.h"
#include "TabrixFooterModel.h"
#include "TabrixTreeModel.h"

#include <QScrollBar>

int TabrixFooterTableViewPrivate::footerStripHeight() const
{
    return footerView ? footerView->footerHeight() : 0;
}

void TabrixFooterTableViewPrivate::placeExtraWidgets(const QRect &vg, int headerWidth, int headerHeight)
{
    TabrixFilterTableViewPrivate::placeExtraWidgets(vg, headerWidth, headerHeight);
    TabrixTableView *q = q_func();
    // Layout can run before the constructor body has made the strip.
    if (!footerView)
        return;
    if (verticalHeaderView->isHidden()) {
        footerView->verticalHeader()->hide();
        footerView->verticalHeader()->setDrawWidth(0);
    }
    const int height = footerStripHeight();
    const int bar = q->horizontalScrollBar()->isVisible() ? q->horizontalScrollBar()->height() : 0;
    const int bottom = q->rect().bottom();
    // QRect corners are inclusive, hence the + 1. With bottom 399, a scroll bar of 15 and a strip
    // of 30, it covers 355 to 384. The left edge is moved back by headerWidth so that the strip
    // also spans the row header.
    footerView->setGeometry(QRect(QPoint(vg.left() - headerWidth, bottom - bar - height + 1),
                                  QPoint(vg.right(), bottom - bar)));
    footerView->setVisible(height > 0);
}

TabrixFooterTableView::TabrixFooterTableView(TabrixFooterTableViewPrivate &dd, QWidget *parent)
    : TabrixFilterTableView(dd, parent)
{
    auto d = d_func();
    // Comes first, because connectStrip() and the calls after it use the strip.
    d->footerView = new GFooterView(this);
    connectStrip();
    d->footerView->setVerticalHeaderDrawWidth(verticalHeader()->sizeHint().width());
    updateGeometries();
    d->footerView->setItemDelegate(new GFooterViewDelegate(this));
}

TabrixFooterTableView::~TabrixFooterTableView()
{
    // Runs before the filter level's destructor makes the same call, while the footer part of the
    // object is still whole.
    disconnectChildren();
}

TabrixFooterTableViewPrivate *TabrixFooterTableView::d_func()
{
    return static_cast<TabrixFooterTableViewPrivate *>(TabrixFilterTableView::d_func());
}

const TabrixFooterTableViewPrivate *TabrixFooterTableView::d_func() const
{
    return static_cast<const TabrixFooterTableViewPrivate *>(TabrixFilterTableView::d_func());
}

GFooterView *TabrixFooterTableView::footerView() const { return d_func()->footerView; }
bool TabrixFooterTableView::isTotalRowAtFooter() const { return d_func()->totalRowAtFooter; }
int TabrixFooterTableView::footerRowCount() const { return d_func()->footerRowCount; }

// Offsets are linked both ways, so scrolling either the header or the strip moves the other. It
// runs again for each new horizontal header; the vertical header link then exists already, and the
// unique flag keeps it single.
void TabrixFooterTableView::connectStrip()
{
    GFooterView *strip = d_func()->footerView;
    TabrixHeaderView *header = horizontalHeader();
    const auto unique = Qt::UniqueConnection;
    connect(header, &TabrixHeaderView::sectionMoved, strip, &GFooterView::moveSection, unique);
    connect(header, &TabrixHeaderView::scrolled, strip, &GFooterView::setOffset, unique);
    connect(strip->horizontalHeader(), &TabrixHeaderView::scrolled, header, &TabrixHeaderView::setOffset, unique);
    connect(strip->verticalHeader(), &TabrixHeaderView::drawWidthChanged, verticalHeader(),
            &TabrixHeaderView::setDrawWidth, unique);
}

// Deletes the models the strip and the body may still be showing, so bindFooterModels() has to
// follow at once, as it does in both callers. sourceModel and footerRowCount must be set
// beforehand.
void TabrixFooterTableView::rebuildFooterModels()
{
    auto d = d_func();
    delete d->footerModel;
    delete d->footerBodyModel;
    d->footerModel = new TabrixFooterModel(d->sourceModel, this);
    d->footerBodyModel = new TabrixFooterBodyModel(d->sourceModel, this);
    d->footerModel->setFooterRowCount(d->footerRowCount);
    d->footerBodyModel->setFooterRowCount(d->footerRowCount);
}

void TabrixFooterTableView::bindFooterModels()
{
    auto d = d_func();
    d->footerView->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    d->footerView->setModel(d->footerModel);
    d->footerView->setVerticalHeaderDrawWidth(verticalHeader()->sizeHint().width());
    updateGeometries();
    d->footerView->horizontalHeader()->reset();
    d->footerView->verticalHeader()->reset();
    // Skips this class's own setModel(), which would take the body model for a new source and wrap
    // it again.
    TabrixFilterTableView::setModel(d->footerBodyModel);
    // Has to follow the binding above, since the header's sections then belong to the new model.
    for (int i = 0; i < horizontalHeader()->count(); ++i)
        d->footerView->resizeSection(i, 0, horizontalHeader()->sectionSize(i));
}

void TabrixFooterTableView::setModel(QAbstractItemModel *model)
{
    auto d = d_func();
    // Keeps the caller's model, not the body model, as the one that rebuilds and setCurrentIndex()
    // refer to.
    d->sourceModel = model;
    if (d->totalRowAtFooter) {
        rebuildFooterModels();
        bindFooterModels();
    } else {
        TabrixFilterTableView::setModel(model);
    }
    d->footerView->setVerticalHeaderDrawWidth(verticalHeader()->sizeHint().width());
    updateGeometries();
}

void TabrixFooterTableView::setFooterRowCount(int count)
{
    auto d = d_func();
    if (count == d->footerRowCount)
        return;
    // Stored before the rebuild, which hands it to both models. A count of 2 over 10 source rows
    // puts rows 8 and 9 in the strip and leaves 0 to 7 in the body.
    d->footerRowCount = count;
    rebuildFooterModels();
    bindFooterModels();
    updateGeometries();
}

void TabrixFooterTableView::setTotalRowAtFooter(bool on)
{
    auto d = d_func();
    if (on == d->totalRowAtFooter || isGroupMode())
        return;
    // Sets the mode and the link from the strip's current cell; the models are not touched here,
    // and setModel() reads the flag when it next runs.
    d->totalRowAtFooter = on;
    if (on)
        connect(d->footerView, &GFooterView::currentIndexChanged, this,
                &TabrixFooterTableView::setCurrentIndexForFooter, Qt::UniqueConnection);
    else
        disconnect(d->footerView, &GFooterView::currentIndexChanged, this,
                   &TabrixFooterTableView::setCurrentIndexForFooter);
}

void TabrixFooterTableView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    auto d = d_func();
    TabrixFilterTableView::currentChanged(current, previous);
    if (!d->totalRowAtFooter || d->footerRowCount == 0 || !d->footerView->model())
        return;
    const QModelIndex stripCurrent = d->footerView->currentIndex();
    // Ends the exchange with setCurrentIndexForFooter(), which has the same test: a move of the
    // body to column 3 moves the strip to column 3, and the call coming back finds equal columns.
    if (current.column() == stripCurrent.column())
        return;
    // A strip without a current cell reports row -1, so its first row is used.
    const int row = qMax(stripCurrent.row(), 0);
    QModelIndex index = d->footerView->model()->index(row, current.column());
    // A tree model's index is taken to the model beneath it before it is passed to
    // setCurrentIndex().
    if (auto tree = qobject_cast<TabrixTreeModel *>(d->footerView->model()))
        index = tree->mapToSource(index);
    d->footerView->setCurrentIndex(index);
    d->footerView->update(index);
}

void TabrixFooterTableView::setCurrentIndexForFooter(const QModelIndex &current)
{
    const QModelIndex viewCurrent = currentIndex();
    if (current.column() == viewCurrent.column())
        return;
    // The strip decides just the column; row and parent stay those of the view's current cell, so
    // a nested row is kept.
    QModelIndex index = model()->index(qMax(viewCurrent.row(), 0), current.column(), viewCurrent.parent());
    if (auto tree = qobject_cast<TabrixTreeModel *>(model()))
        index = tree->mapToSource(index);
    setCurrentIndex(index);
}

void TabrixFooterTableView::setCurrentIndex(const QModelIndex &index)
{
    auto d = d_func();
    // Callers may pass an index of the model they set. The view shows the body model in this mode,
    // so such an index is translated first; an index of the body model passes as it is.
    if (d->totalRowAtFooter && d->footerBodyModel && index.model() == d->sourceModel)
        TabrixFilterTableView::setCurrentIndex(d->footerBodyModel->mapFromSource(index));
    else
        TabrixFilterTableView::setCurrentIndex(index);
}

void TabrixFooterTableView::columnResized(int column, int oldWidth, int newWidth, bool isManual)
{
    // The strip is told every time, without the visibility test the filter row has, so its widths
    // need no catching up when it appears.
    d_func()->footerView->resizeSection(column, oldWidth, newWidth);
    TabrixFilterTableView::columnResized(column, oldWidth, newWidth, isManual);
}

void TabrixFooterTableView::setFixedColCount(int count)
{
    d_func()->footerView->setFixedColCount(count);
    TabrixFilterTableView::setFixedColCount(count);
}

void TabrixFooterTableView::setHorizontalHeader(TabrixHeaderView *header)
{
    if (!header || header == horizontalHeader())
        return;
    // The base call installs the header and links the filter row; connectStrip() then reads the
    // new one through horizontalHeader().
    TabrixFilterTableView::setHorizontalHeader(header);
    if (d_func()->footerView)
        connectStrip();
}

void TabrixFooterTableView::setGridColor(QColor color)
{
    if (!fixedCellEvent())
        return;
    // This view takes colours only while fixedCellEvent() holds, so the strip gets the same switch
    // before its colour.
    d_func()->footerView->setFixedCellEvent(true);
    d_func()->footerView->setGridColor(color);
    TabrixFilterTableView::setGridColor(color);
}

void TabrixFooterTableView::setGridLineColor(QColor color)
{
    if (!fixedCellEvent())
        return;
    d_func()->footerView->setFixedCellEvent(true);
    d_func()->footerView->setGridLineColor(color);
    TabrixFilterTableView::setGridLineColor(color);
}

void TabrixFooterTableView::beforeReset()
{
    // The row header's sections are cleared ahead of the base class's own preparation for the
    // reset.
    if (verticalHeader())
        verticalHeader()->resetSections();
    TabrixFilterTableView::beforeReset();
}

void TabrixFooterTableView::doReset()
{
    auto d = d_func();
    // The filter row and the strip's header width are brought up to date, and the layout redone,
    // before the base class resets the view.
    if (d->sourceModel && d->footerView) {
        if (isShowFilter() && filterView())
            filterView()->setModel(d->sourceModel);
        d->footerView->setVerticalHeaderDrawWidth(verticalHeader()->sizeHint().width());
        updateGeometries();
    }
    TabrixFilterTableView::doReset();
}

void TabrixFooterTableView::afterReset()
{
    TabrixFilterTableView::afterReset();
}
