/*
 * Adds visibility, a mark and a template link to a column, and raises the layout version only when
 * visibility really changes.
 */
#ifndef LVT_LVTEXTENDCOL_H
#define LVT_LVTEXTENDCOL_H

#include "LVTCol.h"
#include "LVTExtendRow.h"

// A column of the expanded grid.
class CLVTExtendCol : public CLVTCol
{
public:
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible)
    {
        if (visible != m_visible)
            touchExtendLayout();
        m_visible = visible;
    }
    bool mark() const { return m_mark; }
    void setMark(bool mark) { m_mark = mark; }
    CLVTCol* designCol() const { return m_designCol; }
    void setDesignCol(CLVTCol* col) { m_designCol = col; }

private:
    bool m_visible = true;
    bool m_mark = false;
    // Null until set; designColWidth then answers with the column's own width.
    CLVTCol* m_designCol = nullptr;
};

#endif
