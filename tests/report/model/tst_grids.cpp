/*
 * Exercises the grid of rows and columns and its view variant: sizing, range checks, merging,
 * moving, XML, and the repair of merged areas when rows or columns are deleted. Cell accessors
 * take the column first and then the row, both counted from 0. The view grid's cells also store
 * their own place, which has to follow each insertion, move or deletion. Helpers fill a grid, mark
 * a merged area by hand, and turn a grid into text so that two states can be compared.
 */
#include <gtest/gtest.h>

#include <QDomDocument>
#include <stdexcept>

#include "LVTCell.h"
#include "LVTCellRange.h"
#include "LVTCol.h"
#include "LVTConsts.h"
#include "LVTMatrix.h"
#include "LVTModelTestUtils.h"
#include "LVTRow.h"
#include "LVTViewCell.h"
#include "LVTViewMatrix.h"

namespace {

// A counted grid on the stack would be deleted twice; these hold one reference.
template <class Grid>
struct Held {
    Held() : grid(new Grid) { grid->AddRef(); }
    ~Held() { grid->Release(); }
    Grid* operator->() const { return grid; }
    Grid* grid;
};

// Every place of the view grid gets a cell that knows it.
void fill(CLVTViewMatrix* grid)
{
    // The grid needs its row and column counts before this call, since the loops take their limits
    // from it.
    for (int r = 0; r < grid->getRowCount(); ++r) {
        for (int c = 0; c < grid->getColCount(); ++c) {
            auto* cell = new CLVTViewCell;
            cell->setRow(r);
            cell->setCol(c);
            grid->setCell(c, r, cell);
        }
    }
}

// Marks an area by hand: only the top-left cell stays uncovered, and it alone receives the spans.
// Rows past the end of the grid are skipped, but columns are not checked, so col + colSpan must
// fit. The full rowSpan is stored even when rows were skipped.
void merge(CLVTViewMatrix* grid, int col, int row, int colSpan, int rowSpan)
{
    for (int r = row; r < row + rowSpan && r < grid->getRowCount(); ++r)
        for (int c = col; c < col + colSpan; ++c)
            grid->viewCell(c, r)->setCovered(r != row || c != col);
    grid->viewCell(col, row)->setColSpan(colSpan);
    grid->viewCell(col, row)->setRowSpan(rowSpan);
}

// Joins the saved XML with the spans of each existing cell, so that a change in either shows up in
// a comparison. Empty places add nothing to the span list.
QString snapshot(CLVTMatrix* grid)
{
    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("Grid"));
    grid->saveToXML(e);
    QString spans;
    for (int r = 0; r < grid->getRowCount(); ++r)
        for (int c = 0; c < grid->getColCount(); ++c)
            if (CLVTCell* cell = grid->cell(c, r))
                spans += QStringLiteral("%1,%2 ").arg(cell->getColSpan()).arg(cell->getRowSpan());
    doc.appendChild(e);
    return doc.toString() + spans;
}

}

