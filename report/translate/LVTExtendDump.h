#ifndef LVT_LVTEXTENDDUMP_H
#define LVT_LVTEXTENDDUMP_H

#include <QString>

class CLVTExtendMatrix;

// The expanded grid as text for a reviewer: a line per row (visibility, levels,
// visible row number, page-break mark, template row type), a line per column and
// a line per cell (address, template cell, display text, spans, covered). Heights
// and widths appear only for lines none of whose cells fits itself, so the text
// does not depend on font metrics.
QString dumpExtendMatrix(CLVTExtendMatrix* grid);

#endif
