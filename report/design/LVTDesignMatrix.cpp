/*
 * Builds and edits a grid of design cells on top of the view matrix. Structural edits wrap the
 * base operation with work before or after it: rewriting expression texts, dropping links to
 * masters about to go, or growing merged areas. Master links are also kept as names, and both
 * loading and the reset before a run turn those names back into cell pointers by address. Covered
 * flags and merged-cell pointers follow from the spans of an area's first cell, so applyMerge can
 * rebuild them after a load or a bulk delete.
 */
#include "LVTDesignMatrix.h"

#include <QDomElement>
#include <QSet>

#include "LVTCellAddress.h"
#include "LVTDesignCell.h"
#include "LVTDesignCellExprTexts.h"
#include "LVTDesignCol.h"
#include "LVTDesignRow.h"
#include "LVTException.h"
#include "LVTExprParser.h"
#include "LVTQueryFace.h"
#include "LVTXmlUtils.h"
#include "LVTConsts.h"

CLVTDesignMatrix::CLVTDesignMatrix()
    : m_parser(new CLVTExprParser)
{
    // The size is set in this constructor because virtual calls made while a base constructor runs
    // would not reach createCell, createRow and createCol of this class.
    setRowCount(5);
    setColCount(5);
}

// Defined here, where CLVTExprParser is a complete type; the header only forward-declares it, and
// destroying m_parser has to release one.
CLVTDesignMatrix::~CLVTDesignMatrix() = default;

HRESULT CLVTDesignMatrix::queryInterface(REFIID iid, void** out)
{
    // Both interface ids get the same ILVTDesignMatrix2 pointer. The cast matters: with two bases,
    // that subobject need not share the address of the view matrix part.
    if (lvtQueryFace(iid, IID_ILVTDesignMatrix, static_cast<ILVTDesignMatrix2*>(this), out)
        || lvtQueryFace(iid, IID_ILVTDesignMatrix2, static_cast<ILVTDesignMatrix2*>(this), out))
        return S_OK;
    return CLVTViewMatrix::queryInterface(iid, out);
}

CLVTCell* CLVTDesignMatrix::createCell(CLVTCellFormat* format, CLVTCellOption* option)
{
    auto* cell = new CLVTDesignCell(format, option);
    // The owner is set before the cell is handed out, since a later span change on the cell makes
    // its owning grid re-apply the merge.
    cell->setOwner(this);
    return cell;
}

CLVTRow* CLVTDesignMatrix::createRow() { return new CLVTDesignRow; }
CLVTCol* CLVTDesignMatrix::createCol() { return new CLVTDesignCol; }

CLVTDesignCell* CLVTDesignMatrix::designCell(int32_t col, int32_t row) const
{
    // Null when the place holds no cell or one that is not a design cell, so callers test the
    // result.
    return dynamic_cast<CLVTDesignCell*>(cell(col, row));
}

CLVTDesignCell* CLVTDesignMatrix::designCellByAddress(const QString& address) const
{
    return dynamic_cast<CLVTDesignCell*>(cellByAddress(address));
}

CLVTDesignRow* CLVTDesignMatrix::designRow(int32_t index) const { return dynamic_cast<CLVTDesignRow*>(row(index)); }
CLVTDesignCol* CLVTDesignMatrix::designCol(int32_t index) const { return dynamic_cast<CLVTDesignCol*>(col(index)); }

QList<CLVTDesignCell*> CLVTDesignMatrix::designCells() const
{
    QList<CLVTDesignCell*> cells;
    // The count getters are not const, hence the cast; nothing is changed through it.
    const int32_t rows = const_cast<CLVTDesignMatrix*>(this)->getRowCount();
    const int32_t cols = const_cast<CLVTDesignMatrix*>(this)->getColCount();
    // Row by row, left to right, skipping places without a design cell. applyAllMerges relies on
    // this order: the top left cell of an area comes before the cells it covers.
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c)
            if (CLVTDesignCell* cell = designCell(c, r))
                cells.append(cell);
    return cells;
}

