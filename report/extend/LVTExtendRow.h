#ifndef LVT_LVTEXTENDROW_H
#define LVT_LVTEXTENDROW_H

#include "LVTRow.h"

// Grows whenever a row or column of an expanded grid is made, deleted, shown
// or hidden: what is cached over the lines of a grid is stale once it moves.
quint64 extendLayoutVersion();
void touchExtendLayout();

// A row of the expanded grid: the values the expansion keeps per row. The level
// is the base row's data and "expanded" its flag, so the grid's row-data
// operations read and write the level.
class CLVTExtendRow : public CLVTRow
{
public:
    int32_t level() const { return rowData(); }
    void setLevel(int32_t level) { setRowData(level); }
    bool isExpanded() const { return flag() != 0; }
    int32_t expanded() const { return flag(); }
    void setExpanded(int32_t value) { setFlag(value); }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible)
    {
        if (visible != m_visible)
            touchExtendLayout();
        m_visible = visible;
    }
    bool mark() const { return m_mark; }
    void setMark(bool mark) { m_mark = mark; }
    int32_t autoLevel() const { return m_autoLevel; }
    void setAutoLevel(int32_t level) { m_autoLevel = level; }
    int32_t visibleLevel() const { return m_visibleLevel; }
    void setVisibleLevel(int32_t level) { m_visibleLevel = level; }
    int32_t visibleRowNumber() const { return m_visibleRowNumber; }
    void setVisibleRowNumber(int32_t n) { m_visibleRowNumber = n; }
    // The template's row this one was made from; the template outlives the grid.
    CLVTRow* designRow() const { return m_designRow; }
    void setDesignRow(CLVTRow* row) { m_designRow = row; }

private:
    bool m_visible = true;
    bool m_mark = false;
    int32_t m_autoLevel = 0;
    int32_t m_visibleLevel = 0;
    int32_t m_visibleRowNumber = 0;
    CLVTRow* m_designRow = nullptr;
};

#endif
