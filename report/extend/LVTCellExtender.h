#ifndef LVT_LVTCELLEXTENDER_H
#define LVT_LVTCELLEXTENDER_H

#include <QList>
#include <QPair>
#include <QString>

class CLVTDataReader;
class CLVTDesignCell;
class CLVTExtendCell;
class CLVTExtendMatrix;

// Expands one list cell after another into one instance per item: rows (or
// columns) for the instances and their slaves are inserted as one block, the
// masters grow over them and copies of slave list cells join the queue. An empty
// list with no least count deletes the cell's lines with all it masters.
class CLVTCellExtender
{
public:
    CLVTCellExtender(QList<CLVTExtendCell*>* queue, CLVTExtendMatrix* grid);

    void extendCell(CLVTExtendCell* cell);
    void extendDown(CLVTDataReader* reader, int k);
    void extendRight(CLVTDataReader* reader, int k);
    void growMasterRows(int n);
    void growMasterCols(int n);
    void copySlaveCellsDown(CLVTExtendCell* s, int count, int k, int h, int a, int e);
    void copySlaveCellsRight(CLVTExtendCell* s, int count, int k, int w, int a, int e);

    // The least number of instances the design cell asks for with count items.
    static int leastExtendCount(CLVTDesignCell* design, int count);

private:
    void bindInstance(CLVTExtendCell* target, CLVTDataReader* reader, int index, int count, bool rowLevel);
    void queueCopy(CLVTExtendCell* original, CLVTExtendCell* copy);
    void setNotedMasters(bool top);

    QList<CLVTExtendCell*>* m_queue;
    CLVTExtendMatrix* m_grid;
    CLVTExtendCell* m_cell = nullptr;
    QList<QPair<CLVTExtendCell*, QString>> m_noted;
};

#endif
