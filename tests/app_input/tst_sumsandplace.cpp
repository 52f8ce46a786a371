// Element sums kept by element against the whole pass, and the place the view
// keeps after undo and redo, through the real input table.
#include "WidgetFixture.h"

#include <QScrollBar>

#include <functional>

#include "STKTInputColumns.h"
#include "TBLRowNode.h"

namespace {

class SumsTest : public WidgetTest
{
protected:
    // Plate rows of an element, the size and length typed through the grid.
    QList<TBLRecord> addRows(const TBLRecord& owner, int count)
    {
        QList<TBLRecord> out;
        for (int i = 0; i < count; ++i) {
            const TBLRecord row = addDetail();
            row.setAsInteger("ElementID", owner.id());
            row.setAsInteger("Count", 1 + i % 3);
            out << row;
        }
        return out;
    }

    // Each element's sums and the status line as the table keeps them.
    QStringList kept() const
    {
        QStringList out;
        const TBLTable elements = table("Element");
        for (int i = 0; i < elements.recordCount(); ++i)
            out << QStringLiteral("%1:%2/%3")
                       .arg(elements.record(i).id())
                       .arg(elements.record(i).asFloat("SumWeight"), 0, 'g', 17)
                       .arg(elements.record(i).asFloat("SumArea"), 0, 'g', 17);
        out << lastStatus();
        return out;
    }

    // Every sum as a whole pass over the shown rows leaves it: the choice shown
    // anew, from another floor.
    void wholePass()
    {
        mainForm->notifyStateListeners(5, 2, 1);
        mainForm->notifyStateListeners(5, 1, 1);
    }
    // The element's count times its rows' sums, from the tables.
    double rowsWeight(const TBLRecord& e) const
    {
        const TBLView rows = table("Detail").createView(QStringLiteral("ElementID = %1").arg(e.id()));
        double sum = 0;
        for (int i = 0; i < rows.recordCount(); ++i)
            sum += rows.record(i).asFloat("SumWeight");
        return e.asInteger("Count") * sum;
    }

    TBLRecord currentRecord() const
    {
        const TBLCustomRowNode* node = grid()->recordAt(grid()->currentIndex().row());
        return node ? node->record() : TBLRecord();
    }

    bool isVisible(const TBLRecord& rec) const
    {
        const QRect cell = grid()->visualRect(grid()->indexOfRecord(rec, InputColumn::Length));
        return cell.isValid() && grid()->viewport()->rect().intersects(cell);
    }
};

}

// After typed sizes (plates and dictionary sections), lengths and counts, a
// paste, a deleted row and undos, the sums kept element by element are those of
// a whole pass over the rows.
TEST_F(SumsTest, SumsKeptByElementEqualAWholePass)
{
    const TBLRecord second = newElement(1, "GZ-2", 3);
    const QList<TBLRecord> a = addRows(element, 4);
    const QList<TBLRecord> b = addRows(second, 3);
    mainForm->notifyStateListeners(5, 1, 1);

    for (const TBLRecord& row : a + b) {
        ASSERT_TRUE(typeInGrid(row, InputColumn::Size, "10*200"));
        ASSERT_TRUE(typeInGrid(row, InputColumn::Length, QString::number(1000 + 10 * row.id())));
    }
    ASSERT_TRUE(typeInGrid(b.at(1), InputColumn::Count, "5"));
    // A dictionary size refilters the table as it closes.
    ASSERT_TRUE(typeInGrid(a.at(1), InputColumn::Size, "HW200*200"));
    ASSERT_TRUE(typeInGrid(b.at(2), InputColumn::Size, "HW250*250"));
    ASSERT_TRUE(typeInGrid(a.at(2), InputColumn::Length, "777"));
    project->undo();
    ASSERT_TRUE(typeInGrid(b.at(0), InputColumn::Size, "12*300"));
    project->undo();
    project->redo();

    const auto rowsOf = [this](const TBLRecord& e) {
        return table("Detail").createView(QStringLiteral("ElementID = %1").arg(e.id())).recordCount();
    };
    const int before = rowsOf(second);
    selectRows({a.at(0), a.at(1)});
    widget->clickCopy();
    selectRows({b.at(2)});
    widget->clickPaste();
    ASSERT_EQ(rowsOf(second), before + 2);
    ASSERT_TRUE(typeInGrid(a.at(3), InputColumn::Length, "2500"));
    table("Detail").deleteRecord(a.at(1));
    mainForm->notifyStateListeners(5, 1, 1);
    ASSERT_TRUE(typeInGrid(a.at(0), InputColumn::Count, "4"));
    project->undo();
    project->undo();

    const QStringList byElement = kept();
    EXPECT_NE(second.asFloat("SumWeight"), 0);
    wholePass();
    EXPECT_EQ(byElement, kept());
}