TEST(LVTMatrix, SizesCellsAndChecks)
{
    Held<CLVTMatrix> grid;
    EXPECT_EQ(grid->cellFormatPool(), nullptr);
    // Rows inserted before there are columns hold no places; inserting the columns then widens the
    // existing rows. The new places stay null until a cell is set.
    grid->insertRows(0, 2);
    EXPECT_EQ(grid->row(0)->cells().count(), 0);
    grid->insertCols(0, 3);
    EXPECT_EQ(grid->row(1)->cells().count(), 3);
    EXPECT_EQ(grid->cell(2, 1), nullptr);

    grid->setColCount(3);
    EXPECT_EQ(grid->getColCount(), 3);
    grid->setColWidth(2, 55);
    grid->setColCount(2);
    EXPECT_EQ(grid->getColCount(), 2);
    EXPECT_EQ(lvtMessageOf([&] { grid->setColCount(-1); }), QStringLiteral("列大小必须非负数"));
    EXPECT_EQ(lvtMessageOf([&] { grid->setRowCount(-1); }), QStringLiteral("行大小必须非负数"));

    // With two rows and two columns, deleting nothing at the position just past the end is
    // accepted for columns but refused for rows.
    grid->deleteCols(2, 0);
    EXPECT_EQ(lvtMessageOf([&] { grid->deleteRows(2, 0); }), lvt::txtRowOutOfRange());
    EXPECT_EQ(lvtMessageOf([&] { grid->deleteRows(0, -1); }), lvt::txtRowOutOfRange());
    EXPECT_EQ(lvtMessageOf([&] { grid->insertCols(0, -2); }), lvt::txtColOutOfRange());
    EXPECT_EQ(lvtMessageOf([&] { grid->insertRows(3, 1); }), lvt::txtRowOutOfRange());
    EXPECT_EQ(lvtMessageOf([&] { grid->getColWidth(2); }), lvt::txtColOutOfRange());
    EXPECT_EQ(lvtMessageOf([&] { grid->cell(0, 2); }), lvt::txtRowOutOfRange());
    // A negative column ends in std::out_of_range, not in the message used for a row that is out
    // of range.
    EXPECT_THROW(grid->cell(-1, 0), std::out_of_range);

    auto* a = new CLVTCell;
    // With the row's list emptied, the cell set for column 1 lands at list index 0, so index and
    // column do not agree for a row that is too short.
    grid->row(0)->cells().clear();
    grid->setCell(1, 0, a);
    EXPECT_EQ(grid->row(0)->cells().indexOf(a), 0);
    auto* b = new CLVTCell;
    grid->setCell(0, 0, b);
    EXPECT_EQ(grid->cell(0, 0), b);
}

TEST(LVTMatrix, MergeAndMovesCheckFirst)
{
    Held<CLVTMatrix> grid;
    grid->setRowCount(4);
    grid->setColCount(5);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            grid->setCell(c, r, new CLVTCell);
    // The odd height marks this row, so that the move further down can be followed.
    grid->setRowHeight(1, 30);
    grid->mergeCells(1, 1, 3, 2);
    EXPECT_EQ(grid->cell(1, 1)->getColSpan(), 3);
    EXPECT_EQ(grid->cell(1, 1)->getRowSpan(), 2);
    // Cells inside the area keep a span of 1; only the top-left one changes.
    EXPECT_EQ(grid->cell(2, 1)->getColSpan(), 1);

    const QString before = snapshot(grid.grid);
    // The whole area is checked before anything is changed. Starting at 1, a column span of 5
    // would end at column 5 where 4 is the last, and a row span of 4 would end at row 4 where 3 is
    // the last.
    EXPECT_EQ(lvtMessageOf([&] { grid->mergeCells(1, 1, 5, 2); }), lvt::txtColOutOfRange());
    EXPECT_EQ(lvtMessageOf([&] { grid->mergeCells(1, 1, 3, 4); }), lvt::txtRowOutOfRange());
    EXPECT_EQ(lvtMessageOf([&] { grid->unmergeCells(0, 0, 3, 9); }), lvt::txtRowOutOfRange());
    EXPECT_EQ(lvtMessageOf([&] { grid->moveRow(0, 4); }), lvt::txtRowOutOfRange());
    EXPECT_EQ(lvtMessageOf([&] { grid->moveCol(-1, 2); }), lvt::txtColOutOfRange());
    EXPECT_EQ(snapshot(grid.grid), before);

    // Places without a cell are skipped.
    grid->setCell(2, 2, nullptr);
    grid->unmergeCells(1, 1, 3, 2);
    EXPECT_EQ(grid->cell(1, 1)->getColSpan(), 1);
    // This area would reach row 4, past the last row, yet the call is not refused: its top-left
    // place is empty.
    grid->mergeCells(2, 2, 3, 3);

    CLVTRow* moved = grid->row(1);
    // The row object itself moves, taking its cells and height along. The second argument is the
    // index the row has afterwards.
    grid->moveRow(1, 3);
    EXPECT_EQ(grid->row(3), moved);
    EXPECT_EQ(grid->getRowHeight(3), 30);
    CLVTCell* c0 = grid->cell(0, 0);
    grid->moveCol(0, 4);
    EXPECT_EQ(grid->cell(4, 0), c0);
}

