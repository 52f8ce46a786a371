/*
 * Turns a header or footer grid into one string of sheet codes with a left, a centre and a right
 * part. Each grid row after the hidden heading adds one line to all three parts, so their lines
 * stay level. A cell's macros are expanded first, then its font, style and size codes are put
 * before its value. Page number texts are turned into fields last, on each finished part, unless
 * the caller keeps them.
 */
#include "LVTXLSHeaderFooter.h"

#include <algorithm>

#include "lvtengine/LVTFormatIntf.h"
#include "lvtengine/LVTPrevIntf.h"

namespace {

struct CellText {
    QString value;
    ILVTCellFormat* format;
};

CellText cellText(ILVTPrevMatrix2* grid, int col, int row)
{
    ILVTPrevCell2* cell = grid->cell(col, row);
    QString value = cell->value();
    if (cell->includePageMacro())
        value = CLVTXLSHeaderFooter::expandMacros(value, col, row, grid->colCount(), grid->rowCount());
    return {value, cell->cellFormat()};
}

// The size is the one shared by the whole row, not the cell's own font size. An empty cell yields
// only the size code, so its part of the line still has the row's size.
QString code(ILVTPrevMatrix2* grid, int col, int row, int size)
{
    const CellText c = cellText(grid, col, row);
    const QString sizeCode = QLatin1Char('&') + QString::number(size);
    if (c.value.isEmpty())
        return sizeCode;
    const bool bold = c.format->getFontIsBold();
    const bool italic = c.format->getFontIsItalic();
    const QString style = bold && italic ? QStringLiteral("加粗 倾斜")
                          : bold         ? QStringLiteral("加粗")
                          : italic       ? QStringLiteral("倾斜")
                                         : QStringLiteral("常规");
    QString out = QStringLiteral("&\"") + c.format->getFontName() + QLatin1Char(',') + style + QLatin1Char('"') + sizeCode;
    // The second &U switches the underline off again, so it does not run on into the next cell.
    // Without underline a space must follow the size: "&12" and the value "3" would otherwise read
    // as size 123.
    if (c.format->getFontIsUnderLine())
        out += QStringLiteral("&U") + c.value + QStringLiteral("&U");
    else
        out += QLatin1Char(' ') + c.value;
    return out;
}

// Every occurrence of the text from the first open mark to the first 页 after it.
QString replaceSpan(const QString& text, const QString& open, const QString& field, bool* found)
{
    *found = false;
    // In "第3页 第3页 第4页" the first span is "第3页". Both its copies are replaced, and "第4页" stays
    // because its text differs. Without an open mark, or without 页 after it, the text comes back
    // unchanged.
    const int from = text.indexOf(open);
    const int to = from < 0 ? -1 : text.indexOf(QStringLiteral("页"), from);
    if (to < 0)
        return text;
    *found = true;
    QString out = text;
    return out.replace(text.mid(from, to - from + 1), field);
}

} // namespace

QString CLVTXLSHeaderFooter::text(ILVTPrevMatrix2* grid, bool keepNumbers)
{
    const int rows = grid->rowCount();
    const int cols = grid->colCount();
    if (rows <= 0)
        return QString();
    QString l = QStringLiteral("&L"), c = QStringLiteral("&C"), r = QStringLiteral("&R");
    for (int row = 1; row < rows; ++row) {
        // The row takes its largest font size but at least 9: fonts of 8 and 12 give 12, two of 8
        // give 9.
        int size = 9;
        for (int col = 1; col < cols; ++col)
            size = std::max(size, int(grid->cell(col, row)->cellFormat()->getFontSize()));
        if (row > 1) {
            l += QLatin1Char('\n');
            c += QLatin1Char('\n');
            r += QLatin1Char('\n');
        }
        // Four columns are the hidden one and three others, which map to left, centre and right.
        if (cols == 4) {
            ILVTPrevCell2* first = grid->cell(1, row);
            if (first->mergeId() != 0) {
                int last = 1;
                while (last + 1 < cols && grid->cell(last + 1, row)->mergeId() == first->mergeId())
                    ++last;
                // One area across all three columns puts its text in the centre, and the sides get
                // only a size code.
                if (last == 3) {
                    const QString own = QLatin1Char('&') + QString::number(first->cellFormat()->getFontSize());
                    l += own;
                    c += code(grid, 1, row, size);
                    r += own;
                } else {
                    l += code(grid, 1, row, size);
                    // With columns 1 and 2 merged, the text goes to the left part and the centre
                    // holds only the size.
                    c += QLatin1Char('&') + QString::number(size);
                    r += code(grid, 3, row, size);
                }
            } else {
                l += code(grid, 1, row, size);
                c += code(grid, 2, row, size);
                r += code(grid, 3, row, size);
            }
        } else {
            for (int col = 1; col < cols; ++col) {
                const int id = grid->cell(col, row)->mergeId();
                // With any other number of columns all text goes to the centre. A cell with the
                // same merge id as its left neighbour is skipped, so an area's text appears once
                // in a row.
                if (id == 0 || id != grid->cell(col - 1, row)->mergeId())
                    c += code(grid, col, row, size);
            }
        }
    }
    // Each part is handled alone, so a 共…页 in the centre is not changed by a 第…页 on the left.
    if (!keepNumbers) {
        l = pageFields(l);
        c = pageFields(c);
        r = pageFields(r);
    }
    return l + c + r;
}

QString CLVTXLSHeaderFooter::pageFields(const QString& text)
{
    bool found = false;
    // "第 3 页 共 10 页" first becomes "第 &P 页 共 10 页", then "第 &P 页 共 &N 页". A macro already expanded
    // to "第&P页" ends up the same way.
    const QString numbered = replaceSpan(text, QStringLiteral("第"), QStringLiteral("第 &P 页"), &found);
    if (!found)
        return text;
    return replaceSpan(numbered, QStringLiteral("共"), QStringLiteral("共 &N 页"), &found);
}

QString CLVTXLSHeaderFooter::expandMacros(const QString& value, int col, int row, int colCount, int rowCount)
{
    QString out = value;
    out.replace(QStringLiteral("@总页数"), QStringLiteral("&N"));
    for (const char16_t* page : {u"@页数", u"@大页数", u"@小页数"})
        out.replace(QString::fromUtf16(page), QStringLiteral("&P"));
    out.replace(QStringLiteral("@列号"), QString::number(col + 1));
    out.replace(QStringLiteral("@行号"), QString::number(row));
    out.replace(QStringLiteral("@列数"), QString::number(colCount));
    out.replace(QStringLiteral("@行数"), QString::number(rowCount));
    return out;
}
