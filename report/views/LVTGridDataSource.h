#ifndef LVT_LVTGRIDDATASOURCE_H
#define LVT_LVTGRIDDATASOURCE_H

#include "LVTBaseGridDataSource.h"

#include <vector>

struct ILVTCellFormat;
struct ILVTDisplayTextHook;
struct ILVTPrevMatrix2;

// Qt alignment flags of a template's horizontal and vertical alignment codes.
int lvtAlignmentFlags(int horizontal, int vertical);
// Font of a result format: style bits 0x2 bold, 0x4 italic, 0x10 underline, 0x100 strike-out.
QFont lvtFormatFont(ILVTCellFormat* format, int zoom);
// A format's stored blue-green-red colour as an opaque display colour.
QColor lvtFormatColor(unsigned int stored);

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

    int borderWidths(int row, int column) override;
    int margins(int row, int column) override;
    void text(QVariant& out, int column, int row) override;
    void alignment(QVariant& out, int column, int row) override;
    int rowCount() override;
    int columnCount() override;
    int rowHeight(int row) override;
    int columnWidth(int column) override;
    int mergeValue(int row, int column) override;
    QColor backColor(int row, int column) override;
    QColor fontColor(int row, int column) override;
    QFont font(int row, int column) override;
    void setObserver(LVTDataSourceObserver* observer) override;
    bool isSymbol(int row, int column) override;

private:
    ILVTCellFormat* format(int row, int column);

    ILVTPrevMatrix2* m_grid = nullptr;
    LVTDataSourceObserver* m_observer = nullptr;
    std::vector<ILVTDisplayTextHook*> m_textHooks;
    int m_zoom = 100;
};

#endif
