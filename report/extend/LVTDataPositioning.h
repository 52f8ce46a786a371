#ifndef LVT_LVTDATAPOSITIONING_H
#define LVT_LVTDATAPOSITIONING_H

class CLVTDataStore;
class CLVTExtendCell;

// Puts the tables of the store on the records an extend cell stands for:
// the cell's own group and record, then those of its left masters, then of
// its top masters, whose groups narrow a table's current group. The cell is
// bound to what its own template cell's table ends up on.
void positionDataForCell(CLVTDataStore* store, CLVTExtendCell* cell);

#endif
