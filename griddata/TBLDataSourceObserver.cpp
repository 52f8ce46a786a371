/*
 * Passes the change reports of a data source on to its registered observers. The current-cell
 * report is meant for every observer, while row and cell reports run through broadcast, which
 * picks out the view observers. Both loops walk a copy of the list and ask the live list before
 * each call, so observers may come and go while a report is under way. The range reports fall back
 * to single-row calls in the base class.
 */
#include "TBLDataSourceObserver.h"

template <class Call>
void TBLDataSourceObservers::broadcast(Call call)
{
    const QVector<TBLDataSourceObserver*> copy = m_observers;
    for (TBLDataSourceObserver* observer : copy) {
        // Asked before the cast: an observer removed by an earlier call may already be deleted,
        // and dynamic_cast would read it.
        if (!m_observers.contains(observer))
            continue;
        if (auto* viewObserver = dynamic_cast<TBLDataSourceViewObserver*>(observer))
            call(viewObserver);
    }
}

void TBLDataSourceObservers::onCurrentChanged(TBLCustomRowNode* node, int col)
{
    // A lone observer is told without the copy that guards against removals meanwhile.
    if (m_observers.size() == 1) {
        TBLDataSourceObserver* only = m_observers.at(0);
        // Nothing reads the list after this call, so the observer may remove itself in it.
        only->onCurrentChanged(node, col);
        return;
    }
    const QVector<TBLDataSourceObserver*> copy = m_observers;
    for (TBLDataSourceObserver* observer : copy) {
        if (m_observers.contains(observer))
            observer->onCurrentChanged(node, col);
    }
}

void TBLDataSourceObservers::onRowsInserted(TBLCustomRowNode* parent, int position)
{
    broadcast([&](TBLDataSourceViewObserver* o) { o->onRowsInserted(parent, position); });
}

void TBLDataSourceObservers::onRowsRemoved(TBLCustomRowNode* parent, int position)
{
    broadcast([&](TBLDataSourceViewObserver* o) { o->onRowsRemoved(parent, position); });
}

void TBLDataSourceObservers::onRowsMoved(TBLCustomRowNode* parent, int from, int to)
{
    broadcast([&](TBLDataSourceViewObserver* o) { o->onRowsMoved(parent, from, to); });
}

void TBLDataSourceObservers::onDataChanged(TBLCustomRowNode* parent, int position, int col)
{
    broadcast([&](TBLDataSourceViewObserver* o) { o->onDataChanged(parent, position, col); });
}

void TBLDataSourceObservers::onReset()
{
    broadcast([](TBLDataSourceViewObserver* o) { o->onReset(); });
}

void TBLDataSourceObservers::onRowsChanged(QVector<TBLCustomRowNode*> rows, int role)
{
    broadcast([&](TBLDataSourceViewObserver* o) { o->onRowsChanged(rows, role); });
}

void TBLDataSourceObservers::onUpdateRowNode(TBLCustomRowNode* node, int col)
{
    broadcast([&](TBLDataSourceViewObserver* o) { o->onUpdateRowNode(node, col); });
}

void TBLDataSourceObservers::onAllDataChanged()
{
    broadcast([](TBLDataSourceViewObserver* o) { o->onAllDataChanged(); });
}

void TBLDataSourceViewObserver::onRowRangeInserted(TBLCustomRowNode* parent, int first, int last)
{
    // Ascending: for 2..4 the calls name 2, 3, 4. With last below first nothing is told.
    for (int position = first; position <= last; ++position)
        onRowsInserted(parent, position);
}

void TBLDataSourceViewObserver::onRowRangeRemoved(TBLCustomRowNode* parent, int first, int last)
{
    // Descending, so that positions still to be told do not shift: for 2..4 the calls name 4, 3,
    // 2.
    for (int position = last; position >= first; --position)
        onRowsRemoved(parent, position);
}

void TBLDataSourceObservers::onRowRangeInserted(TBLCustomRowNode* parent, int first, int last)
{
    // Hands the range on whole; the inherited loop would send one broadcast per row.
    broadcast([&](TBLDataSourceViewObserver* o) { o->onRowRangeInserted(parent, first, last); });
}

void TBLDataSourceObservers::onRowRangeRemoved(TBLCustomRowNode* parent, int first, int last)
{
    broadcast([&](TBLDataSourceViewObserver* o) { o->onRowRangeRemoved(parent, first, last); });
}
