/*
 * Builds small in-memory tables, opens TBLGridDataSource over them with a grid setting, and checks
 * what the source answers for a cell, row or column. GridDataSourceTest opens the source once per
 * test in SetUp, and its tests then ask for cells by row under the root and by column, where
 * negative numbers are the fixed columns. Writes go through setCellData to the record and on to
 * the command log and the registered event handlers. The last tests use LiveGrid and subclasses of
 * the source to compare two ways of reaching the same cell. A source needs its setting and its
 * views before it is activated.
 */
#include "GridDataFixture.h"
#include "LiveGridFixture.h"

#include <QBuffer>

#include "TBLCommandLog.h"
#include "TBLGridCols.h"
#include "TBLExtPropDefs.h"
#include "TBLGridDataSource.h"
#include "TBLGridSetting.h"
#include "TBLGridSettingParser.h"
#include "TBLTableSettings.h"
#include "TBXException.h"
#include "TextDoubling.h"

using namespace griddata_test;

namespace {

// Detail(ID, Name, Qty, Amount, Secret, Steel, Checked) with ten records, of
// which 3, 7 and 9 have a quantity and so are in the grid's view.
class GridDataSourceTest : public ::testing::Test
{
protected:
    // Order matters here: fields come before records, the setting and views before activation, and
    // the log last. A fatal failure in SetUp keeps the test body from running, so a TBXException
    // while opening shows up as its message instead of as a chain of wrong cells.
    void SetUp() override
    {
        m.model = m.root.createModel(tbl::ModelProject);
        m.database = m.model.createDatabase(QStringLiteral("DB"));
        m.model.addDatabase(m.database);
        detail = m.database.tables().createTable(tbl::TableOrdinary);
        detail.setName(QStringLiteral("Detail"));
        // A new table already has one field at index 0, which is renamed to ID. The fields added
        // afterwards follow it in order, so Name is 1, Qty 2 and Amount 3.
        const TBLFieldSchemas fields = detail.tableSchema().fieldSchemas();
        fields.at(0).setFieldName(QStringLiteral("ID"));
        auto add = [&](const char* name, int type, int dataType) { return EngineModel::addField(detail, name, type, dataType); };
        add("Name", tbl::FieldData, tbl::DataText);
        add("Qty", tbl::FieldData, tbl::DataInt32);
        add("Amount", tbl::FieldData, tbl::DataDouble);
        add("Secret", tbl::FieldData, tbl::DataText);
        const TBLExtPropDefs values = add("Steel", tbl::FieldEnumeration, tbl::DataText).valueList();
        // Each entry pairs a code with the value it stands for. The tests rely on both ways in:
        // typing the code "a" and typing the value "beta" are each accepted for Steel.
        for (const auto& entry : {qMakePair(QStringLiteral("A"), QStringLiteral("Alpha")),
                                  qMakePair(QStringLiteral("B"), QStringLiteral("Beta"))}) {
            TBLExtPropDef def = values.add();
            def.setCode(entry.first);
            def.setValue(entry.second);
        }
        add("Checked", tbl::FieldData, tbl::DataInt32);
        m.database.tables().add(detail);
        // ID is not set here; the table numbers appended records itself from 1, which is what lets
        // rec(id) find them by the loop's number. A record appended later by a test therefore gets
        // 11.
        for (int id = 1; id <= 10; ++id) {
            const TBLRecord r = detail.newRecord();
            r.setAsString(QStringLiteral("Name"), QStringLiteral("r%1").arg(id));
            if (id == 3 || id == 7 || id == 9)
                r.setAsInteger(QStringLiteral("Qty"), id);
            detail.append(r);
        }
        // Records 7 and 9 are left with gaps on purpose. Record 7 has no Amount, so it shows how
        // an empty number is displayed, and record 9 has no Checked, so it shows how a check box
        // treats null. "alpha" is stored in lower case to tell the stored text from the list's own
        // "Alpha".
        rec(3).setAsFloat(QStringLiteral("Amount"), 1.5);
        rec(9).setAsFloat(QStringLiteral("Amount"), 10);
        rec(3).setAsString(QStringLiteral("Steel"), QStringLiteral("alpha"));
        rec(3).setAsInteger(QStringLiteral("Checked"), 0);
        rec(7).setAsInteger(QStringLiteral("Checked"), 1);

        try {
            source.loadGridSetting(QStringLiteral(GRIDDATA_TEST_DATA "/Detail.tbf"));
            // Records without a quantity hold null, which does not satisfy Qty > 0. That leaves 3,
            // 7 and 9 at rows 1, 2 and 3, between the header at row 0 and the total at row 4.
            source.assignViews({detail.createView(QStringLiteral("Qty > 0"))});
            source.setActive(true);
        } catch (const TBXException& e) {
            FAIL() << e.message().toStdString();
        }
        m.model.commandLog(); // changes of the set-up are not the test's
        // The device is opened before the log is attached to it, and the log is attached before
        // the source is given it, so the first write of a test already has a working log.
        logDevice.open(QIODevice::ReadWrite);
        log.attach(&logDevice, m.model, false);
        source.setCommandLog(&log);
    }

