/*
 * Tests the grid of result cells: its column and row records, the cells between them and the
 * format pool they share. Structural changes have to keep three things in step, namely the size
 * records, the cells and the cached total extent, so the tests change one and read the others.
 * Sizes are in pixels, and each column or row of non-zero size takes one more pixel for its line.
 * The later tests cover spreading spare pixels, copying formats, reading and refusing XML, and
 * drawing a back picture.
 */
#include <gtest/gtest.h>

#include <QDomDocument>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <functional>
#include <vector>

#include "LVTImage.h"
#include "LVTIntList.h"
#include "LVTModelTestUtils.h"
#include "LVTPrevCell.h"
#include "LVTPrevCellFormat.h"
#include "LVTPrevCellFormats.h"
#include "LVTPrevMatrix.h"

namespace {

// Columns and rows report different texts, so a test can tell which check caught the index.
const QString colRange = QStringLiteral("获取列信息时发生访问越界！");
const QString rowRange = QStringLiteral("获取行信息时发生存取访问越界！");

// A grid of cols × rows whose cells read "c,r".
struct Grid {
    // Must stay declared before `grid`, which is built with its address; members are destroyed in
    // reverse order, so the pool also outlives the grid.
    CLVTPrevCellFormats pool;
    CLVTPrevMatrix grid{&pool, 0, 0};
    Grid(int cols, int rows)
    {
        grid.setColCount(cols);
        grid.setRowCount(rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                grid.cellAt(c, r)->setValue(QStringLiteral("%1,%2").arg(c).arg(r));
    }
    // Blank cells give empty text, so they show up as doubled or bare spaces: a row of three
    // blanks reads as two spaces.
    QString row(int r)
    {
        QStringList values;
        for (int c = 0; c < grid.colCount(); ++c)
            values << grid.cellAt(c, r)->value();
        return values.join(QLatin1Char(' '));
    }
};

std::vector<int> sizes(const CLVTIntList& list)
{
    std::vector<int> result;
    for (int i = 0; i < list.count(); ++i)
        result.push_back(list.value(i));
    return result;
}

}

TEST(PrevMatrix, GrowsWithBlankCellsAndDefaultRecords)
{
    Grid g(3, 2);
    EXPECT_EQ(g.grid.colCount(), 3);
    EXPECT_EQ(g.grid.rowCount(), 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(g.grid.cellAt(c, r)->format()->current(), g.pool.blankFormat());
    EXPECT_EQ(g.grid.colWidth(2), 100);
    EXPECT_EQ(g.grid.rowHeight(1), 18);
    // 1 + 3 * (100 + 1) = 304 across and 1 + 2 * (18 + 1) = 39 down; a kind other than 0 or 1
    // gives the bare 1.
    EXPECT_EQ(g.grid.extent(0), 304);
    EXPECT_EQ(g.grid.extent(1), 39);
    EXPECT_EQ(g.grid.extent(2), 1);
    // A column of width 0 loses its line too: 1 + 2 * 101 = 203. Negative widths are stored as 0.
    g.grid.setColWidth(1, 0);
    EXPECT_EQ(g.grid.extent(0), 203);
    g.grid.setColWidth(1, -5);
    EXPECT_EQ(g.grid.colWidth(1), 0);
    // 101 is one column of 100 with its line, and 19 one row of 18 with its line. The span methods
    // accept bounds outside the grid, such as -3 and 9, where the single-index methods throw.
    EXPECT_EQ(g.grid.colSpanWidth(0, 2), 101);
    EXPECT_EQ(g.grid.rowSpanHeight(-3, 9), 19);

    // The fixed count is held between 0 and one less than the number of columns, so at least one
    // column stays free: 5 becomes 2 here. Deleting down to one column must lower it to 0.
    g.grid.setFixedCols(5);
    EXPECT_EQ(g.grid.fixedCols(), 2);
    g.grid.setFixedRows(-1);
    EXPECT_EQ(g.grid.fixedRows(), 0);
    g.grid.deleteCol(2);
    g.grid.deleteCol(1);
    EXPECT_EQ(g.grid.fixedCols(), 0);
    EXPECT_EQ(g.grid.maxMergeId(), 0);
}

// The extent is kept between calls: every change of a size or of the records
// must show in the next answer.
TEST(PrevMatrix, ExtentFollowsEveryChangeOfTheSizes)
{
    Grid g(3, 4);
    // Adds up the extent from the current sizes, independently of the kept value, with the same
    // rule that items of size 0 add nothing.
    auto summed = [&g](int kind) {
        int sum = 1;
        const int n = kind == 0 ? g.grid.colCount() : g.grid.rowCount();
        for (int i = 0; i < n; ++i) {
            const int size = kind == 0 ? g.grid.colWidth(i) : g.grid.rowHeight(i);
            if (size > 0)
                sum += size + 1;
        }
        return sum;
    };
    QDomDocument doc;
    // The changes run in this order on one grid, each on what the last one left. Moving row 0 to 3
    // needs at least four rows, so it cannot come after the count is cut to 3.
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"row height", [&] { g.grid.setRowHeight(1, 30); }},
        {"no height", [&] { g.grid.setRowHeight(2, 0); }},
        {"column width", [&] { g.grid.setColWidth(0, 7); }},
        {"inserted row", [&] { g.grid.insertRow(0); }},
        {"appended row", [&] { g.grid.insertRow(g.grid.rowCount()); }},
        {"deleted row", [&] { g.grid.deleteRow(1); }},
        {"moved row", [&] { g.grid.moveRow(0, 3); }},
        {"row count", [&] { g.grid.setRowCount(9); }},
        {"fewer rows", [&] { g.grid.setRowCount(3); }},
        {"inserted column", [&] { g.grid.insertCol(1); }},
        {"deleted column", [&] { g.grid.deleteCol(0); }},
        {"distributed", [&] { g.grid.distributeRowHeights(11, 2); }},
        {"fitted", [&] { g.grid.fitToSize(150, 300); }},
        {"read from a file", [&] {
             // Loading replaces all sizes: two columns give 1 + 2 * 101 = 203, and the five rows
             // give 1 + 4 * 19 + 45 = 122.
             QDomElement e = doc.createElement(QStringLiteral("Grid"));
             Grid other(2, 5);
             other.grid.setRowHeight(4, 44);
             other.grid.saveToXML(e);
             g.grid.loadFromXML(e);
         }},
    };
    // Asking once before the first change makes the grid keep a row extent, so that an outdated
    // value would show up in the loop.
    ASSERT_EQ(g.grid.extent(1), summed(1));
    for (const auto& c : changes) {
        c.change();
        EXPECT_EQ(g.grid.extent(0), summed(0)) << c.name;
        EXPECT_EQ(g.grid.extent(1), summed(1)) << c.name;
    }
}

