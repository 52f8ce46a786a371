// Cell edits through the grid's editors: what Esc, Return and undo leave behind.
#include "WidgetFixture.h"

#include <QScrollBar>

#include "STKTCCommandLog.h"
#include "STKTInputColumns.h"
#include "TBLFileCommandLog.h"

using namespace InputColumn;

class CellEditTest : public WidgetTest
{
protected:
    QStringList state() const { return tableContents({table("Detail"), table("Element")}); }
    // Types the row's cells in the order given, each closed with Return.
    void typeRow(const TBLRecord& rec, const QList<QPair<int, QString>>& cells)
    {
        for (const auto& cell : cells)
            ASSERT_TRUE(typeInGrid(rec, cell.first, cell.second)) << cell.first;
    }
    // A welded H section of one piece with its three split plates.
    TBLRecord addWelded(TBLRecord rec)
    {
        typeRow(rec, {{Size, "H300*200*6*8"}, {Length, "6000"}, {Count, "1"}});
        return rec;
    }
    QList<TBLRecord> plates(const TBLRecord& parent) const
    {
        QList<TBLRecord> out;
        const TBLView v = table("Detail").createView(QStringLiteral("pID = %1").arg(parent.id()));
        for (int i = 0; i < v.recordCount(); ++i)
            out << v.record(i);
        return out;
    }
    // The first row typed as a plate, and a welded section below it with its plates.
    TBLRecord typePlateAndWelded()
    {
        typeRow(first, {{Size, "10*200"}, {Length, "1000"}, {Count, "2"}});
        const TBLRecord welded = addWelded(lastDetail());
        EXPECT_EQ(plates(welded).size(), 3);
        return welded;
    }
    unsigned logPosition() const
    {
        TBLFileCommandLog* log = STKTCCommandLog::instance(project->getProjectModel(), false)->fileCommandLog();
        return log ? log->position() : 0;
    }
};

// Esc after typing into any cell of a plain row, a welded parent, one of its
// split plates or the element row leaves every record and the history as they were.
TEST_F(CellEditTest, EscapeInAnyCellChangesNothing)
{
    const TBLRecord welded = typePlateAndWelded();
    ASSERT_EQ(plates(welded).size(), 3);
    const TBLRecord plate = plates(welded).first();
    ASSERT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
    const QStringList before = state();
    const unsigned position = logPosition();

    const struct {
        const char* name;
        TBLRecord rec;
    } rows[] = {{"plate row", first}, {"welded parent", welded}, {"split plate", plate}, {"element", element}};
    int opened = 0;
    for (const auto& row : rows) {
        for (int column = ElementName; column < ColumnCount; ++column) {
            if (grid()->isColumnHidden(column))
                continue;
            QLineEdit* line = openGridEditor(grid(), row.rec, column);
            if (!line)
                continue;
            ++opened;
            line->selectAll();
            QTest::keyClicks(line, "77");
            // Through the window, as a key the user presses.
            QTest::keyClick(widget->windowHandle(), Qt::Key_Escape);
            QApplication::processEvents();
            EXPECT_EQ(state(), before) << row.name << " column " << column;
            EXPECT_EQ(logPosition(), position) << row.name << " column " << column;
        }
    }
    EXPECT_GE(opened, 16);
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
}

// Return after a size goes down to the size of the next row, as after a length or a count.
TEST_F(CellEditTest, ReturnMovesDownInTheEditedColumn)
{
    const TBLRecord second = addDetail();
    mainForm->notifyStateListeners(5, 1, 1);
    for (int column : {6, 7, 8}) {
        const char* texts[] = {"10*200", "1000", "2"};
        ASSERT_TRUE(typeInGrid(first, column, QString::fromLatin1(texts[column - 6])));
        const QModelIndex current = grid()->currentIndex();
        EXPECT_EQ(current.column(), column);
        EXPECT_EQ(current.row(), grid()->indexOfRecord(second, column).row()) << column;
    }
}