    TBLRecord rec(int id) const { return detail.recordByID(id); }
    // Rows under the root: header, records 3, 7, 9, total.
    int rowOf(int id) const { return source.rowOfRecord(rec(id))->position(); }

    // Members are destroyed in reverse order of declaration. The model comes first so that it
    // outlives the table, source and log built on it, and logDevice precedes log so that the log
    // never outlives its device.
    EngineModel m;
    TBLTable detail;
    TBLGridDataSource source;
    QBuffer logDevice;
    TBLCustomCommandLog log;
};

} // namespace

TEST_F(GridDataSourceTest, ColumnsRowsAndGetters)
{
    EXPECT_EQ(source.fixedCols(), 2);
    EXPECT_EQ(source.colCount(), 4) << "five data columns, one hidden";
    // Maps a column, fixed ones included, to its index in the grid setting; index 4 is the hidden
    // one and is left out. Column c is found at position c + fixedCols(), so column 2 reads
    // position 4 and gives index 5. Tests that reach for a field setting must go through this map,
    // because column numbers and setting indexes part ways after the hidden column.
    EXPECT_EQ(*source.visibleColMap(), (QVector<int>{0, 1, 2, 3, 5, 6}));
    EXPECT_EQ(source.colWidth(2), 60);
    EXPECT_EQ(source.colWidth(-2), 30);
    EXPECT_EQ(source.colWidth(4), 0);
    EXPECT_EQ(source.headerData(1), QVariant(QStringLiteral("Amount")));
    EXPECT_FALSE(source.headerData(4).isValid());
    EXPECT_EQ(source.gridMargins(0, 0), int(0x02010403));
    EXPECT_EQ(source.titleRowHeight(0), 22);
    EXPECT_TRUE(source.showAsTree());
    EXPECT_EQ(outline(source), (QStringList{QStringLiteral("[H]"), QStringLiteral("r3"), QStringLiteral("r7"),
                                            QStringLiteral("r9"), QStringLiteral("[T]")}));
    EXPECT_EQ(source.rowHeight(nullptr, 0, 0), 24);
    EXPECT_EQ(source.rowHeight(nullptr, 1, 0), 20);
    EXPECT_EQ(source.rowHeight(nullptr, 4, 0), 26);
    EXPECT_EQ(source.defaultRowHeight(nullptr, 1, 0), 20);
}

TEST_F(GridDataSourceTest, DisplayAndEditValues)
{
    struct Case {
        int row;
        int col;
        QVariant display;
    };
    // With two fixed columns, -2 is the row number and -1 the name, then 0 to 3 are Qty, Amount,
    // Steel and Checked. The total in the last entry is 1.5 + 10 = 11.5: record 9's amount is
    // masked in its own cell but still counted in the sum.
    const Case cases[] = {
        {0, -1, QStringLiteral("Details")},        // header text
        {0, 1, QStringLiteral("12.5")},            // a header row is never formatted
        {1, -2, 2},                                // @RowNo below the header row
        {1, -1, QStringLiteral("r3")},
        {1, 0, 3},
        {1, 1, QStringLiteral("1.50")},            // FormatStr 0.00
        {2, 1, QStringLiteral("0.00")},            // NullIsZero
        {3, 1, QStringLiteral("***")},             // visible rule
        {1, 2, QStringLiteral("Alpha")},           // value list, as the list writes it
        {1, 3, true},                              // check box: 0 shows true
        {2, 3, true},
        {3, 3, false},                             // null shows false
        {4, -1, QStringLiteral("Total")},
        {4, 1, QStringLiteral("11.50")},           // the grid's total, last row included
    };
    for (const Case& c : cases)
        EXPECT_EQ(source.displayData(nullptr, c.row, c.col), c.display) << c.row << "," << c.col;
    EXPECT_FALSE(source.displayData(nullptr, 1, 4).isValid()) << "no such column";
    EXPECT_FALSE(source.displayData(nullptr, 9, 0).isValid()) << "no such row";

    EXPECT_EQ(source.editData(nullptr, 1, 1), QVariant(1.5)) << "the stored value, not the display text";
    EXPECT_EQ(source.editData(nullptr, 1, 0), QVariant(3));
    EXPECT_EQ(source.rowHeaderData(nullptr, 1, -2), QVariant(2));
}

// An empty number shows empty under a number format unless the column turns it into zero.
TEST_F(GridDataSourceTest, AnEmptyNumberShowsEmptyWithoutNullIsZero)
{
    // Position 2 + 1 in the map gives the setting index of column 1, Amount. The field setting is
    // taken from row 2, record 7, the one whose amount is null.
    const int amountIndex = source.visibleColMap()->at(source.fixedCols() + 1);
    TBLFieldSetting* amount = source.fieldSettingOf(source.rootNode()->child(2), amountIndex);
    ASSERT_TRUE(amount);
    ASSERT_FALSE(amount->cellFormat()->FormatStr.isEmpty());
    amount->cellFormat()->NullIsZero = false;
    const QVariant empty = source.displayData(nullptr, 2, 1); // r7 has no amount
    EXPECT_TRUE(empty.toString().isEmpty()) << empty.toString().toStdString();
    EXPECT_EQ(source.displayData(nullptr, 1, 1), QVariant(QStringLiteral("1.50")));
    amount->cellFormat()->NullIsZero = true;
    EXPECT_EQ(source.displayData(nullptr, 2, 1), QVariant(QStringLiteral("0.00")));
    // With the format gone, the zero is written plainly as 0 and no longer as 0.00. Together with
    // the checks above this covers the four combinations of having a format and turning null into
    // zero.
    amount->cellFormat()->FormatStr.clear();
    EXPECT_EQ(source.displayData(nullptr, 2, 1), QVariant(QStringLiteral("0"))) << "zero without a number format";
    amount->cellFormat()->NullIsZero = false;
    EXPECT_EQ(source.displayData(nullptr, 2, 1), QVariant(QString())) << "empty without either";
}