TEST(LVTMatrix, Xml)
{
    Held<CLVTMatrix> grid;
    grid->setRowCount(3);
    grid->setColCount(2);
    QDomDocument doc;
    QDomElement plain = doc.createElement(QStringLiteral("Grid"));
    grid->saveToXML(plain);
    // Only two attributes and no children are written while all heights and widths are at their
    // defaults.
    EXPECT_EQ(plain.attributes().count(), 2);
    EXPECT_FALSE(plain.hasChildNodes());

    grid->setRowHeight(0, 30);
    grid->setRowHeight(2, 40);
    grid->setColWidth(1, 7);
    QDomElement e = doc.createElement(QStringLiteral("Grid"));
    grid->saveToXML(e);
    const QDomElement rows = e.firstChildElement(QStringLiteral("Rows"));
    // Row 1 has the default height and is left out. Row 0 goes without an ID, so a missing ID
    // stands for 0, while row 2 needs its ID because of the gap.
    ASSERT_EQ(rows.childNodes().count(), 2);
    EXPECT_FALSE(rows.firstChildElement().hasAttribute(QStringLiteral("ID")));
    EXPECT_EQ(rows.firstChildElement().attribute(QStringLiteral("Height")), QStringLiteral("30"));
    EXPECT_EQ(rows.lastChildElement().attribute(QStringLiteral("ID")), QStringLiteral("2"));

    // Children of "Rows" load by their "ID" whatever their name.
    QDomElement renamed = e.cloneNode().toElement();
    renamed.firstChildElement(QStringLiteral("Rows")).lastChildElement().setTagName(QStringLiteral("Line"));
    Held<CLVTMatrix> back;
    back->loadFromXML(renamed);
    EXPECT_EQ(back->getRowHeight(2), 40);
    EXPECT_EQ(back->getColWidth(1), 7);
    EXPECT_EQ(snapshot(back.grid), snapshot(grid.grid));

    QDomElement badId = e.cloneNode().toElement();
    // Only rows 0 to 2 exist in this XML, so an ID of 9 makes loading fail instead of adding rows.
    badId.firstChildElement(QStringLiteral("Rows")).firstChildElement().setAttribute(QStringLiteral("ID"), 9);
    EXPECT_EQ(lvtMessageOf([&] { back->loadFromXML(badId); }), lvt::txtRowOutOfRange());
}

TEST(LVTViewMatrix, SpanRepairOnRowDeletion)
{
    struct Case {
        // row and count say what to delete; col and atRow say where the top-left cell is expected
        // afterwards, followed by its spans.
        int row;
        int count;
        int col;
        int atRow;
        int colSpan;
        int rowSpan;
    };
    // An area over columns 2-4 and rows 3-5 of a 7 x 7 grid.
    const Case cases[] = {
        {4, 1, 2, 3, 3, 2},
        {3, 1, 2, 3, 3, 2},
        {3, 2, 2, 3, 3, 1},
        {5, 1, 2, 3, 3, 2},
        {0, 1, 2, 2, 3, 3},
    };
    // Deleting rows 3 and 4 removes the top-left cell, so the cell from row 5 moves up to row 3
    // and heads the area with a row span of 3 - 2 = 1. Deleting row 0 lies above the area, which
    // moves up to row 2 with its spans unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row * 10 + c.count);
        Held<CLVTViewMatrix> grid;
        grid->setColCount(7);
        grid->setRowCount(7);
        fill(grid.grid);
        merge(grid.grid, 2, 3, 3, 3);
        grid->deleteRows(c.row, c.count);
        CLVTViewCell* top = grid->viewCell(c.col, c.atRow);
        EXPECT_FALSE(top->isCovered());
        EXPECT_EQ(top->getColSpan(), c.colSpan);
        EXPECT_EQ(top->getRowSpan(), c.rowSpan);
        EXPECT_EQ(top->getRow(), c.atRow);
        // The far corner, column 4 in the area's last row, must still lead to the new top-left
        // cell.
        EXPECT_EQ(grid->mergedCellAt(4, c.atRow + c.rowSpan - 1), top);
    }
}

