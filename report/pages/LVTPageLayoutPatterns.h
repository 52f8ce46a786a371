#ifndef LVT_LVTPAGELAYOUTPATTERNS_H
#define LVT_LVTPAGELAYOUTPATTERNS_H

#include <memory>
#include <vector>

#include "LVTPageLayoutMaps.h"

class CLVTExtendMatrix;
class CLVTMetaData;
class CLVTPrevMatrix;
class CLVTResultCellCopier;

// One column range of the expanded grid that fits the printable width: the
// fixed columns, then columns first to last (inclusive).
struct CLVTPagePattern {
    int fixedCols = 0;
    int first = 0;
    int last = -1;

    int columnCount() const { return fixedCols + (last - first + 1); }
    // The expanded grid's column shown at a result column.
    int sourceCol(int resultCol) const { return resultCol < fixedCols ? resultCol : first + resultCol - fixedCols; }
};

// Cuts the expanded grid's columns into page patterns and copies its rows into
// result grids through them; keeps the merge maps, the page totals and the
// per-column records of the rows placed.
class CLVTPagePatterns
{
public:
    CLVTPagePatterns(CLVTMetaData* metaData, CLVTExtendMatrix* grid, int printableWidth, int printableHeight);
    ~CLVTPagePatterns();

    void rebuild();
    int count() const { return int(m_patterns.size()); }
    // Null outside the list.
    const CLVTPagePattern* item(int index) const;
    int columnCount(int index) const;
    // The pattern's width: its visible columns, one grid line each.
    int width(int index) const;
    void stretch(CLVTPagePattern& pattern, bool refitRows);

    const CLVTPageTotals& pageTotals() const { return *m_totals; }
    int totalsHeight() const { return m_totals->totalsHeight(); }
    const CLVTMergeMaps& mergeMaps() const { return *m_merges; }

    void copyColumnWidths(CLVTPrevMatrix* target, int index) const;
    void appendRow(CLVTPrevMatrix* target, int row, int index, CLVTResultCellCopier& copier) const;
    // Grows the expanded rows under cells of the row whose wrapped text needs more
    // height than they span, over every pattern's columns, as appending the row does.
    void spreadWrappedHeights(int row) const;
    // Takes the records of a placed row; true when it only continues the
    // merged cells of the row placed before it.
    bool updateCellInfos(int row);
    int combinedHeight() const;

private:
    int lineWidth(int col) const;
    int sumWidths(int first, int last) const;
    void buildByColumns();
    void spreadWrappedHeight(int row, int col) const;

    CLVTMetaData* m_meta;
    CLVTExtendMatrix* m_grid;
    int m_printableWidth;
    int m_printableHeight;
    int m_fitFactor;
    bool m_building = false;
    bool m_vertDivide;
    bool m_horzDivide;
    bool m_stretchLast;
    std::unique_ptr<CLVTMergeMaps> m_merges;
    std::unique_ptr<CLVTPageTotals> m_totals;
    CLVTCellInfos m_current;
    CLVTCellInfos m_previous;
    std::vector<CLVTPagePattern> m_patterns;
};

#endif