TEST_F(GridDataSourceTest, ExpressionsThatFailShowTheInvalidValueLabel)
{
    TBLGridSetting* setting = source.gridSetting();
    // Expressions are replaced while the setting is in design state, and cells are read only after
    // it has been left again.
    setting->setDesignState(true);
    // An unknown name fails when evaluated; a record field cannot be read on a header row.
    source.fieldSettingOf(source.childNode(nullptr, 1), 0)->setDisplayExpr(QStringLiteral("=Unknown + 1"));
    // Setting index 1 is column -1, so the header expression shows up at row 0, column -1. The
    // expression replaced on row 1 has index 0 and shows at column -2.
    source.expandRowFieldSetting(source.childNode(nullptr, 0), 1)->setValue(QStringLiteral("=Qty"));
    setting->setDesignState(false);
    QVariant shown;
    // The assignment sits inside the macro so that an exception escaping from the evaluation is
    // reported as a failure of this line. A grid painting its cells needs a label here and not an
    // exception.
    EXPECT_NO_THROW(shown = source.displayData(nullptr, 1, -2));
    EXPECT_EQ(shown, QVariant(QStringLiteral("#ERR")));
    EXPECT_NO_THROW(shown = source.displayData(nullptr, 0, -1));
    EXPECT_EQ(shown, QVariant(QStringLiteral("#ERR")));
    EXPECT_EQ(source.displayData(nullptr, 1, 0), QVariant(3)) << "the other cells are unaffected";
}

TEST_F(GridDataSourceTest, ADisplayExpressionPastItsTextBudgetShowsTheInvalidValueLabel)
{
    // The text doubles with each level: depth 10 gives 2^10 = 1024 characters, which Len reports,
    // while the same doubling at depth 24 would reach 2^24 = 16777216 and runs past the budget.
    const auto doubled = [](int depth) { return QStringLiteral("=Len(%1)").arg(doubledText(depth)); };
    TBLGridSetting* setting = source.gridSetting();
    for (const auto& c : {qMakePair(10, QVariant(1024)), qMakePair(24, QVariant(QStringLiteral("#ERR")))}) {
        setting->setDesignState(true);
        source.fieldSettingOf(source.childNode(nullptr, 1), 0)->setDisplayExpr(doubled(c.first));
        setting->setDesignState(false);
        // Every showing of the cell evaluates it again, each with a budget of its own.
        for (int shown = 0; shown < 3; ++shown)
            EXPECT_EQ(source.displayData(nullptr, 1, -2), c.second) << c.first;
    }
}

TEST_F(GridDataSourceTest, TheGridTotalNamesTheShownRowsAndFollowsAnInsert)
{
    const TBLViewNode* node = source.viewNodes()->at(0);
    // The name carries the field and the function, here Amount and sum. Its prefix is matched
    // without regard to case, the function keeps the spelling it was given, and Distinct gets an
    // additional False argument. The filter lists the IDs of the rows shown, so the total covers
    // the view and not the whole table.
    EXPECT_EQ(source.gridTotalText(QStringLiteral("GridTotalExpr_Amount_sum"), node),
              QStringLiteral("sum(Detail.Amount[ID in [3,7,9]])"));
    EXPECT_EQ(source.gridTotalText(QStringLiteral("gridtotalexpr_Amount_Distinct"), node),
              QStringLiteral("Distinct(Detail.Amount[ID in [3,7,9]], False)"));

    // The new record gets ID 11, and its quantity of 5 brings it into the view. It takes row 4 and
    // pushes the total to row 5, where the sum becomes 1.5 + 10 + 2 = 13.5.
    const TBLRecord added = detail.newRecord();
    added.setAsInteger(QStringLiteral("Qty"), 5);
    added.setAsFloat(QStringLiteral("Amount"), 2);
    detail.append(added);
    ASSERT_EQ(outline(source).count(), 6) << "patched in place";
    EXPECT_EQ(source.aggregateFilter(node), QStringLiteral("ID in [3,7,9,11]"));
    EXPECT_EQ(source.displayData(nullptr, 5, 1), QVariant(QStringLiteral("13.50")));

    // Deleting a shown record rebuilds the rows, so the view node is asked for again instead of
    // reusing the pointer taken at the start. The total moves back to row 4 and loses the 1.5 of
    // record 3, leaving 10 + 2 = 12.
    detail.deleteRecord(rec(3));
    EXPECT_EQ(source.aggregateFilter(source.viewNodes()->at(0)), QStringLiteral("ID in [7,9,11]")) << "after the rebuild";
    EXPECT_EQ(source.displayData(nullptr, 4, 1), QVariant(QStringLiteral("12.00")));
}

