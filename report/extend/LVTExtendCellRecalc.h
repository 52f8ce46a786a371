#ifndef LVT_LVTEXTENDCELLRECALC_H
#define LVT_LVTEXTENDCELLRECALC_H

#include <QList>

class CLVTExtendCell;

// Recalculation of a cell that changed, with every cell that depends on it.
class CLVTExtendCellRecalc
{
public:
    // The cells to recalculate when cell changed: cell and, with
    // followRowMasters, the cells above it that master it by row level (list
    // cells left out), then the instances of every template cell that refers to
    // them or to their bound field, as each of them sees it, recursively.
    static void collectDependents(QList<CLVTExtendCell*>& list, CLVTExtendCell* cell, bool followRowMasters,
                                  bool includeStart);
    // Resets and evaluates those cells in order, with display texts, pooled
    // options and the row visibility their options ask for.
    static void recalculateCell(CLVTExtendCell* cell, bool followRowMasters, bool includeStart);
};

#endif
