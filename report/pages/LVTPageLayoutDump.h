#ifndef LVT_LVTPAGELAYOUTDUMP_H
#define LVT_LVTPAGELAYOUTDUMP_H

#include <QString>

class CLVTPageContainer;

// The pages of a container as text, for reviews and golden files: the page
// count, then per page its paper and grids; per grid its place, the expanded
// columns it shows and its column widths; per row the expanded row it came from
// ("fill" for filler rows), its height where the row's height is fixed, and
// the texts of its shown cells.
QString lvtPageDump(CLVTPageContainer* container);

#endif
