/*
 * Checks the input grid through a real table view: rows typed by the fixture's helpers are loaded
 * into the grid's data source, and STKTCInputGridRows then reads cell texts, selects records and
 * starts a recalculation over that view. The records shown are gathered at the moment show() is
 * called, so a test types its rows first and shows them afterwards. The tests also hang event
 * handlers on the source, to replace cell values or to colour cells, and clear them before they
 * end. The last test saves two pictures to be looked at.
 */
#include "InputFixture.h"

#include <QDir>

#include "STKTCAppFolders.h"
#include "STKTCInputGridRows.h"
#include "STKTCTableChoice.h"
#include "STKTInputColumns.h"
#include "TBLDataSource.h"
#include "TBLDataSourceEvents.h"
#include "TBLGridDataSource.h"
#include "TBLGridDataSourceModel.h"
#include "TBLGridSetting.h"
#include "TBLTableView.h"
#include "TBLView.h"

namespace {

class GridTest : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        source = dynamic_cast<TBLGridDataSource*>(model.dataSource());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use source
        // without a null check.
        ASSERT_TRUE(source);
        source->loadGridSetting(STKTCAppFolders::programFolder() + "Detail.tbf");
    }

    // Shows the project's elements and details in the grid.
    void show(bool visible = false)
    {
        // The list holds all elements first and then all details, not each element followed by its
        // own.
        QList<TBLRecord> records;
        for (const char* name : {"Element", "Detail"}) {
            const TBLTable t = table(name);
            for (int i = 0; i < t.recordCount(); ++i)
                records << t.record(i);
        }
        source->setActive(false);
        assignRecords(source, records);
        source->setActive(true);
        view.setModel(&model);
        view.resize(1400, 360);
        if (visible)
            view.show();
    }

    // Declared before the view, so the view is destroyed first and never outlives the model it
    // shows.
    TBLGridDataSourceModel model;
    TBLGridDataSource* source = nullptr;
    TBLTableView view;
};

}

// The grid's texts drive the recalculation: an empty count shows 0, a length its format.
TEST_F(GridTest, TheRecalculationReadsTheGridsTexts)
{
    TBLRecord rec = addDetail();
    type(rec, InputColumn::Size, "hw200*200");
    type(rec, InputColumn::Length, "6000");
    const TBLRecord next = addDetail();
    show();
    STKTCInputGridRows grid(mainForm.get(), &view);
    grid.choice().set(1, 1);
    EXPECT_EQ(grid.displayText(rec, InputColumn::Size), "HW200*200*8*12");
    EXPECT_EQ(grid.displayText(rec, InputColumn::Length), "6000");
    EXPECT_EQ(grid.displayText(next, InputColumn::Count), "0");

    // The record's row alone, whatever was selected, with the current cell on it.
    view.selectAll();
    // Proves that several records were selected, so the single one below is the work of
    // selectRecord.
    ASSERT_GT(grid.getSelectedRecords().size(), 1);
    grid.selectRecord(rec);
    ASSERT_EQ(grid.getSelectedRecords().size(), 1);
    EXPECT_EQ(grid.getSelectedRecords().first().id(), rec.id());
    EXPECT_EQ(view.currentIndex().row(), view.indexOfRecord(rec, InputColumn::ElementName).row());
    rec.setAsInteger("Count", 2);
    grid.setCurrentColumn(InputColumn::Count);
    // The literal 8 also pins the column's number, so renumbering the columns fails here.
    EXPECT_EQ(grid.currentColumn(), 8);
    grid.recalcDetail();
    // That is 299.4 for each of the two pieces of length 6000.
    EXPECT_EQ(display(rec, "SumWeight"), "598.8");
}

