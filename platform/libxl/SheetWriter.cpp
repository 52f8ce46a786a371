/*
 * Serialises one in-memory sheet into a run of records. anchors comes first and turns picture
 * placements into cell positions; the caller hands its result to write, which emits page set-up,
 * columns, cells, drawing, window and merges in a fixed order. Small records are built in a buffer
 * of their own, so that record can take the finished body, while rows and cells go straight to the
 * output with lengths worked out by hand. Format ids pass through xf, and the count of text cells
 * goes back to the caller for the shared string table.
 */
#include "SheetWriter.h"

#include <cmath>

#include "SheetPrivate.h"

namespace libxl {

namespace {

void bof(BiffBuffer& out, unsigned kind)
{
    BiffBuffer b;
    b.u16(0x0600);
    b.u16(kind);
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0);
    b.u32(6);
    out.record(RecBof, b.bytes);
}

void u16Record(BiffBuffer& out, uint16_t type, unsigned value)
{
    BiffBuffer b;
    b.u16(value);
    out.record(type, b.bytes);
}

void doubleRecord(BiffBuffer& out, uint16_t type, double value)
{
    BiffBuffer b;
    b.f64(value);
    out.record(type, b.bytes);
}

void textRecord(BiffBuffer& out, uint16_t type, const std::u16string& text)
{
    BiffBuffer b;
    // An empty text gives a record with an empty body, not a string of length zero.
    if (!text.empty())
        b.longString(text);
    out.record(type, b.bytes);
}

// Walks from a cell by a distance in pixels; answers the cell reached and the
// remaining offset in units of its size (1024 across, 256 down).
template <class Size>
void walk(int& index, int& offset, int last, int pixels, int units, Size size)
{
    // Hidden cells have size 0 and are passed over. With columns of 64 pixels, a distance of 100
    // moves one column on and leaves 36, which becomes 36 * 1024 / 64 = 576 units.
    while (index < last && pixels >= size(index)) {
        pixels -= size(index);
        ++index;
    }
    const int s = size(index);
    // The cap matters when the walk stops at the last row or column with more pixels left than the
    // cell holds. A hidden last cell gets offset 0, which also avoids a division by zero.
    offset = s > 0 ? std::min(units - 1, pixels * units / s) : 0;
}

} // namespace

// Answers one anchor for each placement, in the same order. Each placement's picture number is
// used directly as an index into pictures, so the caller must pass the book's full list.
std::vector<Anchor> SheetWriter::anchors(const std::vector<Picture>& pictures) const
{
    std::vector<Anchor> out;
    auto colSize = [this](int c) { return m_sheet.colPixels(c); };
    auto rowSize = [this](int r) { return m_sheet.rowPixels(r); };
    for (const Placement& p : m_sheet.pictures) {
        const Picture& picture = pictures[p.picture];
        // A strongly scaled-down picture keeps at least one pixel each way.
        const int width = std::max(1, int(std::lround(picture.width * p.scale)));
        const int height = std::max(1, int(std::lround(picture.height * p.scale)));
        Anchor a{p.picture, p.col, 0, p.row, 0, 0, 0, 0, 0};
        // Into the anchor cell by the offsets, then across the picture's size.
        int leftPixels = p.offsetX;
        int topPixels = p.offsetY;
        walk(a.colLeft, a.dxLeft, MaxCols - 1, leftPixels, 1024, colSize);
        walk(a.rowTop, a.dyTop, MaxRows - 1, topPixels, 256, rowSize);
        // The far corner is measured from the start as it was stored, not from the requested
        // offset. Units are rounded down: 5 pixels into a 17-pixel row become 75 units, which lead
        // back to 4 pixels, and the height is added to those 4.
        const int intoLeft = colSize(a.colLeft) * a.dxLeft / 1024;
        const int intoTop = rowSize(a.rowTop) * a.dyTop / 256;
        a.colRight = a.colLeft;
        a.rowBottom = a.rowTop;
        // The walk begins again at the left edge of the start cell, which is why the distance into
        // that cell is part of it.
        walk(a.colRight, a.dxRight, MaxCols - 1, intoLeft + width, 1024, colSize);
        walk(a.rowBottom, a.dyBottom, MaxRows - 1, intoTop + height, 256, rowSize);
        out.push_back(a);
    }
    return out;
}

uint32_t SheetWriter::write(BiffBuffer& out, int drawingId, const std::vector<Anchor>& anchors, bool selected) const
{
    bof(out, 0x0010);
    BiffBuffer rowHeight;
    rowHeight.u16(0);
    rowHeight.u16(255);   // 12.75 points, the default font's row
    out.record(0x0225, rowHeight.bytes);   // DEFAULTROWHEIGHT
    writePageSetup(out);
    writeColumns(out);
    const uint32_t texts = writeCells(out);
    if (!anchors.empty())
        writeDrawing(out, drawingId, anchors);

    BiffBuffer w;
    // An unselected sheet has the two bits of 0x0600 cleared and gets 0x00B6.
    w.u16(0x06B6 & (selected ? 0xFFFF : ~0x0600));
    w.u16(0);
    w.u16(0);
    w.u16(64);
    w.u16(0);
    w.u16(0);
    w.u16(0);
    w.u32(0);
    out.record(0x023E, w.bytes);   // WINDOW2
    writeMerges(out);
    out.record(RecEof, std::string());
    return texts;
}

