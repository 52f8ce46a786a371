#ifndef GRIDDATA_TBLDATASOURCEOBSERVER_H
#define GRIDDATA_TBLDATASOURCEOBSERVER_H

#include <QVector>

class TBLCustomRowNode;

// Told when a data source's current row or column changed.
class TBLDataSourceObserver
{
public:
    virtual ~TBLDataSourceObserver() = default;
    // node is null when no row is current.
    virtual void onCurrentChanged(TBLCustomRowNode* node, int col) = 0;
};

// Told of every change of a data source's row tree. A row is addressed by its
// parent (the root for a top-level row) and its position under it.
class TBLDataSourceViewObserver : public TBLDataSourceObserver
{
public:
    virtual void onRowsInserted(TBLCustomRowNode* parent, int position) = 0;
    virtual void onRowsRemoved(TBLCustomRowNode* parent, int position) = 0;
    virtual void onRowsMoved(TBLCustomRowNode* parent, int from, int to) = 0;
    virtual void onDataChanged(TBLCustomRowNode* parent, int position, int col) = 0;
    // Every row pointer held is invalid afterwards.
    virtual void onReset() = 0;
    // Two rows stand for the first and last row of a range.
    virtual void onRowsChanged(QVector<TBLCustomRowNode*> rows, int role) = 0;
    virtual void onUpdateRowNode(TBLCustomRowNode* node, int col) = 0;
    // Any cell of any row may have changed: the reports of a batch of writes.
    virtual void onAllDataChanged() {}
    // The rows first..last under parent, already in the tree, came in at once;
    // told row by row here.
    virtual void onRowRangeInserted(TBLCustomRowNode* parent, int first, int last);
    // The rows first..last under parent went at once; they are out of the tree
    // and freed after the call. Told row by row here, the last first.
    virtual void onRowRangeRemoved(TBLCustomRowNode* parent, int first, int last);
};

// Passes each call on to the observers of a data source (not owned). An
// observer removed during a call is not called any more; one added during it
// is called from the next call on.
class TBLDataSourceObservers final : public TBLDataSourceViewObserver
{
public:
    void onCurrentChanged(TBLCustomRowNode* node, int col) override;
    void onRowsInserted(TBLCustomRowNode* parent, int position) override;
    void onRowsRemoved(TBLCustomRowNode* parent, int position) override;
    void onRowsMoved(TBLCustomRowNode* parent, int from, int to) override;
    void onDataChanged(TBLCustomRowNode* parent, int position, int col) override;
    void onReset() override;
    void onRowsChanged(QVector<TBLCustomRowNode*> rows, int role) override;
    void onUpdateRowNode(TBLCustomRowNode* node, int col) override;
    void onAllDataChanged() override;
    void onRowRangeInserted(TBLCustomRowNode* parent, int first, int last) override;
    void onRowRangeRemoved(TBLCustomRowNode* parent, int first, int last) override;

    void add(TBLDataSourceObserver* observer) { m_observers.append(observer); }
    void remove(TBLDataSourceObserver* observer) { m_observers.removeOne(observer); }
    const QVector<TBLDataSourceObserver*>& observers() const { return m_observers; }

private:
    template <class Call>
    void broadcast(Call call);

    QVector<TBLDataSourceObserver*> m_observers;
};

#endif
