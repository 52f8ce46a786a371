/*
 * Moves grouping columns between the grouping area and the header. The frame keeps the labels in a
 * list; when one is dragged out it leaves the list first and is announced by signals afterwards.
 * On the header side, one slot shows or hides a column's section and another turns the frame's
 * remaining labels into the column list sent with groupChanged.
 */
#include "TabrixGroupHeaderView.h"

#include "TBXAbstractItemView_p.h"

GColumnGroupLabel::GColumnGroupLabel(int column, QWidget *parent) : QLabel(parent), m_column(column) {}

int GColumnGroupLabel::column() const { return m_column; }

TabrixColumnGroupFrame::TabrixColumnGroupFrame(QWidget *parent) : QFrame(parent) {}

QList<GColumnGroupLabel *> TabrixColumnGroupFrame::groupLabels() const { return m_groupLabels; }
int TabrixColumnGroupFrame::dragFrom() const { return m_dragFrom; }
int TabrixColumnGroupFrame::dragTo() const { return m_dragTo; }

void TabrixColumnGroupFrame::appendLabel(GColumnGroupLabel *label)
{
    if (label)
        m_groupLabels.append(label);
}

void TabrixColumnGroupFrame::onLabelDragOut()
{
    // Has to run as a slot of a label's signal: called directly, sender() is null and nothing
    // happens.
    tbxRunGuarded("TabrixColumnGroupFrame::onLabelDragOut", [&] {
        auto label = qobject_cast<GColumnGroupLabel *>(sender());
        if (!label)
            return;
        label->hide();
        // Taken off the list before the signals, so that a slot reading groupLabels() no longer
        // finds it. The label is hidden, not deleted.
        m_groupLabels.removeOne(label);
        emit cgFrameChanged(label->column(), true);
        emit groupChanged();
        m_dragFrom = m_dragTo = -1;
        repaint();
    });
}

TabrixGroupHeaderView::TabrixGroupHeaderView(Qt::Orientation orientation, QWidget *parent)
    : TabrixHeaderView(orientation, parent)
{
}

TabrixColumnGroupFrame *TabrixGroupHeaderView::groupFrame() const { return m_groupFrame; }
void TabrixGroupHeaderView::setGroupFrame(TabrixColumnGroupFrame *frame) { m_groupFrame = frame; }

void TabrixGroupHeaderView::cgFrameChanged(int col, bool dragIn)
{
    tbxRunGuarded("TabrixGroupHeaderView::cgFrameChanged", [&] {
        // True shows the section, matching the true the frame emits when a label leaves it.
        setSectionHidden(col, !dragIn);
        updateGeometries();
        emit cgFrameChanged();
    });
}

void TabrixGroupHeaderView::onGroupChanged()
{
    tbxRunGuarded("TabrixGroupHeaderView::onGroupChanged", [&] {
        QVector<int> columns;
        // Without a frame the list stays empty and is still emitted.
        if (m_groupFrame)
            for (GColumnGroupLabel *label : m_groupFrame->groupLabels())
                columns.append(label->column());
        emit groupChanged(columns);
    });
}