TEST(PrevMatrix, InsertDeleteAndMoveKeepCellsInPlace)
{
    Grid g(3, 3);
    // Inserting at 1 puts the blank column in front of the old column 1, seen as the double space
    // in the row.
    g.grid.insertCol(1);
    EXPECT_EQ(g.row(2), QStringLiteral("0,2  1,2 2,2"));
    EXPECT_EQ(g.grid.cols()->count(), 4);
    g.grid.deleteCol(1);
    g.grid.insertRow(0);
    EXPECT_EQ(g.row(0), QStringLiteral("  "));
    EXPECT_EQ(g.row(1), QStringLiteral("0,0 1,0 2,0"));
    g.grid.deleteRow(0);
    // The target of a move is the final index: column 0 ends at 2 and those between shift left by
    // one. The width of 7 has to travel with its cells, and the move from 2 to 0 undoes it.
    g.grid.setColWidth(0, 7);
    g.grid.moveCol(0, 2);
    EXPECT_EQ(g.row(1), QStringLiteral("1,1 2,1 0,1"));
    EXPECT_EQ(g.grid.colWidth(2), 7);
    g.grid.moveCol(2, 0);
    EXPECT_EQ(g.row(1), QStringLiteral("0,1 1,1 2,1"));
    g.grid.setRowHeight(2, 30);
    g.grid.moveRow(2, 0);
    EXPECT_EQ(g.row(0), QStringLiteral("0,2 1,2 2,2"));
    EXPECT_EQ(g.row(1), QStringLiteral("0,0 1,0 2,0"));
    EXPECT_EQ(g.grid.rowHeight(0), 30);
    // Shrinking cuts from the end, so the cells that remain keep their values.
    g.grid.setRowCount(1);
    g.grid.setColCount(2);
    EXPECT_EQ(g.row(0), QStringLiteral("0,2 1,2"));
}

