#ifndef LVT_LVTEXTENDGRIDDATASOURCE_H
#define LVT_LVTEXTENDGRIDDATASOURCE_H

#include "LVTBaseGridDataSource.h"

#include <QVector>
#include <memory>

class CLVTCellFormat;
class CLVTExtendCell;
class CLVTExtendMatrix;
class CLVTMergeMaps;

// The shown rows of an expanded grid as a view asks for them; view row r is
// grid row shownRow(r), and a place under a merge answers with the merge's cell.
class LVTExtendGridDataSource : public LVTBaseGridDataSource
{
public:
    LVTExtendGridDataSource();
    ~LVTExtendGridDataSource() override;

    void setExtendGrid(CLVTExtendMatrix* grid);
    CLVTExtendMatrix* grid() const { return m_grid; }
    int shownRow(int row) const;
    int shownRowCount() const { return m_shown.size(); }
    CLVTExtendCell* cellAt(int row, int column) const;

    void text(QVariant& out, int column, int row) override;
    void alignment(QVariant& out, int column, int row) override;
    int rowCount() override;
    int columnCount() override;
    int rowHeight(int row) override;
    int columnWidth(int column) override;
    int mergeValue(int row, int column) override;
    void setObserver(LVTDataSourceObserver* observer) override;

protected:
    ILVTCellFormat* cellFormat(int row, int column) override;

private:
    CLVTCellFormat* format(int row, int column) const;

    CLVTExtendMatrix* m_grid = nullptr;
    std::unique_ptr<CLVTMergeMaps> m_mergeMaps;
    LVTDataSourceObserver* m_observer = nullptr;
    QVector<int> m_shown;
};

#endif