TEST(LVTViewMatrix, SpanRepairAtTheEdgeAndOnColumns)
{
    // An area whose span reaches past the grid: its top-left on the last row.
    Held<CLVTViewMatrix> grid;
    grid->setColCount(4);
    grid->setRowCount(4);
    fill(grid.grid);
    merge(grid.grid, 1, 3, 2, 1);
    // Spans are set by hand to run past the last row. Deleting row 3 leaves no row below to take
    // the area over, and the span of 5 on row 2 stays as it is.
    grid->viewCell(1, 3)->setRowSpan(3);
    grid->viewCell(2, 2)->setRowSpan(5);
    grid->deleteRow(3);
    EXPECT_EQ(grid->getRowCount(), 3);
    EXPECT_EQ(grid->viewCell(2, 2)->getRowSpan(), 5);
    grid->deleteRow(2);
    EXPECT_EQ(grid->getRowCount(), 2);

    // A place with no cell under a deleted top-left: the area loses the line only.
    Held<CLVTViewMatrix> holes;
    holes->setColCount(5);
    holes->setRowCount(4);
    fill(holes.grid);
    merge(holes.grid, 1, 1, 2, 2);
    holes->setCell(1, 2, nullptr);
    holes->deleteRow(1);
    // The empty place moves up from row 2 to row 1 and stays empty; no cell is created to head the
    // area.
    EXPECT_EQ(holes->cell(1, 1), nullptr);

    Held<CLVTViewMatrix> cols;
    cols->setColCount(8);
    cols->setRowCount(3);
    fill(cols.grid);
    merge(cols.grid, 2, 1, 4, 2);
    // The area covers columns 2 to 5. Losing columns 3 and 4 cuts its span from 4 to 2; losing
    // column 2 afterwards makes the next cell the top-left one, with a column span of 1 and the
    // row span taken over.
    cols->deleteCols(3, 2);
    EXPECT_EQ(cols->viewCell(2, 1)->getColSpan(), 2);
    EXPECT_EQ(cols->viewCell(2, 1)->getRowSpan(), 2);
    cols->deleteCol(2);
    CLVTViewCell* heir = cols->viewCell(2, 1);
    EXPECT_FALSE(heir->isCovered());
    EXPECT_EQ(heir->getColSpan(), 1);
    EXPECT_EQ(heir->getRowSpan(), 2);
    EXPECT_EQ(heir->getCol(), 2);
    // Column 0 is named 0 and column 1 is named A, so column 2 gives B; the row number follows,
    // counted from 0.
    EXPECT_EQ(heir->getCellName(), QStringLiteral("B1"));
}