void SheetWriter::writePageSetup(BiffBuffer& out) const
{
    const SheetPrivate& s = m_sheet;
    if (!s.pageBreaks.empty()) {
        BiffBuffer b;
        b.u16(unsigned(s.pageBreaks.size()));
        // Each break is a row followed by the column span 0 to 255, the full width of the sheet.
        // The rows are already ascending because setHorPageBreak inserts them in order.
        for (int row : s.pageBreaks) {
            b.u16(unsigned(row));
            b.u16(0);
            b.u16(255);
        }
        out.record(0x001B, b.bytes);   // HORIZONTALPAGEBREAKS
    }
    textRecord(out, 0x0014, s.header);
    textRecord(out, 0x0015, s.footer);
    u16Record(out, 0x0083, s.hcenter ? 1 : 0);   // HCENTER
    u16Record(out, 0x0084, 0);                    // VCENTER
    // The four margin records have consecutive types, 0x0026 to 0x0029, in the order of the margin
    // array: left, right, top, bottom. Reordering that array would swap margins in the file.
    for (int side = 0; side < 4; ++side)
        doubleRecord(out, uint16_t(0x0026 + side), s.margin[side]);
    BiffBuffer setup;
    setup.u16(unsigned(s.paper));
    setup.u16(100);   // scale
    setup.u16(1);     // first page number
    setup.u16(1);
    setup.u16(1);
    setup.u16(s.landscape ? 0x0000 : 0x0002);   // the portrait flag; the set-up is valid
    setup.u16(600);
    setup.u16(600);
    setup.f64(s.headerMargin);
    setup.f64(s.footerMargin);
    setup.u16(1);
    out.record(0x00A1, setup.bytes);
}

void SheetWriter::writeColumns(BiffBuffer& out) const
{
    u16Record(out, 0x0055, 8);   // DEFCOLWIDTH
    const auto& cols = m_sheet.cols;
    for (int c = 0; c < MaxCols;) {
        const ColInfo& info = cols[c];
        int last = c;
        // Neighbouring columns with equal settings share one record, whose first and last column
        // are both inclusive.
        while (last + 1 < MaxCols && cols[last + 1].width == info.width && cols[last + 1].format == info.format
               && cols[last + 1].hidden == info.hidden)
            ++last;
        // A run with default width, no format and nothing hidden needs no record.
        if (info.width >= 0 || info.format >= 0 || info.hidden) {
            BiffBuffer b;
            b.u16(unsigned(c));
            b.u16(unsigned(last));
            // Widths are stored in 1/256 of a character: 8.43 becomes 2158.
            b.u16(unsigned(std::lround((info.width < 0 ? 8.43 : info.width) * 256)));
            b.u16(unsigned(xf(info.format)));
            // Bit 2 marks a width set by the caller, so a column with only a format or hidden
            // state leaves it clear.
            b.u16((info.hidden ? 1 : 0) | (info.width >= 0 ? 2 : 0));
            b.u16(0);
            out.record(0x007D, b.bytes);   // COLINFO
        }
        c = last + 1;
    }
}

