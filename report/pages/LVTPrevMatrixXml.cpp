/*
 * Writes a grid to an XML element and rebuilds it from one. Sizes travel as comma-separated lists
 * in two attributes, and cells as child elements without coordinates, so a cell's place comes from
 * its order alone. Loading reads sizes, counts and cells, compares them with each other and with
 * the format pool, builds the new cells aside, and only then replaces the grid's state.
 */
#include <QStringList>

#include "LVTException.h"
#include "LVTPrevCellFormats.h"
#include "LVTPrevMatrix.h"
#include "LVTPrevMatrix_p.h"
#include "LVTXmlUtils.h"
#include "TBXUtils.h"

namespace {

QString joinSizes(const CLVTIntList& list)
{
    QStringList parts;
    parts.reserve(list.count());
    for (int i = 0; i < list.count(); ++i)
        parts << QString::number(list.value(i));
    return parts.join(QLatin1Char(','));
}

// Empty text has to return before the split: QString::split gives one empty piece for it, and a
// grid with no columns would then fail the count check. Empty pieces inside a list are kept, so
// "80,,60" gives three entries and later sizes stay with their columns.
std::vector<int> splitSizes(const QString& text)
{
    std::vector<int> sizes;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return sizes;
    for (const QString& piece : trimmed.split(QLatin1Char(',')))
        sizes.push_back(strToIntDef(piece.trimmed(), 0));
    return sizes;
}

void fillList(CLVTIntList& list, const std::vector<int>& sizes)
{
    list.clear();
    for (int size : sizes) {
        CLVTInt* record = list.createItem();
        record->value = size;
        list.append(record);
    }
}

[[noreturn]] void raiseBadFile()
{
    LVTException::raise(QStringLiteral("文件格式非法"), -1);
}

}

void CLVTPrevMatrix::saveToXML(QDomElement& e)
{
    writeIntAttribute(e, QStringLiteral("ColCount"), d->colCount, 0);
    writeIntAttribute(e, QStringLiteral("RowCount"), d->rowCount, 0);
    writeIntAttribute(e, QStringLiteral("FixedRows"), d->fixedRows, 0);
    writeIntAttribute(e, QStringLiteral("FixedCols"), d->fixedCols, 0);
    writeStrAttribute(e, QStringLiteral("ColWidths"), joinSizes(d->cols));
    writeStrAttribute(e, QStringLiteral("RowHeights"), joinSizes(d->rows));
    writeIntAttribute(e, QStringLiteral("Left"), d->left, 0);
    writeIntAttribute(e, QStringLiteral("Top"), d->top, 0);
    // The vector's row-major order is the file's order: with 3 columns, the fifth element is
    // column 1 of row 1, as 1 + 1 × 3 = 4.
    for (const auto& c : d->cells) {
        QDomElement child = addChildElement(e, QStringLiteral("Cell"));
        c->saveToXML(child);
    }
}

// Everything is checked before the grid changes, so a damaged file can never
// leave cells that the counts do not reach or formats outside the pool.
void CLVTPrevMatrix::loadFromXML(const QDomElement& e)
{
    const std::vector<int> widths = splitSizes(readStrAttribute(e, QStringLiteral("ColWidths")));
    const std::vector<int> heights = splitSizes(readStrAttribute(e, QStringLiteral("RowHeights")));
    const int colCount = readIntAttribute(e, QStringLiteral("ColCount"), 0);
    const int rowCount = readIntAttribute(e, QStringLiteral("RowCount"), 0);
    std::vector<QDomElement> cellElements;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        cellElements.push_back(c);
    // Three widths and two heights need exactly six child elements, whatever their tag names. The
    // product is taken in 64 bits because two large counts could overflow an int.
    if (colCount < 0 || rowCount < 0 || size_t(colCount) != widths.size() || size_t(rowCount) != heights.size()
        || qint64(colCount) * qint64(rowCount) != qint64(cellElements.size()))
        raiseBadFile();
    const int formatCount = d->formats->count();
    for (const QDomElement& c : cellElements) {
        // A negative index is checked as 0, and so is a missing one. Even a single cell therefore
        // needs a pool with at least one format, so the pool must be filled before the grid is
        // loaded.
        const int index = std::max(readIntAttribute(c, QStringLiteral("CellFormatIdx"), 0), 0);
        if (index >= formatCount)
            raiseBadFile();
    }

    // Cells are read aside: a picture that fails to decode leaves the grid whole.
    std::vector<std::unique_ptr<CLVTPrevCell>> cells;
    cells.reserve(cellElements.size());
    for (const QDomElement& c : cellElements) {
        cells.emplace_back(new CLVTPrevCell(this, nullptr));
        cells.back()->loadFromXML(c);
    }
    fillList(d->cols, widths);
    fillList(d->rows, heights);
    // The old cells move into the local vector and are destroyed on return, after the new counts
    // are in place.
    d->cells.swap(cells);
    d->colCount = colCount;
    d->rowCount = rowCount;
    d->fixedRows = readIntAttribute(e, QStringLiteral("FixedRows"), 0);
    d->fixedCols = readIntAttribute(e, QStringLiteral("FixedCols"), 0);
    d->left = readIntAttribute(e, QStringLiteral("Left"), 0);
    d->top = readIntAttribute(e, QStringLiteral("Top"), 0);
}