TEST(LVTViewMatrix, PlacesMovesAndLookups)
{
    Held<CLVTViewMatrix> grid;
    grid->setColCount(5);
    grid->setRowCount(7);
    fill(grid.grid);
    merge(grid.grid, 1, 1, 2, 2);
    CLVTViewCell* top = grid->viewCell(1, 1);
    EXPECT_EQ(grid->mergedCellAt(2, 2), top);
    EXPECT_EQ(grid->mergedCellAt(1, 1), top);
    EXPECT_EQ(grid->mergedCellAt(3, 3), grid->viewCell(3, 3));
    grid->setCell(4, 4, nullptr);
    EXPECT_EQ(grid->mergedCellAt(4, 4), nullptr);

    // The new column falls inside the merged area. Cells to its right must learn their new column,
    // and the place emptied at column 4 is now at column 5, hence the null test in the loop.
    grid->insertCols(2, 1);
    for (int r = 0; r < 7; ++r)
        for (int c = 3; c < 6; ++c)
            if (CLVTViewCell* v = grid->viewCell(c, r))
                EXPECT_EQ(v->getCol(), c);
    CLVTViewCell* five = grid->viewCell(0, 5);
    // Rows 1 to 4 each move down by one to make room, and their cells must be renumbered along
    // with the moved one.
    grid->moveRow(5, 1);
    EXPECT_EQ(five->getRow(), 1);
    for (int r = 1; r < 7; ++r)
        EXPECT_EQ(grid->viewCell(0, r)->getRow(), r);

    // The first character names the column, in either case, and the rest is the row. Address 01 is
    // therefore column 0, row 1, where the moved cell now stands.
    EXPECT_EQ(grid->cellByAddress(QStringLiteral("01")), five);
    EXPECT_EQ(grid->cellByAddress(QStringLiteral("a2")), grid->viewCell(1, 2));
    EXPECT_EQ(grid->cellByAddress(QStringLiteral("02")), grid->viewCell(0, 2));
    // Three different outcomes: a malformed address and a row out of range both raise an error,
    // but a column out of range only gives null.
    EXPECT_EQ(lvtMessageOf([&] { grid->cellByAddress(QStringLiteral("1A")); }), QStringLiteral("非法单元格表达式"));
    EXPECT_EQ(lvtMessageOf([&] { grid->cellByAddress(QStringLiteral("A9")); }), lvt::txtRowOutOfRange());
    EXPECT_EQ(grid->cellByAddress(QStringLiteral("Z1")), nullptr);

    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("Grid"));
    // A fixed row count of 0 does not get through XML: no attribute is written for it, and a 0 put
    // in by hand loads as 1.
    grid->setFixedRowCount(0);
    grid->setFixedColCount(2);
    grid->saveToXML(e);
    EXPECT_FALSE(e.hasAttribute(QStringLiteral("FixedRowCount")));
    EXPECT_EQ(e.attribute(QStringLiteral("FixedColCount")), QStringLiteral("2"));
    e.setAttribute(QStringLiteral("FixedRowCount"), 0);
    Held<CLVTViewMatrix> back;
    back->loadFromXML(e);
    EXPECT_EQ(back->getFixedRowCount(), 1);
    EXPECT_EQ(back->getFixedColCount(), 2);

    // Unlike the cell accessors, a range takes the row first: top, left, bottom, right. The union
    // covers rows 1 to 4 and columns 2 to 7, which makes 4 rows and 6 columns.
    CLVTCellRange range(3, 2, 4, 5);
    range.unite(CLVTCellRange(1, 3, 2, 7));
    EXPECT_EQ(range.rowCount(), 4);
    EXPECT_EQ(range.colCount(), 6);
}

TEST(LVTViewCell, MasterChainsEndWhereTheyCircle)
{
    CLVTViewCell a, b, c, d;
    b.setLeftMaster(&a);
    c.setLeftMaster(&b);
    // The question is answered by walking from the argument along its masters, here c, b, a. A
    // cell counts as its own master.
    EXPECT_TRUE(a.isLeftMasterOf(&c));
    EXPECT_TRUE(c.isLeftMasterOf(&c));
    EXPECT_FALSE(c.isLeftMasterOf(&a));
    // A circle: a -> c -> b -> a; d is on none of it.
    a.setLeftMaster(&c);
    // The walk from a returns to a without meeting d, and has to end with false instead of going
    // round for ever.
    EXPECT_FALSE(d.isLeftMasterOf(&a));
    EXPECT_TRUE(b.isLeftMasterOf(&a));
    // The shortest circle is a cell that is its own master.
    a.setTopMaster(&a);
    EXPECT_FALSE(d.isTopMasterOf(&a));
    EXPECT_TRUE(a.isTopMasterOf(&a));
}