void CLVTDesignMatrix::deleteCol(int32_t col)
{
    // Runs while the column is still there, so the texts are written with its cells counted among
    // the live ones. After the base call those cells would be missing from the set.
    refreshDesignCellExprTexts(this);
    CLVTViewMatrix::deleteCol(col);
}

void CLVTDesignMatrix::deleteRow(int32_t row)
{
    refreshDesignCellExprTexts(this);
    CLVTViewMatrix::deleteRow(row);
}

void CLVTDesignMatrix::insertCol(int32_t col)
{
    CLVTViewMatrix::insertCol(col);
    // Runs after the insertion, so cells that were shifted are written under their new names.
    refreshDesignCellExprTexts(this);
}

void CLVTDesignMatrix::insertRow(int32_t row)
{
    CLVTViewMatrix::insertRow(row);
    refreshDesignCellExprTexts(this);
}

void CLVTDesignMatrix::moveRow(int32_t from, int32_t to)
{
    CLVTViewMatrix::moveRow(from, to);
    // As with an insertion, the names are right only once the rows stand in their new order.
    refreshDesignCellExprTexts(this);
}

void CLVTDesignMatrix::moveCol(int32_t from, int32_t to)
{
    CLVTViewMatrix::moveCol(from, to);
    refreshDesignCellExprTexts(this);
}

void CLVTDesignMatrix::cleanUpMasters(int32_t first, int32_t count, bool rows)
{
    auto deleted = [first, count](int32_t line) { return line >= first && line < first + count; };
    auto lineOf = [rows](CLVTViewCell* cell) { return rows ? cell->getRow() : cell->getCol(); };
    // First pass: deleted cells leave the slave lists of their masters, so a surviving master
    // keeps no pointer to a cell that is going away.
    for (CLVTDesignCell* cell : designCells()) {
        if (!deleted(lineOf(cell)))
            continue;
        if (CLVTDesignCell* master = cell->leftMasterCell())
            master->getLeftSlaves()->removeAll(cell);
        if (CLVTDesignCell* master = cell->topMasterCell())
            master->getTopSlaves()->removeAll(cell);
    }
    // An empty name, or one that does not parse as an address, never counts as deleted and is left
    // as it is.
    auto namesDeleted = [&](const QString& name) {
        int32_t row = 0;
        int32_t col = 0;
        return !name.isEmpty() && parseCellAddress(name, row, col) && deleted(rows ? row : col);
    };
    for (CLVTDesignCell* cell : designCells()) {
        // Stored directly: a cleared name never names the cell itself.
        if (namesDeleted(cell->getLeftMasterName()))
            cell->setLeftMasterName(QString());
        if (namesDeleted(cell->getTopMasterName()))
            cell->setTopMasterName(QString());
        // The pointer is tested apart from the name, since a link can point into the deleted range
        // when the stored name does not.
        if (cell->leftMasterCell() && deleted(lineOf(cell->leftMasterCell())))
            cell->setLeftMasterCell(nullptr);
        if (cell->topMasterCell() && deleted(lineOf(cell->topMasterCell())))
            cell->setTopMasterCell(nullptr);
    }
}

void CLVTDesignMatrix::deleteCols(int32_t col, int32_t count)
{
    // The checks come first so that they precede any change to the master links.
    checkDeleteCols(col, count);
    cleanUpMasters(col, count, false);
    CLVTViewMatrix::deleteCols(col, count);
    // The spans are laid out again on the new numbering, as the deletion may have moved areas and
    // the places they cover.
    applyAllMerges();
}

void CLVTDesignMatrix::deleteRows(int32_t row, int32_t count)
{
    checkDeleteRows(row, count);
    cleanUpMasters(row, count, true);
    CLVTViewMatrix::deleteRows(row, count);
    applyAllMerges();
}

