/*
 * Connects a view to one result grid and to the hooks that may change the displayed text. The
 * grid, the observer and the hooks are kept as plain pointers and never deleted here, so they must
 * stay alive while this object uses them. The zoom does not scale the row heights or column
 * widths; it reaches the base class only through fontZoom().
 */
#ifndef LVT_LVTGRIDDATASOURCE_H
#define LVT_LVTGRIDDATASOURCE_H

#include "LVTBaseGridDataSource.h"

#include <vector>

struct ILVTCellFormat;
struct ILVTDisplayTextHook;
struct ILVTPrevMatrix2;

// The cells of one result grid as a view asks for them.
class LVTGridDataSource : public LVTBaseGridDataSource
{
public:
    LVTGridDataSource();
    ~LVTGridDataSource() override;

    void setGrid(ILVTPrevMatrix2* grid);
    ILVTPrevMatrix2* grid() const { return m_grid; }
    void setZoom(int zoom) { m_zoom = zoom; }
    int zoom() const { return m_zoom; }
    void addTextHook(ILVTDisplayTextHook* hook);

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
    int fontZoom() const override { return m_zoom; }

private:

    ILVTPrevMatrix2* m_grid = nullptr;
    LVTDataSourceObserver* m_observer = nullptr;
    std::vector<ILVTDisplayTextHook*> m_textHooks;
    int m_zoom = 100;
};

#endif
