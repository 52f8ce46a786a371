/*
 * Copies one body grid of a report page into the current sheet. The order in write matters: it
 * stores the grid and its row offset in members that the later steps read, then sets sizes,
 * values, merges and pictures. The merge step fills a list that the picture step uses to find an
 * area's first cell, and it merges the sheet cells that the picture step asks about. Cells shown
 * as pictures are passed over while values are written. The helpers at the top decide whether a
 * cell's text goes out as a number and with which number format.
 */
#include "LVTXLSGrid.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cmath>

#include "LVTDataTypes.h"
#include "LVTXLSBook.h"
#include "LVTXLSFormatCache.h"
#include "libxl.h"
#include "lvtengine/LVTFormatIntf.h"
#include "lvtengine/LVTPrevIntf.h"

namespace {

// A sheet holds rows 0 to 65535; body rows past the last are never written.
constexpr int MaxSheetRows = 65535;
enum { IntegerType = 2, FloatType = 3, PictureType = 118 };

// The text as a number when all of it reads as one; leading zeros mark a code.
bool readNumber(const QString& text, bool floating, double* out)
{
    // "007" stays text so its zeros survive, while "0" and "0.5" go on to be read as numbers.
    // Empty text is no number either.
    if (text.isEmpty() || (text.startsWith(QLatin1Char('0')) && text.size() > 1 && text.at(1) != QLatin1Char('.')))
        return false;
    bool ok = false;
    // An integer cell holding "1.5" fails here and is written as text, since toLongLong wants the
    // whole text to be an integer.
    if (floating)
        *out = text.toDouble(&ok);
    else
        *out = double(text.toLongLong(&ok));
    return ok && std::isfinite(*out);
}

// The cell's type as written: a list, record or group cell shows one of its items,
// of their base type; other types as they are.
int writtenType(int type, const QString& text)
{
    if (type == IntegerType || type == FloatType || type == PictureType)
        return type;
    // Only a base type of integer or float replaces the cell's own type; with any other base the
    // cell keeps its type and is written as text.
    const int base = baseDataType(type);
    if (base != IntegerType && base != FloatType)
        return type;
    // A whole list in one cell ("1,2,3") is no number; a grouped item is.
    static const QRegularExpression grouped(QStringLiteral("^[-+]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    // A list cell showing "1,234" matches the grouped pattern and counts as one number, while
    // "1,2,3" keeps its list type.
    if (isListDataType(type) && text.contains(QLatin1Char(',')) && !grouped.match(text).hasMatch())
        return type;
    return base;
}

// The number format that shows a number as the page shows its text: as many
// decimals, grouped when the text was; none for a text in exponent form.
QString numberFormatOf(const QString& text, bool grouped)
{
    if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return QString();
    const int point = text.indexOf(QLatin1Char('.'));
    // "12.50" has its point at 2 and a size of 5, which gives 2 decimals and "0.00". With grouping
    // the same text gives "#,##0.00". The commas are already gone from the text, so grouping comes
    // in as its own argument.
    const int decimals = point < 0 ? 0 : text.size() - point - 1;
    QString f = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        f += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return f;
}

} // namespace

CLVTXLSGrid::CLVTXLSGrid(libxl::Book* book, CLVTXLSFormatCache* formats)
    : m_book(book)
    , m_formats(formats)
{
}

double CLVTXLSGrid::columnWidth(int pixels)
{
    // Turns pixels into the sheet's character widths, rounded to two decimals: 64 pixels give 60 /
    // 7 = 8.571…, which becomes 8.57.
    return std::floor(((pixels + 1) - 5) / 7.0 * 100 + 0.5) / 100;
}

void CLVTXLSGrid::write(ILVTPrevMatrix2* grid, int rowOffset, bool setColumns, const PictureSource& pictures)
{
    // The private steps take the grid and offset from these members, so both must be set before
    // the first step runs.
    m_grid = grid;
    m_offset = rowOffset;
    writeSizes(setColumns);
    writeValues();
    writeMerges();
    // An empty pictures function skips this step, which would otherwise call it. It must follow
    // writeMerges, whose list and sheet merges it reads.
    if (grid->colCount() > 0 && grid->rowCount() > 0 && pictures)
        writePictures(pictures);
}

void CLVTXLSGrid::writeSizes(bool setColumns)
{
    // Columns are not offset as rows are: each grid starts at column 0, so on a shared sheet the
    // last grid that sets a width decides it.
    if (setColumns) {
        for (int c = 0; c < m_grid->colCount(); ++c) {
            const int w = m_grid->colWidth(c);
            if (w > 0)
                LVTXLSBook::check(m_book, m_sheet->setCol(c, c, columnWidth(w)));
            else
                LVTXLSBook::check(m_book, m_sheet->setColHidden(c, true));
        }
    }
    // The cap counts the grid's own rows and the offset is added later, so the caller must choose
    // an offset that leaves room for them.
    const int rows = std::min(m_grid->rowCount(), MaxSheetRows);
    for (int r = 0; r < rows; ++r)
        LVTXLSBook::check(m_book, m_sheet->setRow(m_offset + r, rowHeight(m_grid->rowHeight(r))));
}

void CLVTXLSGrid::writeValues()
{
    const int rows = std::min(m_grid->rowCount(), MaxSheetRows);
    for (int c = 0; c < m_grid->colCount(); ++c)
        for (int r = 0; r < rows; ++r)
            writeCell(c, r);
}

void CLVTXLSGrid::writeCell(int col, int row)
{
    ILVTPrevCell2* cell = m_grid->cell(col, row);
    ILVTCellFormat* cellFormat = cell->cellFormat();
    libxl::Format* format = m_formats->format(cellFormat);
    // Symbol cells get no value here; writePictures draws them by this same test.
    if (cellFormat->getHandleSymbol())
        return;
    QString text = cell->value();
    const int type = writtenType(cell->dataType(), text);
    if (type == PictureType)
        return;
    const int sheetRow = m_offset + row;
    if (type == IntegerType || type == FloatType) {
        // Grouping must be noted before the commas are removed. A float cell "1,234.50" becomes
        // "1234.50", is written as 1234.5 and gets "#,##0.00", so it looks as it did on the page.
        const bool grouped = text.contains(QLatin1Char(','));
        text.remove(QLatin1Char(','));
        double number = 0;
        if (readNumber(text, type == FloatType, &number)) {
            format = m_formats->withNumberFormat(format, numberFormatOf(text, grouped));
            LVTXLSBook::check(m_book, m_sheet->writeNum(sheetRow, col, number, format));
            return;
        }
    }
    LVTXLSBook::check(m_book, m_sheet->writeStr(sheetRow, col, text.toStdWString().c_str(), format));
}

void CLVTXLSGrid::writeMerges()
{
    m_merges.clear();
    const int rows = std::min(m_grid->rowCount(), MaxSheetRows);
    const int cols = m_grid->colCount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int id = m_grid->cell(c, r)->mergeId();
            if (id == 0)
                continue;
            // The area's first cell: no cell of the same id to its left or above.
            if ((c > 0 && m_grid->cell(c - 1, r)->mergeId() == id) || (r > 0 && m_grid->cell(c, r - 1)->mergeId() == id))
                continue;
            // The width is measured along the area's first row and the height along its first
            // column, so an area is taken to be a rectangle.
            int lastCol = c;
            while (lastCol + 1 < cols && m_grid->cell(lastCol + 1, r)->mergeId() == id)
                ++lastCol;
            int lastRow = r;
            while (lastRow + 1 < m_grid->rowCount() && m_grid->cell(c, lastRow + 1)->mergeId() == id)
                ++lastRow;
            // The search for the last row may pass the sheet's limit, so the end is cut to the
            // last row written. Areas of a single cell are listed too, because writePictures looks
            // them up, but the loop below does not merge them in the sheet.
            m_merges.append({id, c, lastCol, r, std::min(lastRow, rows - 1)});
        }
    }
    for (const CLVTXLSMerge& m : m_merges)
        if (m.firstCol != m.lastCol || m.firstRow != m.lastRow)
            LVTXLSBook::check(m_book, m_sheet->setMerge(m_offset + m.firstRow, m_offset + m.lastRow, m.firstCol, m.lastCol));
}

