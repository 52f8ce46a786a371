/*
 * Turns a table view into a bare strip of rows whose columns are steered from outside. With its
 * own header and scroll bars hidden, the strip gets widths, column order and horizontal offset
 * through its slots, each of which updates the hidden header and then repaints.
 */
#include "GFooterView.h"

#include "TBXTableView_p.h"

class GFooterViewPrivate : public TabrixTableViewPrivate
{
};

GFooterView::GFooterView(QWidget *parent) : TabrixTableView(*new GFooterViewPrivate, parent)
{
    horizontalHeader()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::NoFrame);
}

GFooterView::~GFooterView() = default;

void GFooterView::setVerticalHeaderDrawWidth(int width)
{
    verticalHeader()->setDrawWidth(width);
    updateGeometries();
}

// Adds a grid line for each row that is not hidden: two visible rows of 20 with a line of 1 give
// 42. Without a model the height is 0.
int GFooterView::footerHeight() const
{
    int height = 0;
    const int rows = model() ? model()->rowCount() : 0;
    for (int row = 0; row < rows; ++row)
        height += rowHeight(row) + (isRowHidden(row) ? 0 : gridLineWidth());
    return height;
}

void GFooterView::resizeSection(int logicalIndex, int, int size)
{
    horizontalHeader()->resizeSection(logicalIndex, size, true, false);
    viewport()->update();
}

void GFooterView::moveSection(int, int from, int to)
{
    horizontalHeader()->moveSection(from, to);
    viewport()->update();
}

void GFooterView::setOffset(int offset)
{
    horizontalHeader()->setOffset(offset);
    viewport()->update();
}

// Replaces the base class's handling instead of extending it: the change is only passed on as a
// signal.
void GFooterView::currentChanged(const QModelIndex &current, const QModelIndex &)
{
    emit currentIndexChanged(current);
}

int GFooterViewDelegate::editStyle(const QModelIndex &, bool &)
{
    return 0;
}