// A cell's text for the recalculation is the variant's own text whatever the
// cell holds, a count and a text taken without the general conversion.
TEST_F(GridTest, ACellsTextIsItsValuesText)
{
    TBLRecord rec = addDetail();
    type(rec, InputColumn::Size, "hw200*200");
    type(rec, InputColumn::Length, "6000");
    rec.setAsInteger("Count", -12);
    show();
    STKTCInputGridRows grid(mainForm.get(), &view);
    for (int column = 0; column < source->colCount(); ++column)
        EXPECT_EQ(grid.displayText(rec, column), view.recordData(rec, column).toString()) << column;

    // Answers for every cell with one chosen variant and marks it handled, so a single row can
    // present values its fields would not hold.
    struct Replace : TBLCellValueEvent {
        QVariant with;
        void cellValue(TBLCustomRowNode*, int, const TBLField&, const TBLRecord&, QVariant& value, bool& handled) override
        {
            value = with;
            handled = true;
        }
    } replace;
    // The source keeps a pointer to this local, so the list must be emptied before the test
    // returns.
    source->displayDataEvents.push_back(&replace);
    const QString shared = QStringLiteral("kept");
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, and the
    // variant would get another type. Null variants with a type, an invalid one and a number
    // beyond 32 bits are covered too.
    const QVariant values[] = {QVariant(0), QVariant(-2147483647 - 1), QVariant(QVariant::Int), QVariant(shared),
                               QVariant(QString()), QVariant(QVariant::String), QVariant(2.5), QVariant(true),
                               QVariant(qlonglong(-9000000000)), QVariant()};
    for (const QVariant& value : values) {
        replace.with = value;
        EXPECT_EQ(grid.displayText(rec, InputColumn::Count), value.toString()) << value.typeName();
    }
    EXPECT_EQ(shared, QStringLiteral("kept")) << "a text shared with the cell is copied, not taken";
    source->displayDataEvents.clear();
}

TEST_F(GridTest, RenderTheTakeOffForReview)
{
    const char* rowsTyped[][3] = {{"hw200*200", "6000", "2"}, {"[20a", "3000", "4"}, {"L100*10", "2000", "3"},
                                  {"10*200", "1000", "2"},    {"WS200*10", nullptr, "5"},
                                  {"H400*200*8*12", "6000", "2"}};
    TBLRecord rec = addDetail();
    TBLRecord angle;
    for (const auto& r : rowsTyped) {
        type(rec, InputColumn::Size, QString::fromUtf8(r[0]));
        // A null length means the cell is left untouched, as for WS200*10.
        if (r[1])
            type(rec, InputColumn::Length, r[1]);
        type(rec, InputColumn::Count, r[2]);
        if (QString(r[0]) == "L100*10")
            angle = rec;
        // The next pass types into the element's last detail, so this relies on a finished row
        // being followed by a new one; otherwise the same row would be overwritten.
        const TBLView all = table("Detail").createView(QStringLiteral("ElementID = %1").arg(element.id()));
        rec = all.record(all.recordCount() - 1);
    }
    rows->closeDetailCell(angle, InputColumn::Weight, "30");
    element.setAsInteger("Count", 2);
    rows->updateElementSums();
    show(true);
    source->queryCellAttributeEvents.push_back(rows->colorStore()->colorEvent());
    view.viewport()->update();
    // Saving a pixmap does not create missing folders.
    QDir().mkpath(QStringLiteral(STKT_BUILD_DIR "/screenshots"));
    const QString path = QStringLiteral(STKT_BUILD_DIR "/screenshots/inputTakeOff.png");
    EXPECT_TRUE(view.grab().save(path));

    // The angle's row selected as the recalculation selects it, painted as such.
    STKTCInputGridRows grid(mainForm.get(), &view);
    view.selectAll();
    grid.selectRecord(angle);
    ASSERT_EQ(grid.getSelectedRecords().size(), 1);
    EXPECT_EQ(grid.getSelectedRecords().first().id(), angle.id());
    EXPECT_TRUE(view.grab().save(QStringLiteral(STKT_BUILD_DIR "/screenshots/inputTakeOffSelectedRow.png")));
    source->queryCellAttributeEvents.clear();
}
