/*
 * Extends a column with a page-total flag, stored in XML, and a cell list, which loading and
 * saving leave out.
 */
#ifndef LVT_LVTDESIGNCOL_H
#define LVT_LVTDESIGNCOL_H

#include "LVTCellList.h"
#include "LVTCol.h"

// A template column with its page-total flag.
class CLVTDesignCol : public CLVTCol
{
public:
    bool pageTotal() const { return m_pageTotal; }
    void setPageTotal(bool flag) { m_pageTotal = flag; }
    CLVTCellList& cells() { return m_cells; }

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    bool m_pageTotal = false;
    // Held by value, so it lasts as long as the column.
    CLVTCellList m_cells;
};

#endif