// Inserting inside a merged area widens it; inserting at its first column only shifts it. An area
// over columns 1 to 3 grows from span 3 to 5 when two columns go in at 2, but with col equal to 1
// the test getCol() < col fails and the span stays 3.
void CLVTDesignMatrix::insertCols(int32_t col, int32_t count)
{
    // Collected before the insertion, while col still refers to the old columns.
    QList<CLVTViewCell*> grown;
    if (col > 0 && col < getColCount() && getRowCount() >= 2) {
        for (int32_t r = 1; r < getRowCount(); ++r) {
            CLVTViewCell* own = viewCell(col, r);
            CLVTViewCell* area = mergedCellAt(col, r);
            // An area several rows high is met once per row; the contains test keeps it from
            // growing by count more than once.
            if ((!own || own->isCovered()) && area && area->getColSpan() > 1 && area->getCol() < col
                && !grown.contains(area))
                grown.append(area);
        }
    }
    CLVTViewMatrix::insertCols(col, count);
    // setColSpan also makes the grid re-apply the merge, so the new columns become covered.
    for (CLVTViewCell* area : grown)
        area->setColSpan(area->getColSpan() + count);
}

// The same for rows: an area over rows 1 to 3 becomes 4 rows high when one row is inserted at 2 or
// 3, and only moves down when it is inserted at 1.
void CLVTDesignMatrix::insertRows(int32_t row, int32_t count)
{
    QList<CLVTViewCell*> grown;
    if (row > 0 && row < getRowCount() && getColCount() >= 2) {
        for (int32_t c = 1; c < getColCount(); ++c) {
            CLVTViewCell* own = viewCell(c, row);
            CLVTViewCell* area = mergedCellAt(c, row);
            if ((!own || own->isCovered()) && area && area->getRowSpan() > 1 && area->getRow() < row
                && !grown.contains(area))
                grown.append(area);
        }
    }
    CLVTViewMatrix::insertRows(row, count);
    for (CLVTViewCell* area : grown)
        area->setRowSpan(area->getRowSpan() + count);
}

void CLVTDesignMatrix::mergeCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2)
{
    // The base merge goes first because the loop asks mergedCellAt for the area it has just
    // formed.
    CLVTViewMatrix::mergeCells(col1, row1, col2, row2);
    for (int32_t r = row1; r <= row2; ++r) {
        for (int32_t c = col1; c <= col2; ++c) {
            CLVTDesignCell* place = designCell(c, r);
            // The first corner carries the area and must not be marked as covered by itself.
            if (!place || (r == row1 && c == col1))
                continue;
            place->setCovered(true);
            place->setMergedCell(dynamic_cast<CLVTDesignCell*>(mergedCellAt(c, r)));
        }
    }
}

void CLVTDesignMatrix::unmergeCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2)
{
    // All four bounds are checked before the first covered flag is touched.
    checkRow(row1);
    checkRow(row2);
    checkCol(col1);
    checkCol(col2);
    for (int32_t r = row1; r <= row2; ++r)
        for (int32_t c = col1; c <= col2; ++c)
            if (CLVTDesignCell* place = designCell(c, r))
                place->setCovered(false);
    CLVTViewMatrix::unmergeCells(col1, row1, col2, row2);
}

ILVTDesignCell2* CLVTDesignMatrix::getCell(int32_t col, int32_t row) { return designCell(col, row); }
ILVTDesignCell2* CLVTDesignMatrix::getCellByName(const QString& address) { return designCellByAddress(address); }
bool CLVTDesignMatrix::getColPageTotal(int32_t col) { return designCol(col)->pageTotal(); }

ILVTExprParser2* CLVTDesignMatrix::getExprParser()
{
    return lvtShared<ILVTExprParser2>(m_parser.get());
}

ILVTDesignCell2* CLVTDesignMatrix::getMergedCell(int32_t col, int32_t row)
{
    // The cast turns a missing area into a null result.
    return dynamic_cast<CLVTDesignCell*>(mergedCellAt(col, row));
}

QString CLVTDesignMatrix::getRowLevel(int32_t row) { return designRow(row)->levelParser()->text(); }
QString CLVTDesignMatrix::getRowExpanded(int32_t row) { return designRow(row)->expandedParser()->text(); }
int32_t CLVTDesignMatrix::getRowType(int32_t row) { return designRow(row)->rowType(); }

void CLVTDesignMatrix::setCell(int32_t col, int32_t row, ILVTDesignCell2* cell)
{
    // A cell that is not a CLVTDesignCell becomes null here, and that null is what gets stored.
    // For a real one, owner, column and row are set afterwards so that its name and span handling
    // refer to this place.
    auto* own = dynamic_cast<CLVTDesignCell*>(cell);
    CLVTMatrix::setCell(col, row, own);
    if (own) {
        own->setOwner(this);
        own->setCol(col);
        own->setRow(row);
    }
}

