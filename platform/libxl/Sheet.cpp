/*
 * Implements the calls that fill a worksheet in memory, which SheetWriter later turns into
 * records. Calls that change cells, rows, columns, merges, pictures or page breaks first ask
 * writable and then check their own arguments, so a refused call leaves its target unchanged and
 * the reason in the book's error. Cells are reached through cellFor, which keeps every row ordered
 * by column, an order the writer depends on. Formats are held as ids of the book and texts as
 * indexes into its shared strings.
 */
#include "libxl/Sheet.h"

#include <algorithm>
#include <cmath>

#include "BookPrivate.h"
#include "SheetPrivate.h"
#include "Text.h"
#include "libxl/Format.h"

namespace libxl {

namespace {

// A null format becomes -1, which the writer maps to the default format.
int formatId(BookPrivate* book, Format* format)
{
    return format ? book->formatIdOf(format) : -1;
}

} // namespace

// Also serves calls without a cell of their own, which pass 0 for the part they don't use. The
// read-only test comes first, so its message wins over a range error.
bool SheetPrivate::writable(int row, int col)
{
    if (readOnly) {
        book->setError("工作表来自已有文件，不能修改");
        return false;
    }
    if (row < 0 || row >= MaxRows) {
        book->setError("行号超出范围（0 到 65535）");
        return false;
    }
    if (col < 0 || col >= MaxCols) {
        book->setError("列号超出范围（0 到 255）");
        return false;
    }
    return true;
}

// Finds the cell or makes a blank one without a format. The pointer is good only until the next
// call that adds a cell or row, because either vector may move its contents.
Cell* SheetPrivate::cellFor(int row, int col)
{
    if (size_t(row) >= rows.size())
        rows.resize(row + 1);
    std::vector<Cell>& cells = rows[row].cells;
    // Rows written one after another are mostly as wide as the one above: room for
    // that many at once instead of growing by doubling.
    if (cells.empty() && row > 0)
        cells.reserve(rows[row - 1].cells.size());
    // Writing from left to right ends here with a plain append; only a column at or before the
    // last one needs the search.
    if (cells.empty() || cells.back().col < col) {
        cells.push_back(Cell{uint16_t(col), Cell::Blank, -1, {0.0}});
        return &cells.back();
    }
    auto it = std::lower_bound(cells.begin(), cells.end(), col, [](const Cell& c, int v) { return c.col < v; });
    if (it == cells.end() || it->col != col)
        it = cells.insert(it, Cell{uint16_t(col), Cell::Blank, -1, {0.0}});
    return &*it;
}

// A width of w characters takes 7w + 5 pixels, so the default 8.43 gives 64.01, rounded to 64.
// Hidden columns count as 0 and picture anchors pass over them.
int SheetPrivate::colPixels(int col) const
{
    const ColInfo& c = cols[col];
    if (c.hidden)
        return 0;
    const double width = c.width < 0 ? 8.43 : c.width;
    return int(std::lround(width * 7 + 5));
}

int SheetPrivate::rowPixels(int row) const
{
    if (size_t(row) < rows.size()) {
        const RowInfo& r = rows[row];
        if (r.hidden)
            return 0;
        // Points to pixels at 96 per inch: a height of 15 gives 20. A height of 0 is a real
        // height, and only negative values mean the default.
        if (r.height >= 0)
            return int(std::lround(r.height * 96 / 72));
    }
    // 12.75 points, the default row height that SheetWriter writes, are 17 pixels; the two must
    // agree or pictures shift.
    return 17;
}

Sheet::Sheet(SheetPrivate* dd) : d(dd) {}

Sheet::~Sheet()
{
    // The sheet owns its private part, so that part must come from new and belong to one Sheet
    // only.
    delete d;
}

const wchar_t* Sheet::name() const
{
    // The converted name is kept in the private part so that the returned pointer outlives the
    // call; the next call to name replaces it.
    d->wideName = fromUtf16(d->name);
    return d->wideName.c_str();
}

bool Sheet::setName(const wchar_t* name)
{
    // Known to fail here; the call is made for the error message it sets.
    if (d->readOnly)
        return d->writable(0, 0);
    const std::u16string n = toUtf16(name);
    if (!d->book->checkSheetName(n, this))
        return false;
    d->name = n;
    return true;
}

void Sheet::setLandscape(bool landscape)
{
    d->landscape = landscape;
}

void Sheet::setPaper(int paper)
{
    // The writer stores the paper code in 16 bits; other values are ignored and the old code
    // stays.
    if (paper >= 0 && paper <= 0xFFFF)
        d->paper = paper;
}

static bool setHeaderText(SheetPrivate* d, std::u16string& target, double& margin, const wchar_t* text, double m)
{
    if (!d->writable(0, 0))
        return false;
    const std::u16string t = toUtf16(text);
    // Counted in UTF-16 units, so a character outside the basic plane counts as two.
    if (t.size() > 255) {
        d->book->setError("页眉页脚超过 255 个字符");
        return false;
    }
    target = t;
    // A negative or non-finite margin keeps the previous one, while the text is still replaced.
    if (m >= 0 && std::isfinite(m))
        margin = m;
    return true;
}

bool Sheet::setHeader(const wchar_t* header, double margin)
{
    return setHeaderText(d, d->header, d->headerMargin, header, margin);
}

bool Sheet::setFooter(const wchar_t* footer, double margin)
{
    return setHeaderText(d, d->footer, d->footerMargin, footer, margin);
}

void Sheet::setHCenter(bool centre)
{
    d->hcenter = centre;
}

double Sheet::marginLeft() const
{
    return d->margin[0];
}

double Sheet::marginRight() const
{
    return d->margin[1];
}

static void setMargin(SheetPrivate* d, int side, double inches)
{
    // Negative margins are kept so the caller can see and correct them.
    if (std::isfinite(inches))
        d->margin[side] = inches;
}

void Sheet::setMarginLeft(double inches)
{
    setMargin(d, 0, inches);
}

void Sheet::setMarginRight(double inches)
{
    setMargin(d, 1, inches);
}

void Sheet::setMarginTop(double inches)
{
    setMargin(d, 2, inches);
}

void Sheet::setMarginBottom(double inches)
{
    setMargin(d, 3, inches);
}

bool Sheet::setCol(int colFirst, int colLast, double width, Format* format, bool hidden)
{
    if (!d->writable(0, colFirst) || !d->writable(0, colLast))
        return false;
    // A negative width is accepted and means the default width, as in ColInfo.
    if (colFirst > colLast || !std::isfinite(width) || width > 255) {
        d->book->setError("列宽参数无效");
        return false;
    }
    const int id = formatId(d->book, format);
    // Replaces width, format and visibility together; setColHidden is the call that leaves the
    // other two alone.
    for (int c = colFirst; c <= colLast; ++c)
        d->cols[c] = ColInfo{width, id, hidden};
    return true;
}

bool Sheet::setColHidden(int col, bool hidden)
{
    if (!d->writable(0, col))
        return false;
    d->cols[col].hidden = hidden;
    return true;
}

bool Sheet::setRow(int row, double height, Format* format, bool hidden)
{
    if (!d->writable(row, 0))
        return false;
    if (!std::isfinite(height) || height > 409) {
        d->book->setError("行高参数无效");
        return false;
    }
    // A row may exist without cells, just to hold its height, format or visibility.
    if (size_t(row) >= d->rows.size())
        d->rows.resize(row + 1);
    RowInfo& r = d->rows[row];
    r.height = height;
    r.format = formatId(d->book, format);
    r.hidden = hidden;
    return true;
}

bool Sheet::writeStr(int row, int col, const wchar_t* value, Format* format)
{
    if (!d->writable(row, col))
        return false;
    std::u16string text = toUtf16(value);
    if (text.size() > 32767) {
        d->book->setError("单元格文本超过 32767 个字符");
        return false;
    }
    // The text goes into the table before the cell is touched. Overwriting the cell later does not
    // take it out again.
    const uint32_t index = d->book->strings.add(std::move(text));
    Cell* c = d->cellFor(row, col);
    // The kind tells which member of the union is valid, so the two are set together.
    c->kind = Cell::Text;
    c->sst = index;
    c->format = formatId(d->book, format);
    return true;
}

bool Sheet::writeNum(int row, int col, double value, Format* format)
{
    if (!d->writable(row, col))
        return false;
    if (!std::isfinite(value)) {
        d->book->setError("数值无效");
        return false;
    }
    Cell* c = d->cellFor(row, col);
    c->kind = Cell::Number;
    c->number = value;
    c->format = formatId(d->book, format);
    return true;
}

bool Sheet::writeBool(int row, int col, bool value, Format* format)
{
    if (!d->writable(row, col))
        return false;
    Cell* c = d->cellFor(row, col);
    c->kind = Cell::Boolean;
    c->boolean = value;
    c->format = formatId(d->book, format);
    return true;
}

bool Sheet::setCellFormat(int row, int col, Format* format)
{
    if (!d->writable(row, col))
        return false;
    // Keeps an existing value. On an empty position it leaves a blank cell that carries only the
    // format.
    d->cellFor(row, col)->format = formatId(d->book, format);
    return true;
}

bool Sheet::getMerge(int row, int col, int* rowFirst, int* rowLast, int* colFirst, int* colLast) const
{
    for (const Merge& m : d->merges) {
        if (row >= m.rowFirst && row <= m.rowLast && col >= m.colFirst && col <= m.colLast) {
            // The caller may pass null for bounds it doesn't need; on a false result none of them
            // is written.
            if (rowFirst)
                *rowFirst = m.rowFirst;
            if (rowLast)
                *rowLast = m.rowLast;
            if (colFirst)
                *colFirst = m.colFirst;
            if (colLast)
                *colLast = m.colLast;
            return true;
        }
    }
    return false;
}

bool Sheet::setMerge(int rowFirst, int rowLast, int colFirst, int colLast)
{
    if (!d->writable(rowFirst, colFirst) || !d->writable(rowLast, colLast))
        return false;
    if (rowFirst > rowLast || colFirst > colLast) {
        d->book->setError("合并区域无效");
        return false;
    }
    for (const Merge& m : d->merges) {
        // Two ranges overlap when each starts no later than the other ends, in rows and in
        // columns. Rows 1-3 and 3-5 share row 3 and so count as overlapping.
        if (rowFirst <= m.rowLast && m.rowFirst <= rowLast && colFirst <= m.colLast && m.colFirst <= colLast) {
            d->book->setError("合并区域与已有的合并区域重叠");
            return false;
        }
    }
    d->merges.push_back(Merge{rowFirst, rowLast, colFirst, colLast});
    return true;
}

bool Sheet::setPicture(int row, int col, int pictureId, double scale, int offsetX, int offsetY)
{
    if (!d->writable(row, col))
        return false;
    if (!d->book->hasPicture(pictureId)) {
        d->book->setError("图片编号无效");
        return false;
    }
    // Written as a negated comparison so that a NaN scale is refused as well.
    if (!(scale > 0) || scale > 100 || offsetX < 0 || offsetY < 0) {
        d->book->setError("图片位置参数无效");
        return false;
    }
    d->pictures.push_back(Placement{row, col, pictureId, scale, offsetX, offsetY});
    return true;
}

bool Sheet::setHorPageBreak(int row, bool pageBreak)
{
    if (!d->writable(row, 0))
        return false;
    // Keeps the list ascending and free of duplicates. Setting a break that exists or clearing one
    // that doesn't succeeds without a change.
    auto it = std::lower_bound(d->pageBreaks.begin(), d->pageBreaks.end(), row);
    const bool present = it != d->pageBreaks.end() && *it == row;
    if (pageBreak && !present) {
        if (d->pageBreaks.size() >= 1026) {
            d->book->setError("分页符过多");
            return false;
        }
        d->pageBreaks.insert(it, row);
    } else if (!pageBreak && present) {
        d->pageBreaks.erase(it);
    }
    return true;
}

} // namespace libxl
