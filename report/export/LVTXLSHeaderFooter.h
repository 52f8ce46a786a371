#ifndef LVT_LVTXLSHEADERFOOTER_H
#define LVT_LVTXLSHEADERFOOTER_H

#include <QString>

struct ILVTPrevMatrix2;

// The printed header or footer of a sheet, made from a page's header or
// footer grid in the book's "&L…&C…&R…" codes.
class CLVTXLSHeaderFooter
{
public:
    // Empty for a grid without rows. Row 0 and column 0 are the grid's hidden
    // heading and are not used. Page numbers like 第3页 become page fields
    // unless keepNumbers is set.
    static QString text(ILVTPrevMatrix2* grid, bool keepNumbers);

    // 第…页 becomes 第 &P 页, then 共…页 becomes 共 &N 页 (the second only
    // where the first was found).
    static QString pageFields(const QString& text);

    // The page macros of a cell value ("@总页数", "@页数", "@列号" …) as page
    // fields and numbers of its place in the grid.
    static QString expandMacros(const QString& value, int col, int row, int colCount, int rowCount);
};

#endif