void CLVTDesignMatrix::setColPageTotal(int32_t col, bool flag) { designCol(col)->setPageTotal(flag); }
void CLVTDesignMatrix::setRowLevel(int32_t row, const QString& text) { designRow(row)->levelParser()->setText(text); }
void CLVTDesignMatrix::setRowExpanded(int32_t row, const QString& text) { designRow(row)->expandedParser()->setText(text); }
void CLVTDesignMatrix::setRowType(int32_t row, int32_t value) { designRow(row)->setRowType(value); }

QList<int32_t>* CLVTDesignMatrix::getRowGroupRows(int32_t row)
{
    // A new list on each call, not kept by the grid, so the caller has to delete it. Entry i
    // belongs to group i of the row; -1 marks a group that is empty or does not start with a view
    // cell, which keeps the positions aligned.
    auto* rows = new QList<int32_t>;
    for (const CLVTCellList& group : designRow(row)->rowGroups()) {
        auto* first = group.isEmpty() ? nullptr : dynamic_cast<CLVTViewCell*>(group.first());
        rows->append(first ? first->getRow() : -1);
    }
    return rows;
}

void CLVTDesignMatrix::applyMerge(CLVTDesignCell* cell)
{
    if (!cell)
        return;
    const int32_t rows = getRowCount();
    const int32_t cols = getColCount();
    // The area is clipped to the grid: a cell in row 3 with a row span of 4 reaches only rows 3
    // and 4 of a 5-row grid.
    for (int32_t r = cell->getRow(); r < cell->getRow() + cell->getRowSpan() && r < rows; ++r) {
        for (int32_t c = cell->getCol(); c < cell->getCol() + cell->getColSpan() && c < cols; ++c) {
            // A cell with a negative position can still reach real places through its span, so
            // single places are skipped and the loop goes on.
            if (r < 0 || c < 0)
                continue;
            CLVTDesignCell* place = designCell(c, r);
            if (!place)
                continue;
            if (place == cell) {
                place->setCovered(false);
                place->setMergedCell(nullptr);
            } else {
                place->setCovered(true);
                place->setMergedCell(cell);
            }
        }
    }
}

void CLVTDesignMatrix::applyAllMerges()
{
    for (CLVTDesignCell* cell : designCells())
        if (!cell->isCovered())
            applyMerge(cell);
}

// An explicit master wins. Otherwise the search steps to the area on the left and takes it if its
// extend type in force is 2 and the cell is not itself that area's left master; if not, it goes on
// from that area, whose own explicit master then counts. In column 0, or with no neighbour, the
// answer is cell (0, 0), which can be the very cell asked about.
CLVTDesignCell* CLVTDesignMatrix::actualLeftMaster(CLVTDesignCell* cell) const
{
    if (CLVTDesignCell* master = cell->leftMasterCell())
        return master;
    if (cell->getCol() == 0)
        return designCell(0, 0);
    auto* n = dynamic_cast<CLVTDesignCell*>(mergedCellAt(cell->getCol() - 1, cell->getRow()));
    if (!n)
        return designCell(0, 0);
    if (n->getActualExtendType() == 2 && !cell->isLeftMasterOf(n))
        return n;
    // Without this test a neighbour lookup that gives back the cell itself would recurse without
    // end.
    if (n == cell)
        raiseLVTException(lvt::txtCellLeftMasterCircular(), cell->getCellName());
    return actualLeftMaster(n);
}

// The mirror of actualLeftMaster: it steps up by rows, looks for extend type 3 instead of 2 and
// also ends at cell (0, 0).
CLVTDesignCell* CLVTDesignMatrix::actualTopMaster(CLVTDesignCell* cell) const
{
    if (CLVTDesignCell* master = cell->topMasterCell())
        return master;
    if (cell->getRow() == 0)
        return designCell(0, 0);
    auto* n = dynamic_cast<CLVTDesignCell*>(mergedCellAt(cell->getCol(), cell->getRow() - 1));
    if (!n)
        return designCell(0, 0);
    if (n->getActualExtendType() == 3 && !cell->isTopMasterOf(n))
        return n;
    if (n == cell)
        raiseLVTException(lvt::txtCellTopMasterCircular(), cell->getCellName());
    return actualTopMaster(n);
}