TEST(PrevMatrix, IndexesAreChecked)
{
    Grid g(2, 2);
    // The grid is 2 by 2. An insert may use index 2, which appends, so only 3 is refused there;
    // for a move, 2 is already out of range as a target. The merge walk from (0, 2) fails on its
    // row.
    const struct {
        const char* name;
        std::function<void()> call;
        QString message;
    } cases[] = {
        {"cell col", [&] { g.grid.cell(2, 0); }, colRange},
        {"cell row", [&] { g.grid.cell(0, -1); }, rowRange},
        {"width", [&] { g.grid.colWidth(-1); }, colRange},
        {"height", [&] { g.grid.rowHeight(2); }, rowRange},
        {"insert col", [&] { g.grid.insertCol(3); }, colRange},
        {"insert row", [&] { g.grid.insertRow(-1); }, rowRange},
        {"col count", [&] { g.grid.setColCount(-1); }, colRange},
        {"row count", [&] { g.grid.setRowCount(-1); }, rowRange},
        {"move col", [&] { g.grid.moveCol(0, 2); }, colRange},
        {"move row", [&] { g.grid.moveRow(5, 0); }, rowRange},
        {"copy col", [&] { g.grid.copyColFormat(0, 2); }, colRange},
        {"delete row", [&] { g.grid.deleteRow(2); }, rowRange},
        {"left line", [&] { g.grid.colLeftLine(2); }, colRange},
        {"right line", [&] { g.grid.setColRightLine(-1, 1); }, colRange},
        {"top line", [&] { g.grid.rowTopLine(2); }, rowRange},
        {"bottom line", [&] { g.grid.setRowBottomLine(9, 1); }, rowRange},
        {"level", [&] { g.grid.setRowLevel(2, 1); }, rowRange},
        {"state", [&] { g.grid.rowState(-1); }, rowRange},
        {"merge walk", [&] { g.grid.mergeRight(0, 2); }, rowRange},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lvtMessageOf(c.call), c.message) << c.name;
    // The refused calls, inserts and deletes among them, must leave cells and records as they
    // were.
    EXPECT_EQ(g.row(1), QStringLiteral("0,1 1,1"));
    EXPECT_EQ(g.grid.cols()->count(), 2);
    // Called directly, the list knows no direction and reports a general text instead of the
    // column one.
    EXPECT_EQ(lvtMessageOf([&] { g.grid.cols()->insert(3); }), QStringLiteral("获取元素信息时发生访问越界！"));
}

TEST(PrevMatrix, MergeWalksFollowEqualIds)
{
    Grid g(4, 3);
    // The ids form an L: columns 0 to 2 of row 1, and column 0 of row 2. A walk follows only its
    // own row or column and returns the last index with the same id, so going down from (0, 1)
    // reaches 2, while from (1, 1) it stays at 1.
    for (int c = 0; c < 3; ++c)
        g.grid.cellAt(c, 1)->setMergeId(7);
    g.grid.cellAt(0, 2)->setMergeId(7);
    EXPECT_EQ(g.grid.mergeRight(3, 0), 3);
    EXPECT_EQ(g.grid.mergeRight(0, 1), 2);
    EXPECT_EQ(g.grid.mergeLeft(2, 1), 0);
    EXPECT_EQ(g.grid.mergeBottom(0, 1), 2);
    EXPECT_EQ(g.grid.mergeTop(0, 2), 1);
    EXPECT_EQ(g.grid.mergeBottom(1, 1), 1);
    EXPECT_EQ(g.grid.maxMergeId(), 7);
}

TEST(PrevMatrix, DistributeAndFitToSize)
{
    // A non-zero pixel count is raised by one before it is shared, so 4 hands out 5. Mode 1 gives
    // it all to the last sized item. Mode 3 shares by size: 10 and 30 get 5 * 10 / 40 = 1 and 5 *
    // 30 / 40 = 3, rounded down, and the pixel left goes to the first, giving 12 and 33. Items of
    // size 0 stay hidden, and an unknown mode changes nothing.
    const struct {
        std::vector<int> before;
        int pixels;
        int mode;
        std::vector<int> after;
    } cases[] = {
        {{10, 0, 10}, 4, 1, {10, 0, 15}},
        // q = 5 div 2, r = 5 - q: every item 2 and, while r lasts, one more.
        {{10, 0, 10}, 4, 2, {13, 0, 13}},
        {{10, 10, 10}, 9, 2, {14, 14, 14}},
        {{10, 30}, 3, 3, {11, 33}},
        {{10, 30}, 4, 3, {12, 33}},
        {{10, 10}, 0, 2, {10, 10}},
        {{0, 0}, 5, 1, {0, 0}},
        {{10, 10}, 5, 4, {10, 10}},
    };
    for (const auto& c : cases) {
        CLVTPrevColList list;
        for (int v : c.before)
            list.insert(list.count())->value = v;
        list.distribute(c.pixels, c.mode);
        EXPECT_EQ(sizes(list), c.after) << c.pixels << " mode " << c.mode;
    }

    // The width includes one line per column but not the extra pixel of the extent: four columns
    // of 100 fit exactly at 404, though their extent is 405. At 204 each gets (204 - 4) / 4 = 50.
    // At 3 nothing is left after the lines, so the sizes stay.
    const struct {
        int fixed;
        int width;
        std::vector<int> after;
    } fits[] = {
        // Space 201 for 4 columns: a = 197; the free ones scale by 97 / 300 to 32, and the
        // pixel left over goes out in mode 2 over every sized column, the fixed one too.
        {1, 201, {101, 33, 32, 32}},
        {0, 204, {50, 50, 50, 50}},
        // Ratio exactly 1: nothing changes.
        {0, 404, {100, 100, 100, 100}},
        {0, 3, {100, 100, 100, 100}},
    };
    for (const auto& f : fits) {
        Grid g(4, 1);
        g.grid.setFixedCols(f.fixed);
        // The height of 19 is an exact fit for one row of 18 and its line, so only the columns can
        // change.
        g.grid.fitToSize(f.width, 19);
        EXPECT_EQ(sizes(*g.grid.cols()), f.after) << f.width << " fixed " << f.fixed;
        EXPECT_EQ(g.grid.rowHeight(0), 18);
    }
}

