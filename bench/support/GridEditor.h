#ifndef BENCH_GRIDEDITOR_H
#define BENCH_GRIDEDITOR_H

class QLineEdit;
class TBLRecord;
class TBLTableView;

// Clicks the row's cell in the grid and opens its editor, as a user does before
// typing: the editor with its text selected, or null when the row is not in the
// grid or the cell opened none.
QLineEdit* openCellEditor(TBLTableView* grid, const TBLRecord& row, int column);

#endif