void CLVTXLSGrid::writePictures(const PictureSource& pictures)
{
    const int rows = std::min(m_grid->rowCount(), MaxSheetRows);
    for (int c = 0; c < m_grid->colCount(); ++c) {
        for (int r = 0; r < rows; ++r) {
            ILVTPrevCell2* cell = m_grid->cell(c, r);
            const int id = cell->mergeId();
            if (id != 0) {
                // Only the first cell of a merged area gets a picture; the others would put the
                // same area in the sheet again.
                const auto first = std::find_if(m_merges.cbegin(), m_merges.cend(),
                                                [id](const CLVTXLSMerge& m) { return m.mergeId == id; });
                if (first == m_merges.cend() || first->firstCol != c || first->firstRow != r)
                    continue;
            }
            if (cell->cellFormat()->getHandleSymbol() || cell->dataType() == PictureType)
                writePicture(c, r, pictures(c, r));
        }
    }
}

void CLVTXLSGrid::writePicture(int col, int row, const QImage& image)
{
    // A file of its own per picture: exports running side by side never share one.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/Symbol_XXXXXX.jpg"));
    // The tests run left to right, so a null image fails the check before any file is made.
    LVTXLSBook::check(m_book, !image.isNull() && file.open() && image.save(&file, "JPG"));
    // Closing writes out what is buffered before the book reads the file by name. The file itself
    // stays until the function ends.
    file.close();
    const int picture = m_book->addPicture(file.fileName().toStdWString().c_str());
    LVTXLSBook::check(m_book, picture >= 0);
    int rowFirst = -1, rowLast = -1, colFirst = -1, colLast = -1;
    m_sheet->getMerge(m_offset + row, col, &rowFirst, &rowLast, &colFirst, &colLast);
    // A rowFirst still at -1 means the cell is in no merged area, and the picture then hangs on
    // the cell itself.
    const int anchorRow = rowFirst == -1 ? m_offset + row : rowFirst;
    const int anchorCol = rowFirst == -1 ? col : colFirst;
    LVTXLSBook::check(m_book, m_sheet->setPicture(anchorRow, anchorCol, picture, 1.0, 1, 1));
    // writeCell gave this cell neither value nor format, so its frame is set here, with a format
    // made for each picture outside the cache.
    libxl::Format* framed = m_book->addFormat();
    framed->setBorderTop(libxl::BorderThin);
    framed->setBorderBottom(libxl::BorderThin);
    framed->setBorderLeft(libxl::BorderThin);
    framed->setBorderRight(libxl::BorderThin);
    LVTXLSBook::check(m_book, m_sheet->setCellFormat(m_offset + row, col, framed));
}