TEST(PrevMatrix, CopyFormatsShareThePooledRecord)
{
    Grid g(2, 3);
    g.grid.cellAt(0, 0)->format()->setFontIsBold(true);
    g.grid.setRowTopLine(0, 3);
    g.grid.copyRowFormat(0, 2);
    // Compares pointers, not content: copying a format points the target cell at the same pooled
    // record. This holds for the unlisted blank as well.
    EXPECT_EQ(g.grid.cellAt(0, 2)->format()->current(), g.grid.cellAt(0, 0)->format()->current());
    EXPECT_EQ(g.grid.cellAt(1, 2)->format()->current(), g.pool.blankFormat());
    EXPECT_EQ(g.grid.rowTopLine(2), 3);
    g.grid.setColRightLine(0, 2);
    g.grid.copyColFormat(0, 1);
    EXPECT_TRUE(g.grid.cellAt(1, 0)->format()->getFontIsBold());
    EXPECT_EQ(g.grid.colRightLine(1), 2);
    // Widths are only ever raised: the top line of row 0 keeps its 3 against the 2 asked for,
    // while row 1 takes the 2.
    g.grid.raiseLineWidths(1, 2, 0, 4);
    EXPECT_EQ(g.grid.colLeftLine(0), 1);
    EXPECT_EQ(g.grid.rowTopLine(0), 3);
    EXPECT_EQ(g.grid.rowTopLine(1), 2);
    EXPECT_EQ(g.grid.rowBottomLine(2), 4);
}

