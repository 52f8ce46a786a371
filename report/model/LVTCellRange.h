/*
 * Holds a rectangle by its corners, derives its size and grows it over another. Corners are stored
 * as given, so the smaller row and column must come first.
 */
#ifndef LVT_LVTCELLRANGE_H
#define LVT_LVTCELLRANGE_H

#include <QtGlobal>
#include <cstdint>

// A rectangle of places: top-left and bottom-right corners, rows and columns included.
class CLVTCellRange
{
public:
    CLVTCellRange(int32_t row1, int32_t col1, int32_t row2, int32_t col2)
        : m_top(row1), m_left(col1), m_bottom(row2), m_right(col2)
    {
    }

    int32_t top() const { return m_top; }
    int32_t left() const { return m_left; }
    int32_t bottom() const { return m_bottom; }
    int32_t right() const { return m_right; }
    // Both ends count: rows 2 to 4 give 4 - 2 + 1 = 3.
    int32_t rowCount() const { return m_bottom - m_top + 1; }
    int32_t colCount() const { return m_right - m_left + 1; }

    // Yields the bounding box: (1,1,2,2) with (4,4,5,5) becomes (1,1,5,5).
    void unite(const CLVTCellRange& other)
    {
        m_top = qMin(m_top, other.m_top);
        m_left = qMin(m_left, other.m_left);
        m_bottom = qMax(m_bottom, other.m_bottom);
        m_right = qMax(m_right, other.m_right);
    }

private:
    int32_t m_top;
    int32_t m_left;
    int32_t m_bottom;
    int32_t m_right;
};

#endif
