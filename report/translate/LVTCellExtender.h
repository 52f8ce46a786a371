#ifndef LVT_LVTCELLEXTENDER_H
#define LVT_LVTCELLEXTENDER_H

#include <QList>
#include <QVector>

#include "LVTExtendCellBlock.h"

class CLVTDataReader;
class CLVTDesignCell;
class CLVTExtendCell;
class CLVTExtendMatrix;

// Expands one list cell after another: the cell's list gives its instances (at
// least the design cell's least extend count), each taking its item and its
// record or group; an empty list with no least count deletes the cell's lines
// with all it masters. The block of lines itself is repeated by the grid's block.
class CLVTCellExtender
{
public:
    CLVTCellExtender(QList<CLVTExtendCell*>* queue, CLVTExtendMatrix* grid);

    void extendCell(CLVTExtendCell* cell);
    void extendDown(CLVTDataReader* reader, int k);
    void extendRight(CLVTDataReader* reader, int k);

    // True once lines were deleted since the last call: cells that parsers may
    // still name are gone.
    bool takeDeletedLines();

    // The least number of instances the design cell asks for with count items.
    static int leastExtendCount(CLVTDesignCell* design, int count);

private:
    void fillInstances(const QVector<CLVTExtendCell*>& instances, CLVTDataReader* reader, bool rowLevel);

    QList<CLVTExtendCell*>* m_queue;
    CLVTExtendMatrix* m_grid;
    CLVTExtendCellBlock m_block;
    CLVTExtendCell* m_cell = nullptr;
    int m_count = 0;
    bool m_deleted = false;
};

#endif