void CLVTDesignMatrix::resetForTranslation()
{
    const QList<CLVTDesignCell*> cells = designCells();
    // Every slave list is emptied before any master is set again, so a master
    // that comes later in the walk keeps the slaves found before it.
    for (CLVTDesignCell* cell : cells) {
        cell->setCompiled(false);
        // Result and extend types start again from the declared ones, so nothing worked out in an
        // earlier run carries over.
        cell->setResultDataType(cell->getDataType());
        cell->setActualExtendType(cell->getExtendType());
        cell->getLeftSlaves()->clear();
        cell->getTopSlaves()->clear();
        cell->dependents().clear();
    }
    for (CLVTDesignCell* cell : cells) {
        const QString left = cell->getLeftMasterName();
        if (left.isEmpty())
            cell->CLVTViewCell::setLeftMaster(nullptr);
        else
            cell->setLeftMasterCell(designCellByAddress(left));
        const QString top = cell->getTopMasterName();
        if (top.isEmpty())
            cell->CLVTViewCell::setTopMaster(nullptr);
        else
            cell->setTopMasterCell(designCellByAddress(top));
    }
}

void CLVTDesignMatrix::findCellsUsing(const QString& text, QList<CLVTDesignCell*>& list) const
{
    // A plain, case-sensitive substring search: "A1" is also found in "A10". The else keeps a cell
    // that matches in both texts from being added twice, and list is added to, not cleared.
    for (CLVTDesignCell* cell : designCells()) {
        if (cell->getValueExpr().contains(text))
            list.append(cell);
        else if (cell->getDisplayExpr().contains(text) && !list.contains(cell))
            list.append(cell);
    }
}

void CLVTDesignMatrix::saveToXML(QDomElement& element)
{
    CLVTViewMatrix::saveToXML(element);
    QDomElement cells = addChildElement(element, QStringLiteral("Cells"));
    for (int32_t r = 0; r < getRowCount(); ++r) {
        for (int32_t c = 0; c < getColCount(); ++c) {
            CLVTDesignCell* cell = designCell(c, r);
            if (!cell)
                continue;
            QDomElement item = addChildElement(cells, QStringLiteral("Cell"));
            writeIntAttribute(item, QStringLiteral("Row"), r, 0);
            writeIntAttribute(item, QStringLiteral("Col"), c, 0);
            cell->saveToXML(item);
        }
    }
    // A grid without design cells leaves no empty Cells element behind.
    if (!cells.hasChildNodes())
        element.removeChild(cells);
}

void CLVTDesignMatrix::loadFromXML(const QDomElement& element)
{
    // The base part is loaded first, since the range test below depends on the row and column
    // counts.
    CLVTViewMatrix::loadFromXML(element);
    const QDomElement cells = findChildElement(element, QStringLiteral("Cells"));
    for (QDomElement e = cells.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const int32_t r = readIntAttribute(e, QStringLiteral("Row"), 0);
        const int32_t c = readIntAttribute(e, QStringLiteral("Col"), 0);
        // An entry outside the grid is skipped and the rest still load.
        if (r < 0 || r >= getRowCount() || c < 0 || c >= getColCount())
            continue;
        if (CLVTDesignCell* cell = designCell(c, r))
            cell->loadFromXML(e);
    }
    // Masters are looked up only after every cell is loaded, as a name may refer to a cell that
    // comes later in the file.
    for (CLVTDesignCell* cell : designCells()) {
        if (!cell->getLeftMasterName().isEmpty())
            cell->setLeftMasterCell(designCellByAddress(cell->getLeftMasterName()));
        if (!cell->getTopMasterName().isEmpty())
            cell->setTopMasterCell(designCellByAddress(cell->getTopMasterName()));
    }
    // Last, because it needs the spans the cells have just loaded.
    applyAllMerges();
}