// A command, or its undo or redo, that changed the rows of other elements
// beside its own (one shown, one on another floor), took rows away or brought
// them back leaves none of their sums stale, whatever the command summed
// itself: each element's sums are its count times its rows' sums.
TEST_F(SumsTest, EveryElementWhoseRowsACommandChangedIsSummed)
{
    const TBLRecord shown = newElement(1, "GZ-2", 3);
    const TBLRecord away = newElement(2, "GZ-3", 2);
    const QList<TBLRecord> a = addRows(element, 2);
    const QList<TBLRecord> b = addRows(shown, 1);
    const QList<TBLRecord> c = addRows(away, 1);
    mainForm->notifyStateListeners(5, 1, 1);
    for (const TBLRecord& row : a) {
        ASSERT_TRUE(typeInGrid(row, InputColumn::Size, "10*200"));
        ASSERT_TRUE(typeInGrid(row, InputColumn::Length, "1000"));
    }
    const struct {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"typed length", [&] { ASSERT_TRUE(typeInGrid(a.at(0), InputColumn::Length, "1500")); }},
        {"typed dictionary size", [&] { ASSERT_TRUE(typeInGrid(a.at(1), InputColumn::Size, "HW200*200")); }},
        {"paste",
         [&] {
             selectRows({a.at(0)});
             widget->clickCopy();
             selectRows({a.at(1)});
             widget->clickPaste();
         }},
        {"paste undone", [&] { project->undo(); }},
        {"paste redone", [&] { project->redo(); }},
        {"row deleted",
         [&] {
             selectRows({a.at(0)});
             widget->deleteRows();
         }},
        {"delete undone", [&] { project->undo(); }},
        {"cut", [&] {
             selectRows({a.at(1)});
             widget->clickCut();
         }},
        {"cut undone", [&] { project->undo(); }},
    };
    double weight = 10;
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        // What the same command wrote into the other elements' rows.
        b.at(0).setAsFloat("SumWeight", weight += 7);
        c.at(0).setAsFloat("SumWeight", weight += 7);
        ASSERT_NO_FATAL_FAILURE(command.run());
        for (const TBLRecord& e : {element, shown, away})
            EXPECT_NEAR(e.asFloat("SumWeight"), rowsWeight(e), 1e-9) << e.asString("Name").toStdString();
        const QStringList byCommand = kept();
        wholePass();
        EXPECT_EQ(byCommand, kept());
    }
}

// An undo and a redo of a typed length far down a large element leave that
// row current and in view, though the view was scrolled to the top between.
TEST_F(SumsTest, UndoAndRedoStayOnTheRowsTheyChanged)
{
    const QList<TBLRecord> rowsOfElement = addRows(element, 300);
    mainForm->notifyStateListeners(5, 1, 1);
    const TBLRecord edited = rowsOfElement.at(250);
    grid()->scrollTo(grid()->indexOfRecord(edited, InputColumn::Length));
    ASSERT_TRUE(typeInGrid(edited, InputColumn::Size, "10*200"));
    ASSERT_TRUE(typeInGrid(edited, InputColumn::Length, "1234"));
    for (bool undo : {true, false}) {
        grid()->verticalScrollBar()->setValue(0);
        grid()->setCurrentIndex(grid()->indexOfRecord(first, InputColumn::ElementName));
        ASSERT_FALSE(isVisible(edited));
        if (undo)
            project->undo();
        else
            project->redo();
        QApplication::processEvents();
        EXPECT_EQ(edited.asFloat("Length"), undo ? 0 : 1234) << (undo ? "undo" : "redo");
        ASSERT_FALSE(currentRecord().isNull());
        EXPECT_EQ(currentRecord().id(), edited.id()) << (undo ? "undo" : "redo");
        EXPECT_TRUE(isVisible(edited)) << (undo ? "undo" : "redo");
        // Only the current cell is selected, as after a typed value.
        EXPECT_EQ(grid()->selectionModel()->selectedIndexes(), QModelIndexList{grid()->currentIndex()})
            << (undo ? "undo" : "redo");
    }
}
