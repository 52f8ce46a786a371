#ifndef LVT_LVTBASEGRIDDATASOURCE_H
#define LVT_LVTBASEGRIDDATASOURCE_H

#include <QColor>
#include <QFont>
#include <QVariant>

struct ILVTCellFormat;

// Told by a data source that its whole content changed.
class LVTDataSourceObserver
{
public:
    virtual ~LVTDataSourceObserver() = default;
    virtual void reset() = 0;
};

// What a result view asks of the grid it shows; rows and columns are zero-based.
// Line widths and margins come packed one per byte: top, bottom, left, right.
class LVTBaseGridDataSource
{
public:
    virtual ~LVTBaseGridDataSource() = default;
    // Answered from the cell's format; a place without one answers 0 or an invalid value.
    virtual int borderWidths(int row, int column);
    virtual int margins(int row, int column);
    virtual void text(QVariant& out, int column, int row) = 0;
    virtual void alignment(QVariant& out, int column, int row) = 0;
    virtual int rowCount() = 0;
    virtual int columnCount() = 0;
    virtual int rowHeight(int row) = 0;
    virtual int columnWidth(int column) = 0;
    virtual int mergeValue(int row, int column) = 0;
    virtual QColor backColor(int row, int column);
    virtual QColor fontColor(int row, int column);
    virtual QFont font(int row, int column);
    virtual void setObserver(LVTDataSourceObserver* observer) = 0;
    virtual bool isSymbol(int row, int column);

    static int packBytes(int top, int bottom, int left, int right)
    {
        return (top & 0xff) | ((bottom & 0xff) << 8) | ((left & 0xff) << 16) | ((right & 0xff) << 24);
    }

protected:
    // The format a place is drawn with; null for none.
    virtual ILVTCellFormat* cellFormat(int row, int column) = 0;
    // The zoom fonts are scaled by, in percent.
    virtual int fontZoom() const { return 100; }
};

#endif