// A number no weight can be computed from is refused with the table's message,
// and the row and its element keep their figures.
TEST_F(CellEditTest, UnusableNumbersAreRefusedAndTheRowKept)
{
    typeRow(first, {{Size, "10*200"}, {Length, "1000"}, {Count, "2"}});
    ASSERT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
    ASSERT_GT(first.asFloat("SumWeight"), 0);
    const QStringList before = state();
    const struct {
        int column;
        const char* text;
    } cases[] = {{Size, "1e308*200"},
                 {Size, "10*1E20"},
                 {Size, "inf*200"},
                 {Size, "10*nan"},
                 {Size, "1234567890123456*200"},
                 {Size, "HW1234567890123456*200"},
                 {Length, "0/0"},
                 {Length, "1/0"},
                 {Weight, "1/0"},
                 {Weight, "0/0"},
                 {Area, "99999999*99999999"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + " " + c.text);
        prompt.messages.clear();
        ASSERT_TRUE(typeInGrid(first, c.column, QString::fromLatin1(c.text)));
        QTest::keyClick(widget->windowHandle(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(prompt.messages, QStringList{"抱歉！亲，您的输入错误，请重新输入！"});
        EXPECT_EQ(state(), before);
    }
    // Large but usable figures still go through.
    prompt.messages.clear();
    ASSERT_TRUE(typeInGrid(first, Size, "999999999999999*200"));
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
    EXPECT_GT(first.asFloat("SumWeight"), 1e12f);
}

// Every edit of one cell, with the split plates and sums it recomputes, is one
// undo step; one redo brings all of it back.
TEST_F(CellEditTest, OneCellEditIsOneUndoStep)
{
    const TBLRecord welded = addWelded(first);
    const QStringList typed = state();
    ASSERT_TRUE(typeInGrid(welded, Length, "5000"));
    const QStringList lengthened = state();
    ASSERT_TRUE(typeInGrid(welded, Count, "3"));
    const QStringList counted = state();
    ASSERT_NE(typed, lengthened);
    ASSERT_NE(lengthened, counted);
    for (const TBLRecord& p : plates(welded))
        EXPECT_EQ(p.asInteger("Count"), 3) << p.asString("DetailTypeName").toStdString();

    project->undo();
    EXPECT_EQ(state(), lengthened);
    project->undo();
    EXPECT_EQ(state(), typed);
    project->redo();
    EXPECT_EQ(state(), lengthened);
    project->redo();
    EXPECT_EQ(state(), counted);
}

// A row's results do not depend on which of its cells was typed last.
TEST_F(CellEditTest, TypingOrderDoesNotChangeTheResults)
{
    const struct {
        const char* kind;
        const char* size;
        const char* length;
        const char* count;
        const char* field;
        double sum;
    } rows[] = {
        {"螺栓", "20", "20", "2", "SumArea", 0},
        {"地脚螺栓", "20", "2000", "2", "SumArea", 0.2512},
        {"柱身", "[20a", "2500", "3", "SumWeight", 169.7775},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        const QString kind = QString::fromUtf8(r.kind), size = QString::fromUtf8(r.size);
        TBLRecord countLast = addDetail(kind), lengthLast = addDetail(kind);
        mainForm->notifyStateListeners(5, 1, 1);
        typeRow(countLast, {{6, size}, {7, r.length}, {8, r.count}});
        typeRow(lengthLast, {{6, size}, {8, r.count}, {7, r.length}});
        for (const char* field : {"Weight", "Area", "SumWeight", "SumArea"}) {
            EXPECT_EQ(countLast.asString(field), lengthLast.asString(field)) << field;
            EXPECT_EQ(display(countLast, field), display(lengthLast, field)) << field;
        }
        EXPECT_NEAR(countLast.asFloat(r.field), r.sum, 1e-9);
    }
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
}

// The value a cell already holds, typed again into a plain row, a welded section,
// its split plate or the element row, changes no record and adds no undo step:
// the next undo takes back the last real edit.
TEST_F(CellEditTest, TheSameValueTypedAgainIsNoStep)
{
    const TBLRecord welded = typePlateAndWelded();
    ASSERT_EQ(plates(welded).size(), 3);
    const TBLRecord plate = plates(welded).first();
    const QStringList beforeLast = state();
    ASSERT_TRUE(typeInGrid(first, Length, "1500"));
    ASSERT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
    const QStringList before = state();
    const unsigned position = logPosition();

    const struct {
        const char* name;
        TBLRecord rec;
        int column;
    } cells[] = {{"plate size", first, 6},    {"plate length", first, 7},   {"plate count", first, 8},
                 {"plate name", first, 3},    {"welded size", welded, 6},   {"welded length", welded, 7},
                 {"welded count", welded, 8}, {"split plate length", plate, 7}, {"element name", element, 1}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.name);
        const QString text = grid()->indexOfRecord(c.rec, c.column).data(Qt::EditRole).toString();
        ASSERT_TRUE(typeInGrid(c.rec, c.column, text));
        EXPECT_EQ(state(), before);
        EXPECT_EQ(logPosition(), position);
    }
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
    project->undo();
    EXPECT_EQ(state(), beforeLast);
}

// A number typed into an empty cell of a new row, or of a row whose other cells
// are typed, is taken back by one undo to what the cell held and showed; redo
// brings the number back.
TEST_F(CellEditTest, UndoOfANumberTypedIntoAnEmptyCellLeavesItAsItWas)
{
    const struct {
        const char* name;
        QList<QPair<int, QString>> first;
        bool elementRow;
        int column;
        const char* field;
        const char* text;
    } cells[] = {
        {"count of a new row", {}, false, Count, "Count", "3"},
        {"length of a new row", {}, false, Length, "Length", "1000"},
        {"count of a plate", {{Size, "10*200"}, {Length, "1000"}}, false, Count, "Count", "3"},
        {"length of a plate", {{Size, "10*200"}, {Count, "2"}}, false, Length, "Length", "1000"},
        {"count of a welded section", {{Size, "H300*200*6*8"}, {Length, "6000"}}, false, Count, "Count", "2"},
        {"count of the element", {}, true, Count, "Count", "2"},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.name);
        const TBLRecord row = addDetail();
        mainForm->notifyStateListeners(5, 1, 1);
        typeRow(row, c.first);
        const TBLRecord rec = c.elementRow ? element : row;
        const auto shown = [&] { return grid()->indexOfRecord(rec, c.column).data(Qt::DisplayRole).toString(); };
        const QString before = shown();
        const bool emptyBefore = rec.isNull(c.field);
        if (c.first.isEmpty() && !c.elementRow)
            ASSERT_TRUE(emptyBefore);
        const QStringList stateBefore = state();
        ASSERT_TRUE(typeInGrid(rec, c.column, QString::fromLatin1(c.text)));
        const QStringList typed = state();
        const QString typedText = shown();
        ASSERT_NE(typed, stateBefore);

        project->undo();
        EXPECT_EQ(state(), stateBefore);
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(rec.isNull(c.field), emptyBefore) << "an empty field comes back empty, not as a zero";
        project->redo();
        EXPECT_EQ(state(), typed);
        EXPECT_EQ(shown(), typedText);
        project->undo();
    }
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
}

// An undo in a column at the right of a narrow window brings its row to the
// middle but leaves the columns where they were: the cell was in view.
TEST_F(CellEditTest, UndoKeepsTheColumnsInViewWhereTheyWere)
{
    widget->resize(700, 420);
    QApplication::processEvents();
    const QModelIndex count = grid()->indexOfRecord(first, Count);
    grid()->scrollTo(count);
    QApplication::processEvents();
    ASSERT_GT(grid()->horizontalScrollBar()->value(), 0) << "the count column is off a 700 px view";
    ASSERT_TRUE(typeInGrid(first, Count, "3"));
    const int x = grid()->horizontalScrollBar()->value();
    ASSERT_TRUE(grid()->viewport()->rect().contains(grid()->visualRect(count)));

    project->undo();
    QApplication::processEvents();
    EXPECT_EQ(grid()->horizontalScrollBar()->value(), x);
    EXPECT_TRUE(grid()->viewport()->rect().contains(grid()->visualRect(grid()->currentIndex())));
    project->redo();
    QApplication::processEvents();
    EXPECT_EQ(grid()->horizontalScrollBar()->value(), x);
}