namespace {

// Keeps one line of text per logged write, as "column: old -> new", and marks a call that came
// without an engine command. An exact match such as "0: 3 -> 4" thus also proves that a command
// was passed along.
struct LogRecorder : TBLLogCommandEvent {
    void logCommand(TBLCustomRowNode*, int col, const QVariant& oldValue, const QVariant& newValue,
                    const TBLCommand& command, bool&) override
    {
        // The last three values are put in by one arg call, which substitutes them in a single
        // pass. Chained calls would replace a place marker that happens to be part of a cell's own
        // text.
        calls << QStringLiteral("%1: %2 -> %3%4").arg(col).arg(oldValue.toString(), newValue.toString(),
                                                        command.isNull() ? QStringLiteral(" (no command)") : QString());
    }
    QStringList calls;
};

} // namespace

TEST_F(GridDataSourceTest, WritesReachTheRecordAndTheLog)
{
    LogRecorder logged;
    // The source is given the address of a local object, so the handler has to stay alive for as
    // long as cells are written through the source.
    source.logCommandEvents.push_back(&logged);
    struct Case {
        int row;
        int col;
        QVariant value;
        const char* field;
        QString stored;
        bool logs;
    };
    // The entries run in order on record 3 and build on each other. The second writes the 4 that
    // the first has just stored, and the sixth writes the "Alpha" that the code "a" was turned
    // into. A write that leaves the stored value as it was still returns true but logs nothing, so
    // reordering the entries changes the expected logging.
    const Case cases[] = {
        {1, 0, 4, "Qty", QStringLiteral("4"), true},                                 // plain
        {1, 0, 4, "Qty", QStringLiteral("4"), false},                                // equal: nothing
        {1, -1, QStringLiteral("abc"), "Name", QStringLiteral("ABC"), true},          // save rule
        {1, 2, QStringLiteral("beta"), "Steel", QStringLiteral("beta"), true},        // by value, as typed
        {1, 2, QStringLiteral("a"), "Steel", QStringLiteral("Alpha"), true},          // by code
        {1, 2, QStringLiteral("Alpha"), "Steel", QStringLiteral("Alpha"), false},     // the stored text again
        {1, 1, QVariant(1.5), "Amount", QStringLiteral("1.5"), false},
    };
    for (const Case& c : cases) {
        // The count is compared with the one before the write, so a write that logs twice fails as
        // surely as one that does not log.
        const int before = logged.calls.count();
        EXPECT_TRUE(source.setCellData(nullptr, c.row, c.col, c.value)) << c.field;
        EXPECT_EQ(rec(3).asString(QLatin1String(c.field)), c.stored) << c.field;
        EXPECT_EQ(logged.calls.count(), before + (c.logs ? 1 : 0)) << c.field;
    }
    EXPECT_TRUE(log.canUndo()) << "the engine's commands went to the application's log";
    EXPECT_EQ(logged.calls.first(), QStringLiteral("0: 3 -> 4"));
    QStringList captions;
    // The caption checked below runs its parts together without separators: Detail, row 1, ID, old
    // value 3, new value 4. ID appears because column number 0 picks the record's field 0.
    log.undoCaption(10, captions);
    // Model name (none yet), table, row, the record's field at the column's number, old and new value.
    EXPECT_TRUE(captions.contains(QStringLiteral("Detail1ID34"))) << captions.join(QLatin1Char('|')).toStdString();

    // A value that is neither a code nor a value of the list is refused with an exception. FAIL is
    // reached only if nothing was thrown, and the check after the block makes sure the refused
    // text has not replaced the stored one.
    try {
        source.setCellData(nullptr, 1, 2, QStringLiteral("zzz"));
        FAIL() << "no error";
    } catch (const TBXException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("[zzz] not on the list"));
    }
    EXPECT_EQ(rec(3).asString(QStringLiteral("Steel")), QStringLiteral("Alpha"));
}

TEST_F(GridDataSourceTest, AHandledWriteErrorNeitherLogsNorSucceeds)
{
    // The message is passed by reference, so the handler can reword it, and handled decides what
    // becomes of the error. If it is set, setCellData returns false; if not, the exception is
    // thrown with the reworded text.
    struct Rewording : TBLSetCellDataErrorEvent {
        void setCellDataError(TBLCustomRowNode*, int, const TBLField&, const TBLRecord&, int, QString& message,
                              bool& handled) override
        {
            message = QStringLiteral("reworded: ") + message;
            handled = takeIt;
        }
        bool takeIt = true;
    } errors;
    LogRecorder logged;
    source.logCommandEvents.push_back(&logged);
    source.setCellDataErrorEvents.push_back(&errors);
    EXPECT_FALSE(source.setCellData(nullptr, 1, 2, QStringLiteral("zzz")));
    EXPECT_TRUE(logged.calls.isEmpty());

    // The same handler now rewords without taking the error, which shows that a changed message is
    // used even when the handler declines.
    errors.takeIt = false;
    try {
        source.setCellData(nullptr, 1, 2, QStringLiteral("zzz"));
        FAIL() << "no error";
    } catch (const TBXException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("reworded: [zzz] not on the list"));
    }
}

