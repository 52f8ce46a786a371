/*
 * Answers a view's questions from memory, working out most values from the row and column instead
 * of storing cells. Sizes and the border and merge functions are public, so a test can set them
 * before a view asks, and it can read the log of requested columns afterwards. A change of row
 * count through resize reaches the attached observer as a reset.
 */
#ifndef LVT_VIEWSTESTGRID_H
#define LVT_VIEWSTESTGRID_H

#include "LVTBaseGridDataSource.h"

#include <QVector>
#include <functional>

// A small grid of texts, line widths and merges for the views to ask.
class ViewsTestGrid : public LVTBaseGridDataSource
{
public:
    ViewsTestGrid(int rows, int columns, int width = 40, int height = 20)
        : rows(rows), columns(columns), widths(columns, width), heights(rows, height)
    {
    }

    // With no function set, each cell answers 0; mergeValue does the same.
    int borderWidths(int row, int column) override { return borders ? borders(row, column) : 0; }
    int margins(int, int) override { return packBytes(1, 2, 3, 4); }
    void text(QVariant& out, int column, int row) override
    {
        // Only the column is logged, once per request and in the order asked. The arguments come
        // column first here, unlike in the neighbouring methods: column 2 of row 0 gives "r0c2".
        asked.append(column);
        out = QStringLiteral("r%1c%2").arg(row).arg(column);
    }
    void alignment(QVariant& out, int, int) override { out = int(Qt::AlignLeft | Qt::AlignVCenter); }
    int rowCount() override { return rows; }
    int columnCount() override { return columns; }
    // value() gives 0 for an index out of range, where at() would assert.
    int rowHeight(int row) override { return heights.value(row); }
    int columnWidth(int column) override { return widths.value(column); }
    int mergeValue(int row, int column) override { return merges ? merges(row, column) : 0; }
    QColor backColor(int row, int) override { return row == 0 ? QColor(Qt::yellow) : QColor(); }
    QColor fontColor(int, int) override { return QColor(Qt::blue); }
    QFont font(int, int) override { return QFont(QStringLiteral("Sans"), 9); }
    void setObserver(LVTDataSourceObserver* o) override { observer = o; }
    bool isSymbol(int, int column) override { return column == 1; }

    void resize(int newRows)
    {
        // The count and heights are changed before the reset, because an observer may ask for them
        // while it handles the call. The fill also replaces heights a test had set earlier.
        rows = newRows;
        heights.resize(newRows);
        heights.fill(20);
        if (observer)
            observer->reset();
    }

protected:
    // Every format answer above is the test's own.
    ILVTCellFormat* cellFormat(int, int) override { return nullptr; }

public:
    int rows;
    int columns;
    QVector<int> widths;
    QVector<int> heights;
    std::function<int(int, int)> borders;
    std::function<int(int, int)> merges;
    LVTDataSourceObserver* observer = nullptr;
    QVector<int> asked;
};

#endif
