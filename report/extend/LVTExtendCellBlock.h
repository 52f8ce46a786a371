#ifndef LVT_LVTEXTENDCELLBLOCK_H
#define LVT_LVTEXTENDCELLBLOCK_H

#include <QList>
#include <QVector>

class CLVTExtendCell;
class CLVTExtendMatrix;

// The instances of one extension of a list cell: its block (the rows, or the
// columns, of the cell and of everything it masters) is repeated once per
// instance, as one insertion, with copies of the cell and of its slaves. Copies
// of slave list cells join the queue of cells still to expand, right after the
// slave they copy. Values are left to the caller.
class CLVTExtendCellBlock
{
public:
    // The queue is the translator's: the next cell to expand is its last.
    CLVTExtendCellBlock(CLVTExtendMatrix* grid, QList<CLVTExtendCell*>* queue);

    // k instances of cell, one block height apart, rows inserted after the
    // block; instances from itemCount on are fillers, and so are their slaves'
    // copies, which are null. Answers the instances in order, cell first; they
    // are the cell's copies from then on.
    QVector<CLVTExtendCell*> extendDown(CLVTExtendCell* cell, int k, int itemCount);
    // The same along columns.
    QVector<CLVTExtendCell*> extendRight(CLVTExtendCell* cell, int k, int itemCount);

    // A list result and an extend type other than none.
    static bool isListCell(const CLVTExtendCell* cell);

private:
    QVector<CLVTExtendCell*> extend(CLVTExtendCell* cell, int k, int itemCount, bool down);
    void insertLines(int32_t after, int32_t count, int32_t size, bool down);
    void growMasters(CLVTExtendCell* cell, int32_t n, bool down);
    void copySlaves(CLVTExtendCell* s, int count, int k, int32_t size, int32_t first, int32_t last, bool down);
    void forgetOuterCopies(CLVTExtendCell* s, bool down);
    void enqueueAfter(CLVTExtendCell* x, const QList<CLVTExtendCell*>& copies);

    struct NotedMaster {
        CLVTExtendCell* cell;
        int32_t col;
        int32_t row;
    };

    CLVTExtendMatrix* m_grid;
    QList<CLVTExtendCell*>* m_queue;
    QVector<NotedMaster> m_noted;
};

#endif
