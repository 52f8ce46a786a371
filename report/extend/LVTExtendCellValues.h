#ifndef LVT_LVTEXTENDCELLVALUES_H
#define LVT_LVTEXTENDCELLVALUES_H

#include "XPRInterfaces.h"
#include "lvtengine/LVTValueIntf.h"

class CLVTDataReader;
class CLVTExtendCell;

// Moves values between extend cells and the engine's holders. A cell is read
// by its template's result type folded to its scalar family (date-times as
// floats); texts, the null type and pictures read as text. A type a routine
// does not handle raises "当前数据类型不允许该操作".

// Cell -> expression value; no cell or a null cell reads as null.
void copyExtendCellToData(CLVTExtendCell* cell, IXPRData* data);
// Cell -> value object; the null state first.
void copyExtendCellValue(CLVTExtendCell* cell, ILVTValueObject* value);
// Data reader -> cell, by the reader's type; no reader writes null.
void setExtendCellValue(CLVTDataReader* reader, CLVTExtendCell* cell);
// Item index of a list value -> cell; null for a null list, an index past the
// end or a null item. Lists of other codes leave the cell as it is.
void setExtendCellValueFromList(IXPRData* list, int32_t index, CLVTExtendCell* cell);

#endif