TEST_F(GridDataSourceTest, AppearanceFromFormatsRulesAndHandlers)
{
    // Row 2 is record 7, to which the font rule applies, and row 1 is record 3, to which it does
    // not. Checking both tells a rule's result apart from the column's plain format.
    const QFont big = source.cellFont(nullptr, 2, 0);
    EXPECT_EQ(big.family(), QStringLiteral("Courier"));
    EXPECT_EQ(big.pointSize(), 12);
    EXPECT_TRUE(big.bold());
    EXPECT_EQ(source.cellForeColor(nullptr, 2, 0), QColor(255, 0, 0)) << "the font rule's colour";
    EXPECT_FALSE(source.cellFont(nullptr, 1, 0).bold());
    EXPECT_EQ(source.cellForeColor(nullptr, 1, 1), QColor(0, 0, 255)) << "format colour, red and blue swapped";
    EXPECT_EQ(source.cellBackColor(nullptr, 2, 0), QColor(0, 255, 0));
    EXPECT_EQ(source.cellAlignment(nullptr, 1, 1), Qt::Alignment(0x8A));
    EXPECT_EQ(source.cellMargin(source.rootNode(), 1, 0), int(0x02010403));
    EXPECT_EQ(source.cellMargin(source.rootNode(), 1, 9), 0);
    // The root lies one level above the rows of level 0, so its level counts as -1 and the result
    // is 5 + 1000 * -1 = -995.
    EXPECT_EQ(source.cellMergeValue(source.rootNode(), 1, 0), 5 - 1000) << "MergeID plus 1000 per level of the parent";
    EXPECT_EQ(source.headerFont(0, 1).value<QFont>().family(), QStringLiteral("Serif"));
    EXPECT_EQ(source.titleAlignment(0, 1), 0x22);
    // The root node is passed explicitly here. displayData and cellFont take a null parent as the
    // root, but cellEditStyle does not, as the next check shows.
    EXPECT_EQ(source.cellEditStyle(source.rootNode(), 1, 3), 8);
    EXPECT_EQ(source.cellEditStyle(nullptr, 1, 3), 0) << "a null parent names no cell here";

    // Answers only for the background of column 1 and leaves handled alone otherwise. An unhandled
    // query falls back to formats and rules, which is why column 0 keeps its green.
    struct Yellow : TBLQueryCellAttributeEvent {
        void queryCellAttribute(TBLCustomRowNode*, int col, const TBLField&, const TBLRecord&, int role,
                                QVariant& value, bool& handled) override
        {
            if (role == Qt::BackgroundRole && col == 1) {
                value = QColor(Qt::yellow);
                handled = true;
            }
        }
    } yellow;
    source.queryCellAttributeEvents.push_back(&yellow);
    EXPECT_EQ(source.cellBackColor(nullptr, 2, 1), QColor(Qt::yellow));
    EXPECT_EQ(source.cellBackColor(nullptr, 2, 0), QColor(0, 255, 0));
}

TEST_F(GridDataSourceTest, FontCacheKeepsFourHundredEntriesAndEmptiesOnRebuild)
{
    // The 140 records are appended inside one update. With the three already in view they make 143
    // record rows, and three columns each give 429 cells, enough to pass the limit of 400.
    m.model.beginUpdate();
    for (int i = 0; i < 140; ++i) {
        const TBLRecord r = detail.newRecord();
        r.setAsInteger(QStringLiteral("Qty"), 1);
        detail.append(r);
    }
    m.model.endUpdate();
    for (int row = 1; row <= 143; ++row)
        for (int col = 0; col < 3; ++col)
            source.cellFont(nullptr, row, col);
    EXPECT_EQ(source.fontCacheSize(), 400);
    // Asks for a cell not read before while the cache is full; its size must stay at the limit and
    // not grow by one.
    source.cellFont(nullptr, 1, 3);
    EXPECT_EQ(source.fontCacheSize(), 400);
    // Rebuilding the rows has to empty the cache, because its fonts were worked out for the rows
    // as they were before.
    source.refresh();
    EXPECT_EQ(source.fontCacheSize(), 0);
}

TEST_F(GridDataSourceTest, EditabilityTruthTable)
{
    struct Case {
        int row;
        int col;
        bool editable;
    };
    const Case cases[] = {
        {0, 1, false},  // header row
        {4, 1, false},  // total row
        {1, -2, false}, // no field
        {1, -1, true},
        {1, 0, false},  // readonly rule
        {1, 1, true},
        {3, 1, false},  // visible rule
        {1, 9, false},  // no column
    };
    for (const Case& c : cases)
        EXPECT_EQ(source.isCellEditable(nullptr, c.row, c.col), c.editable) << c.row << "," << c.col;

    // Grants every cell it is asked about and counts how often that happens, so the test can tell
    // whether a refusal came from the source before the handler was reached.
    struct Always : TBLEditableEvent {
        void cellEditable(TBLCustomRowNode*, int, const TBLField&, const TBLRecord&, bool& editable, bool& handled) override
        {
            editable = true;
            handled = true;
            ++calls;
        }
        int calls = 0;
    } always;
    source.editableEvents.push_back(&always);
    EXPECT_TRUE(source.isCellEditable(nullptr, 0, 1)) << "a handler may open a header cell";
    EXPECT_FALSE(source.isCellEditable(nullptr, 3, 1)) << "not for a hidden value";
    // Editing is switched off and then on again before the source is closed, so that each of the
    // two conditions is seen to refuse the cell by itself.
    source.gridSetting()->setFlag(TBXCustomGridSetting::Editing, false);
    EXPECT_FALSE(source.isCellEditable(nullptr, 1, 1));
    source.gridSetting()->setFlag(TBXCustomGridSetting::Editing, true);
    source.setActive(false);
    EXPECT_FALSE(source.isCellEditable(nullptr, 1, 1));
    // Of the four questions asked since the handler was added, only the one about the header cell
    // got through to it. The hidden value, the switched-off editing and the closed source are
    // decided first and cannot be overruled by a handler.
    EXPECT_EQ(always.calls, 1);
}

