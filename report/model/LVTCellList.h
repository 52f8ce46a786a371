#ifndef LVT_LVTCELLLIST_H
#define LVT_LVTCELLLIST_H

#include <QList>

class CLVTCell;
class CLVTDesignCell;

// Cell pointers kept by design rows; the cells belong to their grid.
class CLVTCellList : public QList<CLVTCell*>
{
public:
    // Null past the end or for an entry that is no design cell.
    CLVTDesignCell* designCellAt(int i) const;
};

#endif