uint32_t SheetWriter::writeCells(BiffBuffer& out) const
{
    const std::vector<RowInfo>& rows = m_sheet.rows;
    int firstRow = -1, lastRow = -1, firstCol = MaxCols, lastCol = -1;
    for (size_t r = 0; r < rows.size(); ++r) {
        // Rows without cells don't widen the used range, even if they get a ROW record for their
        // height or format. front and back give the column limits because cells are ordered.
        if (rows[r].cells.empty())
            continue;
        if (firstRow < 0)
            firstRow = int(r);
        lastRow = int(r);
        firstCol = std::min<int>(firstCol, rows[r].cells.front().col);
        lastCol = std::max<int>(lastCol, rows[r].cells.back().col);
    }
    BiffBuffer dim;
    // The ends are exclusive: cells in rows 2 to 4 and columns 1 to 3 give 2, 5, 1, 4. A sheet
    // without cells writes zeros.
    dim.u32(firstRow < 0 ? 0 : uint32_t(firstRow));
    dim.u32(firstRow < 0 ? 0 : uint32_t(lastRow + 1));
    dim.u16(firstRow < 0 ? 0 : unsigned(firstCol));
    dim.u16(firstRow < 0 ? 0 : unsigned(lastCol + 1));
    dim.u16(0);
    out.record(0x0200, dim.bytes);   // DIMENSIONS

    uint32_t texts = 0;
    // Rows go in blocks of 32: their ROW records, then their cells.
    for (size_t block = 0; block < rows.size(); block += 32) {
        const size_t end = std::min(rows.size(), block + 32);
        for (size_t r = block; r < end; ++r) {
            const RowInfo& row = rows[r];
            if (row.cells.empty() && row.height < 0 && row.format < 0 && !row.hidden)
                continue;
            const bool custom = row.height >= 0;
            out.u16(0x0208);
            // The fields below must add up to these 16 bytes; the same holds for each length
            // written by hand in this method.
            out.u16(16);
            out.u16(unsigned(r));
            out.u16(row.cells.empty() ? 0 : row.cells.front().col);
            out.u16(row.cells.empty() ? 0 : row.cells.back().col + 1u);
            // Heights are stored in twentieths of a point, so 15 points become 300; the default
            // 255 is 12.75 points.
            out.u16(custom ? unsigned(std::lround(row.height * 20)) : 255u);
            out.u32(0);
            // 0x40 marks a height set by the caller and 0x80 a row format, which tells readers
            // whether to use the two values beside it.
            out.u16(0x0100 | (row.hidden ? 0x20 : 0) | (custom ? 0x40 : 0) | (row.format >= 0 ? 0x80 : 0));
            out.u16(unsigned(row.format >= 0 ? xf(row.format) : 15));
        }
        for (size_t r = block; r < end; ++r) {
            const std::vector<Cell>& cells = rows[r].cells;
            for (size_t i = 0; i < cells.size(); ++i) {
                const Cell& c = cells[i];
                const unsigned x = unsigned(xf(c.format));
                switch (c.kind) {
                case Cell::Text:
                    out.u16(0x00FD);
                    out.u16(10);
                    out.u16(unsigned(r));
                    out.u16(c.col);
                    out.u16(x);
                    out.u32(c.sst);
                    // Counts cells, not distinct texts: the same text in three cells adds three.
                    ++texts;
                    break;
                case Cell::Number: {
                    const double v = c.number;
                    // The bounds are -2^29 and 2^29 - 1, the range of a signed 30-bit integer.
                    // Whole numbers beyond it and all fractions take the longer NUMBER record.
                    if (v == std::floor(v) && v >= -536870912.0 && v <= 536870911.0) {
                        out.u16(0x027E);   // RK: a 30-bit integer
                        out.u16(10);
                        out.u16(unsigned(r));
                        out.u16(c.col);
                        out.u16(x);
                        // The low two bits hold the number's type, where 2 means an integer: 5 is
                        // stored as 22. Going through int32_t and then uint32_t keeps the sign
                        // bits and makes the shift well defined for negative values.
                        out.u32((uint32_t(int32_t(v)) << 2) | 2);
                    } else {
                        out.u16(0x0203);   // NUMBER
                        out.u16(14);
                        out.u16(unsigned(r));
                        out.u16(c.col);
                        out.u16(x);
                        out.f64(v);
                    }
                    break;
                }
                case Cell::Boolean:
                    out.u16(0x0205);   // BOOLERR
                    out.u16(8);
                    out.u16(unsigned(r));
                    out.u16(c.col);
                    out.u16(x);
                    out.u8(c.boolean ? 1 : 0);
                    out.u8(0);
                    break;
                case Cell::Blank: {
                    size_t last = i;
                    // Only blanks in directly adjacent columns join, since the record lists one
                    // format per column from first to last and cannot express a gap.
                    while (last + 1 < cells.size() && cells[last + 1].kind == Cell::Blank
                           && cells[last + 1].col == cells[last].col + 1)
                        ++last;
                    if (last == i) {
                        out.u16(0x0201);   // BLANK
                        out.u16(6);
                        out.u16(unsigned(r));
                        out.u16(c.col);
                        out.u16(x);
                    } else {
                        out.u16(0x00BE);   // MULBLANK
                        // Row, first and last column take 6 bytes and each format 2, so three
                        // blanks give 12.
                        out.u16(unsigned(6 + 2 * (last - i + 1)));
                        out.u16(unsigned(r));
                        out.u16(c.col);
                        for (size_t k = i; k <= last; ++k)
                            out.u16(unsigned(xf(cells[k].format)));
                        out.u16(cells[last].col);
                        // The loop's own increment then moves to the cell after the run.
                        i = last;
                    }
                    break;
                }
                }
            }
        }
    }
    return texts;
}

void SheetWriter::writeMerges(BiffBuffer& out) const
{
    const std::vector<Merge>& merges = m_sheet.merges;
    // A record holds at most 1026 ranges, a body of 2 + 8 * 1026 = 8210 bytes; more go into
    // further records, and a sheet without merges writes none.
    for (size_t at = 0; at < merges.size(); at += 1026) {
        const size_t n = std::min<size_t>(1026, merges.size() - at);
        BiffBuffer b;
        b.u16(unsigned(n));
        for (size_t i = at; i < at + n; ++i) {
            b.u16(unsigned(merges[i].rowFirst));
            b.u16(unsigned(merges[i].rowLast));
            b.u16(unsigned(merges[i].colFirst));
            b.u16(unsigned(merges[i].colLast));
        }
        out.record(0x00E5, b.bytes);   // MERGEDCELLS
    }
}

} // namespace libxl