TEST_F(GridDataSourceTest, GridVariables)
{
    struct Case {
        const char* text;
        int row;
        int col;
        QVariant expected;
    };
    // @RowNo counts from 1 with the header included, so row 3 gives 4. @RecNo is the record's
    // place in the table from 0, so record 7 gives 6 although it is second in the view. @ColNo is
    // the setting index, hence 5 for column 2 and -1 for a column that does not exist. @CellValue
    // is text, and &Steel reads the stored "alpha", not the "Alpha" shown.
    const Case cases[] = {
        {"@Level", 1, 0, 0},
        {"@RowNo", 3, 0, 4},
        {"@OrderNo", 2, 0, 2},
        {"@IsRoot", 1, 0, true},
        {"@IsLeaf", 1, 0, true},
        {"@IsTotal", 4, 0, true},
        {"@IsLabel", 1, 0, false},
        {"@CurrentRowNo", 1, 0, 0},
        {"@RecNo", 2, 0, 6},
        {"@ColNo", 1, 2, 5},
        {"@ColNo", 1, 7, -1},
        {"@CellValue", 1, 0, QStringLiteral("3")},
        {"Qty * 2", 2, 0, 14},
        {"&Steel", 1, 0, QStringLiteral("alpha")},
    };
    for (const Case& c : cases) {
        // The text is parsed first, then the source is set as the callback that supplies variable
        // and field values, and only then is it evaluated for one row and column. parseWith
        // reports failure by returning false and leaves the reason in lastError.
        TBLGridSettingParser parser(source.gridSetting(), QLatin1String(c.text), detail);
        parser.parse();
        parser.setValueCallback(&source);
        ASSERT_TRUE(parser.parseWith(source.childNode(nullptr, c.row), c.col)) << c.text << parser.lastError().toStdString();
        EXPECT_EQ(parser.result().asVariant(), c.expected) << c.text;
    }
    // A field of a record asked on a total row fails the evaluation.
    TBLGridSettingParser onTotal(source.gridSetting(), QStringLiteral("Qty"), detail);
    onTotal.parse();
    onTotal.setValueCallback(&source);
    EXPECT_FALSE(onTotal.parseWith(source.childNode(nullptr, 4), 0));
    EXPECT_EQ(onTotal.lastError(), QStringLiteral("SGetVarValueError"));
}

TEST_F(GridDataSourceTest, RejectRulesAnswerFromTheRowsTableSetting)
{
    // Row 2, record 7, meets the delete rule and row 1 does not, so the answer depends on the
    // record and not just on the table. A null node is answered with false.
    EXPECT_FALSE(source.isRejectDelete(source.childNode(nullptr, 1), 0));
    EXPECT_TRUE(source.isRejectDelete(source.childNode(nullptr, 2), 0));
    EXPECT_FALSE(source.isRejectMove(source.childNode(nullptr, 2), 0, 0, 0)) << "only rules of the kind asked";
    EXPECT_FALSE(source.isRejectDelete(source.childNode(nullptr, 0), 0)) << "never a header row";
    EXPECT_FALSE(source.isRejectDelete(nullptr, 0));
    const TBLView view = detail.createView(QString());
    // The local view gives up its own reference when it goes out of scope. Without the additional
    // one, the release made by the call would use up that same reference.
    view.interfacePtr()->AddRef(); // handed over, released by the answer
    EXPECT_FALSE(source.isRejectInsert(source.childNode(nullptr, 2), view.interfacePtr(), 0, 0));
}

TEST_F(GridDataSourceTest, DifferentTableCountsFailToOpen)
{
    TBLGridDataSource other;
    other.loadGridSetting(QStringLiteral(GRIDDATA_TEST_DATA "/Detail.tbf"));
    // The setting describes one table while two views are assigned. The mismatch is accepted here
    // and reported only on activation, after which the source must still count as closed.
    other.assignViews({TBLView(detail), detail.createView(QString())});
    try {
        other.setActive(true);
        FAIL() << "opened";
    } catch (const TBXException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("DataSource has different header rows count with GridSetting"));
        EXPECT_EQ(e.code(), -1);
    }
    EXPECT_FALSE(other.isActive());
}