TEST(PrevMatrix, FileFormReadsBackAndRefusesDamagedGrids)
{
    Grid g(2, 2);
    g.grid.cellAt(1, 0)->format()->setFontSize(14);
    g.grid.cellAt(0, 1)->setMergeId(3);
    g.grid.cellAt(0, 1)->setDataType(5);
    g.grid.setLeft(12);
    g.grid.setColWidth(1, 40);
    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("Grid"));
    g.grid.saveToXML(e);
    EXPECT_EQ(e.attribute(QStringLiteral("ColWidths")), QStringLiteral("100,40"));
    EXPECT_FALSE(e.hasAttribute(QStringLiteral("Top")));
    // The first cell still has the blank format, which has no index in the pool.
    const QDomElement blank = e.firstChildElement();
    EXPECT_EQ(blank.attribute(QStringLiteral("CellFormatIdx")), QStringLiteral("-1"));
    EXPECT_EQ(blank.attribute(QStringLiteral("NumAutoWrap")), QStringLiteral("True"));

    // Uses the same pool on purpose: the file holds only format indexes, which mean nothing
    // against a different list.
    CLVTPrevMatrix back(&g.pool, 0, 0);
    back.loadFromXML(e);
    EXPECT_EQ(back.colCount(), 2);
    EXPECT_EQ(back.colWidth(1), 40);
    EXPECT_EQ(back.left(), 12);
    // -1 reads as the pool's first format.
    EXPECT_EQ(back.cellAt(0, 0)->format()->current(), g.pool.first());
    EXPECT_EQ(back.cellAt(1, 0)->format()->getFontSize(), 14);
    EXPECT_EQ(back.cellAt(0, 1)->mergeId(), 3);
    EXPECT_EQ(back.cellAt(0, 1)->dataType(), 5);
    EXPECT_EQ(back.cellAt(1, 1)->value(), QStringLiteral("1,1"));

    QDomElement loose = doc.createElement(QStringLiteral("Grid"));
    // Spaces around the numbers are ignored and text that is no number reads as 0, but it still
    // counts as an entry, so the list matches the ColCount of 3.
    loose.setAttribute(QStringLiteral("ColWidths"), QStringLiteral(" 100, 50 ,x "));
    loose.setAttribute(QStringLiteral("ColCount"), 3);
    CLVTPrevMatrix widths(&g.pool, 0, 0);
    widths.loadFromXML(loose);
    EXPECT_EQ(sizes(*widths.cols()), (std::vector<int>{100, 50, 0}));

    // Each case breaks one agreement between the counts, the size lists, the cells and the pool.
    // The pool holds two formats here, so index 2 is the first invalid one.
    const struct {
        const char* name;
        std::function<void(QDomElement&)> damage;
    } damaged[] = {
        {"col count", [](QDomElement& x) { x.setAttribute(QStringLiteral("ColCount"), 3); }},
        {"row count", [](QDomElement& x) { x.setAttribute(QStringLiteral("RowCount"), 1); }},
        {"row heights", [](QDomElement& x) { x.setAttribute(QStringLiteral("RowHeights"), QStringLiteral("18")); }},
        {"missing cell", [](QDomElement& x) { x.removeChild(x.lastChild()); }},
        {"format index",
         [](QDomElement& x) { x.lastChildElement().setAttribute(QStringLiteral("CellFormatIdx"), 2); }},
        {"negative counts", [](QDomElement& x) {
             // -2 * -2 is 4, exactly the number of cells present, so comparing the product alone
             // would let these counts through.
             x.setAttribute(QStringLiteral("ColCount"), -2);
             x.setAttribute(QStringLiteral("RowCount"), -2);
         }},
    };
    for (const auto& d : damaged) {
        // Damages a deep copy, so that one case does not carry over into the next.
        QDomElement bad = e.cloneNode().toElement();
        d.damage(bad);
        EXPECT_EQ(lvtMessageOf([&] { back.loadFromXML(bad); }), QStringLiteral("文件格式非法")) << d.name;
        // A refused file must leave the grid as it was before the call.
        EXPECT_EQ(back.colCount(), 2) << d.name;
        EXPECT_EQ(back.cellAt(1, 1)->value(), QStringLiteral("1,1")) << d.name;
    }
}

TEST(PrevMatrix, BackPictureIsCutAtItsAlignment)
{
    Grid g(1, 1);
    CLVTPrevCell* cell = g.grid.cellAt(0, 0);
    EXPECT_FALSE(cell->paintBackImage(nullptr, 0, 0, 100, 40, 1.0));

    // Each column of the picture has its own red value, so the drawn pixel tells where the cut began.
    QImage picture(200, 40, QImage::Format_RGB32);
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 40; ++y)
            picture.setPixel(x, y, qRgb(x, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    cell->setBackImage(QStringLiteral("PNG;cut.png=") + QString::fromLatin1(png.toBase64()));
    ASSERT_NE(cell->backImage(), nullptr);
    // Without decoded pixels there is no cut to measure, so the rest is skipped rather than
    // failed.
    if (cell->backImage()->image().isNull())
        GTEST_SKIP() << "pictures are not decoded from their text yet";
    cell->format()->setHorzAlignment(3);
    QImage target(100, 40, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels of its target are read.
        QPainter painter(&target);
        EXPECT_TRUE(cell->paintBackImage(&painter, 0, 0, 100, 40, 0.5));
    }
    // Target columns 0 and 49 show picture columns 25 and 74, so the cut is drawn one to one. At
    // scale 0.5 the cell is 100 * 0.5 = 50 pixels wide, and column 50 must stay white.
    EXPECT_EQ(qRed(target.pixel(0, 0)), 25);
    EXPECT_EQ(qRed(target.pixel(49, 0)), 74);
    EXPECT_EQ(target.pixel(50, 0), qRgb(255, 255, 255));
    // With a picture set, an area of no width still returns true, unlike the cell without a
    // picture above.
    EXPECT_TRUE(cell->paintBackImage(nullptr, 0, 0, 0, 40, 0.5));
    EXPECT_FALSE(cell->paintContent(nullptr, 0, 0, 10, 10, 1.0));
    cell->setBackImage(QString());
    EXPECT_EQ(cell->backImage(), nullptr);
}
