#include "STKTCInputGridRows.h"

#include <QItemSelectionModel>

#include "TBLTableView.h"
#include "TBLView.h"

STKTCInputGridRows::STKTCInputGridRows(STKTCMainFormIntf* mainForm, TBLTableView* grid)
    : STKTCInputTableRows(mainForm), m_grid(grid)
{
}

QList<TBLRecord> STKTCInputGridRows::getSelectedRecords() const
{
    QList<TBLRecord> out;
    const TBLRecordList records = m_grid->selectedRecords();
    for (int i = 0; i < records.count(); ++i)
        out << records.record(i);
    return out;
}

QString STKTCInputGridRows::displayText(const TBLRecord& record, int column) const
{
    return m_grid->indexOfRecord(record, column).data(Qt::DisplayRole).toString();
}

int STKTCInputGridRows::currentColumn() const
{
    return m_grid->currentIndex().column();
}

void STKTCInputGridRows::setCurrentColumn(int column)
{
    const QList<TBLRecord> selected = getSelectedRecords();
    if (selected.isEmpty() || column < 0)
        return;
    const QModelIndex index = m_grid->indexOfRecord(selected.first(), column);
    if (index.isValid())
        m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void STKTCInputGridRows::selectRecord(const TBLRecord& record)
{
    const QModelIndex index = m_grid->indexOfRecord(record, 1);
    if (!index.isValid())
        return;
    m_grid->selectionModel()->clearSelection();
    m_grid->selectRow(index.row());
}