TEST_F(GridDataSourceTest, VisibleRowsKeepTheirGridRows)
{
    QVector<TBLCustomRowNode*> rows = source.rootNode()->children();
    // The first window holds the header and records 3 and 7, the second records 3, 7 and 9. Record
    // 3 moves from index 1 to index 0 and must keep the same TBLGridRow object, which the pointer
    // comparison checks.
    source.setVisibleRows(rows.mid(0, 3));
    ASSERT_EQ(source.gridRows()->count(), 3);
    TBLGridRow* second = source.gridRows()->at(1);
    source.setVisibleRows(rows.mid(1, 3));
    ASSERT_EQ(source.gridRows()->count(), 3);
    EXPECT_EQ(source.gridRows()->at(0), second) << "scrolled by one: the staying row keeps its grid row";
    EXPECT_EQ(source.rowsOfTable(0).count(), 3);
    EXPECT_TRUE(source.rowsOfTable(1).isEmpty());
    source.setVisibleRows({});
    EXPECT_EQ(source.gridRows()->count(), 0);
    // The columns do not depend on the visible rows: two fixed and four data columns remain when
    // no row is shown, numbered from -2.
    EXPECT_EQ(source.gridCols()->count(), 6);
    EXPECT_EQ(source.gridCols()->at(0)->index, -2);
}

namespace {

// A source whose rows stand for other records than their own, as a subclass may map them.
class MappedRecordSource : public TBLGridDataSource
{
public:
    TBLRecord shown;

protected:
    TBLRecord recordOf(TBLCustomRowNode* rowNode, int col) const override
    {
        return shown.isNull() ? TBLGridDataSource::recordOf(rowNode, col) : shown;
    }
};

} // namespace

TEST(MappedRecords, ACellShowsTheRecordTheSourceMapsItsRowTo)
{
    LiveGrid grid;
    MappedRecordSource source;
    grid.open(source);
    const TBLCustomRowNode* row = source.rowOfRecord(grid.rec(1));
    ASSERT_TRUE(row);
    // Name and Qty, the first two model columns, of the row and then of record 3.
    for (int pass = 0; pass < 2; ++pass) {
        const TBLRecord expected = pass == 0 ? grid.rec(1) : grid.rec(3);
        // The record is switched between two reads without a refresh, so the source must ask
        // recordOf each time and not hold on to the record it used before.
        source.shown = pass == 0 ? TBLRecord() : expected;
        EXPECT_EQ(source.displayData(row->parent(), row->position(), 0),
                  QVariant(expected.asString(QStringLiteral("Name")))) << pass;
        EXPECT_EQ(source.displayData(row->parent(), row->position(), 1),
                  QVariant(expected.asInteger(QStringLiteral("Qty")))) << pass;
    }
}

namespace {

// A subclass that changes nothing: its cells take the full way of every cell.
class FullWaySource : public TBLGridDataSource
{
};

} // namespace

// A record row's plain-field cell shows on the short way, asked by parent and
// row or by its node, what the full way of a subclass shows, through null, negative, fractional and large values, with
// and without a zero for an empty value.
TEST(ShortWay, ACellShowsWhatTheFullWayShows)
{
    LiveGrid grid;
    TBLGridDataSource source;
    FullWaySource full;
    grid.open(source);
    grid.open(full);
    // The ASSERT macros only leave this lambda, not the test, so after a fatal failure the later
    // stages still run. The stage text tells their messages apart.
    auto compare = [&](const char* stage) {
        const int rows = source.rootNode()->childCount();
        ASSERT_EQ(full.rootNode()->childCount(), rows);
        // Guards against a comparison that passes only because there is hardly anything to
        // compare.
        ASSERT_GT(rows, 3);
        // Twice: the first read of a column finds its field, the next take the short way.
        for (int pass = 0; pass < 2; ++pass) {
            for (int row = 0; row < rows; ++row) {
                // Runs one past the last column on purpose, so both ways must also agree on a
                // column that does not exist.
                for (int col = -source.fixedCols(); col <= source.colCount(); ++col) {
                    const QVariant expected = full.displayData(nullptr, row, col);
                    // By parent and row, and by the row's node, on either source.
                    const QVariant reads[] = {source.displayData(nullptr, row, col),
                                              source.nodeDisplayData(source.rootNode()->child(row), col),
                                              full.nodeDisplayData(full.rootNode()->child(row), col)};
                    for (const QVariant& shown : reads) {
                        EXPECT_EQ(shown, expected) << stage << " " << row << "," << col;
                        // Equality of variants is not strict enough here: an int and a double of
                        // the same value compare equal, and so do a null and an empty string. Type
                        // and nullness are therefore compared separately.
                        EXPECT_EQ(shown.userType(), expected.userType()) << stage << " " << row << "," << col;
                        EXPECT_EQ(shown.isNull(), expected.isNull()) << stage << " " << row << "," << col;
                    }
                }
            }
        }
    };
    // Each source has loaded its own setting, so the flag has to be changed on both or the
    // comparison would set two different formats against each other. Only the data columns are
    // changed; the fixed ones are skipped by starting at position fixedCols().
    auto zeroForEmpty = [&](bool on) {
        for (TBLGridDataSource* s : {static_cast<TBLGridDataSource*>(&source), static_cast<TBLGridDataSource*>(&full)}) {
            TBLCustomRowNode* row = s->rootNode()->child(0);
            for (int col = 0; col < s->colCount(); ++col) {
                if (TBLFieldSetting* field = s->fieldSettingOf(row, s->visibleColMap()->at(s->fixedCols() + col)))
                    field->cellFormat()->NullIsZero = on;
            }
        }
    };
    compare("as opened");
    const struct {
        // Values where two ways of formatting easily differ: -2.675 has no exact binary form, so
        // its rounding is delicate; -0.0004 may round to a zero that keeps its minus sign;
        // 2147483647 is the largest 32-bit integer; and an empty name is not the same as a null
        // one.
        int id;
        double amount;
        int qty;
        const char* name;
    } values[] = {{1, -2.675, -1, ""}, {2, 1e14 + 0.5, 2147483647, "x"}, {3, -0.0004, 0, "r9"}, {4, 12, -7, "y"}};
    for (const auto& v : values) {
        grid.rec(v.id).setAsFloat(QStringLiteral("Amount"), v.amount);
        grid.rec(v.id).setAsInteger(QStringLiteral("Qty"), v.qty);
        grid.rec(v.id).setAsString(QStringLiteral("Name"), QLatin1String(v.name));
    }
    compare("after the values changed");
    // Records 2 and 4 keep their values, so the next comparisons see empty and filled cells side
    // by side in the same columns.
    for (int id : {1, 3}) {
        for (const char* field : {"Amount", "Qty", "Name"})
            grid.rec(id).clearValue(QLatin1String(field), 1);
    }
    compare("after the values were cleared");
    // The columns have been read many times by now, so this also checks that the short way follows
    // a changed flag and does not stay with what it found at first.
    zeroForEmpty(true);
    compare("with a zero for an empty value");
    zeroForEmpty(false);
    compare("without it again");
}

