#ifndef LVT_LVTAUTOSIZER_H
#define LVT_LVTAUTOSIZER_H

#include <cstdint>

class CLVTExtendCell;
class CLVTExtendMatrix;
class QFont;

// Measures what the rows and columns of an expanded grid need for the cells whose
// format asks to fit. It reads the merge identities, so they must be current.
class CLVTAutoSizer
{
public:
    explicit CLVTAutoSizer(CLVTExtendMatrix* grid) : m_grid(grid) {}

    // The larger of the row's template height and what its cells need.
    int32_t rowHeight(int32_t row) const;
    // The larger of the column's current width and what its cells need.
    int32_t colWidth(int32_t col) const;

    // The fit mode of a cell's format: 0 none, 1 row height, 2 column width.
    static int fitMode(CLVTExtendCell* cell);
    static QFont cellFont(CLVTExtendCell* cell);
    int32_t textHeight(CLVTExtendCell* cell, int32_t width) const;
    int32_t textWidth(CLVTExtendCell* cell) const;
    int32_t visibleWidth(CLVTExtendCell* cell) const;

private:
    bool endsMergeDownwards(int32_t col, int32_t row) const;
    int32_t missingMergedHeight(int32_t col, int32_t row) const;
    int32_t missingMergedWidth(int32_t col, int32_t row) const;
    int32_t neededHeight(CLVTExtendCell* cell) const;

    CLVTExtendMatrix* m_grid;
};

#endif
