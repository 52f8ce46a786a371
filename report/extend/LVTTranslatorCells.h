#ifndef LVT_LVTTRANSLATORCELLS_H
#define LVT_LVTTRANSLATORCELLS_H

class CLVTDataReader;
class CLVTExtendCell;
class CLVTExtendMatrix;

// The cell evaluation the run drives, in one place: a calculation with the
// circular-calculation check, the full evaluation of a cell's value, the value
// transfers from a result or one of its list items, and the recalculation of a
// cell with the cells that depend on it.
CLVTDataReader* calculateExtendCell(CLVTExtendCell* cell, bool checkCycle);
void evaluateExtendCell(CLVTExtendCell* cell, bool checkCycle);
// No reader: the value becomes null.
void setCellValueFromReader(CLVTDataReader* reader, CLVTExtendCell* cell);
// Past the list's end, or for a null item, the value becomes null.
void setCellValueFromListItem(CLVTDataReader* list, int index, CLVTExtendCell* cell);
void recalculateExtendCell(CLVTExtendMatrix* grid, CLVTExtendCell* cell, bool followRowMasters, bool includeStart);

#endif