// A cell's edit field is the field its edit name denotes on the row's record,
// asked by name each time or found once: also after the column's edit name
// changed, the source was closed and opened again, and fields were inserted
// before it or renamed.
TEST(EditFields, ACellEditsTheFieldItsEditNameDenotes)
{
    LiveGrid grid;
    TBLGridDataSource source;
    grid.open(source);
    // Works out the expected field step by step, from column to setting index, from there to the
    // field setting, and from its edit name to a field of the row's record. cellField must give
    // the same, whether or not it remembers an earlier lookup.
    auto compare = [&](const char* stage) {
        const int rows = source.rootNode()->childCount();
        ASSERT_GT(rows, 3) << stage;
        // Twice: the first read finds the field, the next go by what it found.
        for (int pass = 0; pass < 2; ++pass) {
            for (int row = 0; row < rows; ++row) {
                TBLCustomRowNode* node = source.rootNode()->child(row);
                for (int col = -source.fixedCols(); col < source.colCount(); ++col) {
                    const int index = source.fieldIndexOfColumn(col);
                    const TBLFieldSetting* setting = index < 0 ? nullptr : source.fieldSettingOf(node, index);
                    const TBLField expected = setting ? TBLGridDataSource::fieldByRef(
                                                            source.recordOf(node, col), setting->editFieldName())
                                                      : TBLField();
                    const TBLField field = source.cellField(node, col);
                    // A null interface pointer means the cell has no edit field. Name and value
                    // are compared only where both sides have one, since there is nothing to read
                    // otherwise.
                    const bool none = !field.interfacePtr();
                    ASSERT_EQ(none, !expected.interfacePtr()) << stage << " " << row << "," << col;
                    if (!none) {
                        EXPECT_EQ(field.fieldName(), expected.fieldName()) << stage << " " << row << "," << col;
                        EXPECT_EQ(field.asString(), expected.asString()) << stage << " " << row << "," << col;
                    }
                }
            }
        }
    };
    compare("as opened");
    TBLFieldSetting* first = source.fieldSettingOf(source.rootNode()->child(0), source.fieldIndexOfColumn(0));
    ASSERT_TRUE(first);
    const QString name = first->editFieldName();
    first->setEditFieldName(QStringLiteral("&Qty"));
    compare("edit name changed");
    // compare takes its expectation from the same setting, so this fixed name makes sure that the
    // change really arrived. The & belongs to the reference and not to the field's name.
    EXPECT_EQ(source.cellField(source.rootNode()->child(0), 0).fieldName(), QStringLiteral("Qty"));
    first->setEditFieldName(name);

    // The source is closed before the record is deleted and gets a new view before it is opened
    // again. Whatever cellField remembered about rows and fields must hold for the new rows too.
    source.setActive(false);
    grid.detail.deleteRecord(grid.rec(2));
    source.assignViews({grid.detail.createView(QString())});
    source.setActive(true);
    compare("opened again");

    const TBLFieldSchemas fields = grid.detail.tableSchema().fieldSchemas();
    // Inserting at index 1 shifts the fields behind it by one, and the rename changes what an edit
    // name can find. A field remembered by its old position or old name would now be the wrong
    // one, which the last comparison would show.
    fields.insert(1, tbl::FieldData).setFieldName(QStringLiteral("Front"));
    fields.fieldSchemaByName(QStringLiteral("Qty")).setFieldName(QStringLiteral("Count"));
    compare("after the schema changed");
}
