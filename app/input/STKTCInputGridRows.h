#ifndef APP_STKTCINPUTGRIDROWS_H
#define APP_STKTCINPUTGRIDROWS_H

#include "STKTCInputTableRows.h"

class TBLDataSource;
class TBLTableView;

// The row arithmetic over an engine-bound grid: the grid's selected records, the
// cells' display texts and its current column.
class STKTCInputGridRows : public STKTCInputTableRows
{
public:
    STKTCInputGridRows(STKTCMainFormIntf* mainForm, TBLTableView* grid);

    TBLTableView* grid() const { return m_grid; }

    QList<TBLRecord> getSelectedRecords() const override;
    QString displayText(const TBLRecord& record, int column) const override;
    int currentColumn() const override;
    // Makes the first selected record's cell in that column current.
    void setCurrentColumn(int column) override;
    void selectRecord(const TBLRecord& record) override;
    void holdCellReports(bool on) override;
    void holdRowRebuilds(bool on) override;

private:
    TBLTableView* m_grid;
    // The data source whose reports are held.
    TBLDataSource* m_heldSource = nullptr;
    int m_holds = 0;
};

#endif
