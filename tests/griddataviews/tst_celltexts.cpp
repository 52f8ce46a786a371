/*
 * Checks that a cell reads the same through the view by record, through the model by row node and
 * through the model by index, and that no reading is left over from before a change. One test
 * takes three setting files through record and schema changes and compares each stage with a
 * second data source opened at that moment. The others change a setting, a rule or a display
 * handler between two reads of one record; the first read matters there, because it gives anything
 * kept for later the chance to go stale.
 */
#include "LiveViewFixture.h"

#include <functional>

#include "TBLGridDataSourceModel.h"
#include "TBLGridSetting.h"
#include "TBLRowNode.h"
#include "TBLTableSettings.h"
#include "TBLTableView.h"
#include "TBXCellFormat.h"
#include "TBXCustomGridRules.h"
#include "TBXGridRule.h"

using namespace griddata_test;

namespace {

// The view's reading of a record's cells against the model's answer under the
// row's index, for every row kind and cell kind the grid settings give: plain
// fields, formatted numbers, display expressions, rules, header and total rows,
// rows of two tables. Each stage also compares every text with a data source
// opened afresh on the same setting file, which keeps nothing from before.
class CellTextTest : public LiveViewTest<>
{
protected:
    void SetUp() override
    {
        // The base has already opened the grid when the spare field and the part table are added.
        // The settings under test come later, through reopen.
        LiveViewTest<>::SetUp();
        // A field no setting names, to take another field's name.
        EngineModel::addField(grid.detail, "Spare", tbl::FieldData, tbl::DataDouble);
        part = grid.addPartTable();
        for (int i = 0; i < 3; ++i) {
            const TBLRecord r = part.newRecord();
            r.setAsString(QStringLiteral("Name"), QStringLiteral("p%1").arg(i));
            r.setAsInteger(QStringLiteral("Qty"), 10 * (i + 1));
            // The second row's amount stays unset, so an empty number is read as well; the other
            // two get 0.125 and 0.375.
            if (i != 1)
                r.setAsFloat(QStringLiteral("Amount"), 0.125 * (i + 1));
            part.append(r);
        }
    }

    // Loads the setting, then assigns the views, then activates. The detail view leaves out
    // records without a positive quantity, and the part table takes part under TwoTables.tbf
    // alone.
    void open(TBLGridDataSource& into, const char* file) const
    {
        into.loadGridSetting(QLatin1String(GRIDDATA_TEST_DATA "/") + QLatin1String(file));
        QVector<TBLView> views{grid.detail.createView(QStringLiteral("Qty > 0"))};
        if (QByteArray(file) == "TwoTables.tbf")
            views.append(part.createView(QString()));
        into.assignViews(views);
        into.setActive(true);
    }

    // Closes the source before another setting goes into it, and notes the file so that
    // expectSameTexts can open its own source on the same one.
    void reopen(const char* file)
    {
        source->setActive(false);
        open(*source, file);
        // The pointer is kept, not a copy of the text, so file must outlive the reads that follow;
        // the callers pass string literals.
        settingFile = file;
    }

    // Walks depth first and lists each row before its children, without the parent passed in. A
    // root holding H and G, with a and b under G, gives H, G, a, b.
    static QVector<TBLCustomRowNode*> rowsOf(TBLCustomRowNode* parent)
    {
        QVector<TBLCustomRowNode*> rows;
        for (TBLCustomRowNode* child : parent->children())
            rows << child << rowsOf(child);
        return rows;
    }

    // The text of the record's cell as the grid's reader takes it.
    QString textOf(const TBLRecord& record, int column) const { return view.recordData(record, column).toString(); }

    // Reads each cell by index and by node in four roles, then checks the display value of record
    // rows against the fresh source and the view. A failed ASSERT leaves this function but not its
    // caller, which goes on to its next stage.
    void expectSameTexts(const char* stage)
    {
        SCOPED_TRACE(stage);
        TBLGridDataSourceModel freshModel;
        auto* fresh = dynamic_cast<TBLGridDataSource*>(freshModel.dataSource());
        open(*fresh, settingFile);
        const QVector<TBLCustomRowNode*> rows = rowsOf(source->rootNode());
        ASSERT_EQ(rows.count(), rowsOf(fresh->rootNode()).count());
        // With an empty tree on both sides the loops below would pass without comparing a cell.
        ASSERT_GT(rows.count(), 3);
        const int roles[] = {Qt::DisplayRole, Qt::EditRole, Qt::BackgroundRole, TBLItemRole::ColumnValue + 1};
        for (int r = 0; r < rows.count(); ++r) {
            TBLCustomRowNode* node = rows.at(r);
            // Runs from -1 up to and including colCount(), so the two readings must also agree at
            // the column numbers around both ends.
            for (int c = -1; c <= source->colCount(); ++c) {
                const QModelIndex index = model.indexOfNode(node, c);
                for (int role : roles) {
                    const QVariant expected = model.data(index, role);
                    const QVariant read = model.nodeData(node, c, role);
                    EXPECT_EQ(read, expected) << "row " << r << " column " << c << " role " << role;
                    // QVariant can find values of different types equal, such as int 2 and double
                    // 2.0, so the type is compared on its own.
                    EXPECT_EQ(read.userType(), expected.userType()) << "row " << r << " column " << c;
                }
                const QVariant shown = model.data(index);
                // Record rows, found by record: the fresh rows may be sorted otherwise.
                // (A total keeps its prepared expression until its rows change.)
                if (node->kind() == 0 && !node->record().isNull()) {
                    TBLCustomRowNode* freshNode = fresh->rowOfRecord(node->record());
                    ASSERT_TRUE(freshNode);
                    const QVariant fromFresh = freshModel.data(freshModel.indexOfNode(freshNode, c));
                    EXPECT_EQ(shown.toString(), fromFresh.toString())
                        << "row " << r << " column " << c << " against a fresh source";
                    EXPECT_EQ(shown.userType(), fromFresh.userType()) << "row " << r << " column " << c;
                }
                if (node->kind() == 0 && !node->record().isNull()) {
                    const QVariant read = view.recordData(node->record(), c);
                    EXPECT_EQ(read, shown) << "record row " << r << " column " << c;
                    EXPECT_EQ(read.userType(), shown.userType()) << "record row " << r << " column " << c;
                }
            }
        }
    }

    // Opens file and reads every cell through record, rename and insert changes.
    void readThroughChanges(const char* file);

    TBLTable part;
    const char* settingFile = "Live.tbf";
};

// One fixture serves the three files in turn, so readThroughChanges has to leave the schema as it
// found it. The record values are not put back: a quantity of 9 and the emptied amount carry over
// into the next file's first stage, and the same values are then written again.
TEST_F(CellTextTest, ARecordsCellsReadAsTheModelShowsThemThroughRecordAndSchemaChanges)
{
    for (const char* file : {"Live.tbf", "Detail.tbf", "TwoTables.tbf"}) {
        SCOPED_TRACE(file);
        try {
            readThroughChanges(file);
        } catch (const TBXException& e) {
            FAIL() << e.message().toStdString();
        }
    }
}

// The source stays open from the first stage to the last, so a text or field position kept from an
// earlier stage shows up as a difference from the fresh source.
void CellTextTest::readThroughChanges(const char* file)
{
    reopen(file);
    expectSameTexts("as opened");
    // A quantity of nine hides Detail.tbf's amount; an empty amount shows its zero.
    grid.rec(3).setAsInteger(QStringLiteral("Qty"), 9);
    grid.rec(2).clearValue(QStringLiteral("Amount"), 1);
    part.recordByID(1).setAsString(QStringLiteral("Name"), QStringLiteral("renamed"));
    expectSameTexts("after records changed");
    // Two fixed texts back up the comparison, since both sources could agree on a wrong one.
    if (QByteArray(file) == "Detail.tbf") {
        EXPECT_EQ(textOf(grid.rec(3), 1), QStringLiteral("***"));
        EXPECT_EQ(textOf(grid.rec(2), 1), QStringLiteral("0.00"));
    }

    const TBLFieldSchemas fields = grid.detail.tableSchema().fieldSchemas();
    grid.rec(4).setAsFloat(QStringLiteral("Spare"), 7.25);
    // Amount has to give up its name before Spare takes it, or two fields would share one. The
    // setting still says Amount and so reaches the former Spare, which holds 7.25 in record 4.
    fields.fieldSchemaByName(QStringLiteral("Amount")).setFieldName(QStringLiteral("Price"));
    fields.fieldSchemaByName(QStringLiteral("Spare")).setFieldName(QStringLiteral("Amount"));
    expectSameTexts("after another field took the amount's name");
    // The amount is the second column under Detail.tbf and the third under the other two files.
    const int amountColumn = QByteArray(file) == "Detail.tbf" ? 1 : 2;
    EXPECT_EQ(textOf(grid.rec(4), amountColumn), QStringLiteral("7.25")) << "the renamed field's text";

    // The fields from index 1 on move up by one, so a reader that held on to field positions would
    // now return a neighbour's value.
    fields.insert(1, tbl::FieldData).setFieldName(QStringLiteral("Front"));
    part.tableSchema().fieldSchemas().insert(1, tbl::FieldData).setFieldName(QStringLiteral("Front"));
    expectSameTexts("after a field was inserted before the others");
    // Back as built for the next setting file.
    fields.removeAt(1);
    part.tableSchema().fieldSchemas().removeAt(1);
    // Undoes the renaming in the opposite order: the name Amount must be free before Price can
    // have it back.
    fields.fieldSchemaByName(QStringLiteral("Amount")).setFieldName(QStringLiteral("Spare"));
    fields.fieldSchemaByName(QStringLiteral("Price")).setFieldName(QStringLiteral("Amount"));
    expectSameTexts("after the schema was restored");
}

// Settings changed between two reads show at the next read.
TEST_F(CellTextTest, ASettingChangedBetweenReadsShowsAtTheNextRead)
{
    reopen("Live.tbf");
    const TBLRecord record = grid.rec(2); // Name b, Qty 2, Amount 1
    struct Case {
        const char* what;
        int column;
        std::function<void(TBLFieldSetting*)> change;
        const char* before;
        const char* after;
    };
    // The changes stay in place from case to case, so each case has a column of its own. With a
    // quantity of 2, =Qty*3 turns the text 4 into 6; the format 0.000 turns 1.00 into 1.000.
    const Case cases[] = {
        {"another field", 0, [](TBLFieldSetting* f) { f->setEditFieldName(QStringLiteral("Qty")); }, "b", "2"},
        {"a field reference", 1, [](TBLFieldSetting* f) { f->setDisplayExpr(QStringLiteral("= Amount")); }, "2", "1"},
        {"an expression", 3, [](TBLFieldSetting* f) { f->setDisplayExpr(QStringLiteral("=Qty*3")); }, "4", "6"},
        {"a number format", 2, [](TBLFieldSetting* f) { f->cellFormat()->FormatStr = QStringLiteral("0.000"); }, "1.00",
         "1.000"},
    };
    TBLGridSetting* setting = source->gridSetting();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(textOf(record, c.column), QLatin1String(c.before));
        // The column of a case does not count the fixed columns, so they are added before
        // visibleColMap gives the number that fieldSettingOf takes.
        const int at = source->visibleColMap()->at(source->fixedCols() + c.column);
        TBLFieldSetting* field = source->fieldSettingOf(source->rowOfRecord(record), at);
        ASSERT_TRUE(field);
        // The change is made between entering and leaving the design state. Nothing is reopened or
        // refreshed by the test, so the next read has to pick it up by itself.
        setting->setDesignState(true);
        c.change(field);
        setting->setDesignState(false);
        EXPECT_EQ(textOf(record, c.column), QLatin1String(c.after));
        EXPECT_EQ(view.recordData(record, c.column), model.data(model.indexOfNode(source->rowOfRecord(record), c.column)));
    }
}

} // namespace

namespace {

// Rules added between two reads show at the next read, and are gone once cleared.
TEST_F(CellTextTest, ARuleAddedBetweenReadsShowsAtTheNextRead)
{
    reopen("Live.tbf");
    const TBLRecord record = grid.rec(2); // Name b
    struct Case {
        const char* what;
        int kind;
        std::function<void(TBXGridRule*)> fill;
        const char* after;
    };
    // The casts are to references, so a rule of another class than its kind suggests throws
    // std::bad_cast instead of being written to. Edit style 8 makes the text b read as true.
    const Case cases[] = {
        {"a visible rule", grtVisible, [](TBXGridRule* r) { dynamic_cast<TBXVisibleRule&>(*r).InVisibleText = QStringLiteral("***"); },
         "***"},
        {"a check box style", grtEditStyle, [](TBXGridRule* r) { dynamic_cast<TBXEditStyleRule&>(*r).EditStyle = 8; }, "true"},
    };
    TBLGridSetting* setting = source->gridSetting();
    TBLTableSetting* table = source->tableSettingOf(source->rowOfRecord(record)->viewNode());
    ASSERT_TRUE(table);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(textOf(record, 0), QStringLiteral("b"));
        setting->setDesignState(true);
        TBXGridRule* rule = table->rules()->insert(-1, c.kind);
        ASSERT_TRUE(rule);
        c.fill(rule);
        setting->setDesignState(false);
        EXPECT_EQ(textOf(record, 0), QLatin1String(c.after));
        EXPECT_EQ(view.recordData(record, 0), model.data(model.indexOfNode(source->rowOfRecord(record), 0)));
        // The rules go before the next case, as they would add up otherwise, and the read after it
        // must find the plain text b again.
        setting->setDesignState(true);
        table->rules()->clear();
        setting->setDesignState(false);
        EXPECT_EQ(textOf(record, 0), QStringLiteral("b")) << "after the rules were cleared";
    }
}

// A display handler added between reads changes the next read of a record
// row's plain field, and the read is the field's own again once it is gone.
TEST_F(CellTextTest, ADisplayHandlerAddedBetweenReadsShowsAtTheNextRead)
{
    reopen("Live.tbf");
    const TBLRecord record = grid.rec(2); // Name b, Qty 2, Amount 1
    // Joins the column, the record's name and the value it was handed: a quantity of 2 in column 1
    // becomes 1:b:2. The amount arrives already formatted, giving 2:b:1.00.
    struct Marked : TBLCellValueEvent {
        void cellValue(TBLCustomRowNode*, int col, const TBLField&, const TBLRecord& shown, QVariant& value,
                       bool& handled) override
        {
            value = QStringLiteral("%1:%2:%3").arg(col).arg(shown.asString(QStringLiteral("Name")), value.toString());
            handled = true;
        }
    } marked;
    const struct {
        int column;
        const char* before;
        const char* during;
    } cases[] = {{0, "b", "0:b:b"}, {1, "2", "1:b:2"}, {2, "1.00", "2:b:1.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(textOf(record, c.column), QLatin1String(c.before));
        // The source gets the address of a local object, so the list is emptied within the same
        // pass. The checks in between are EXPECT, not ASSERT, because a failed ASSERT would return
        // before that.
        source->displayDataEvents.push_back(&marked);
        EXPECT_EQ(textOf(record, c.column), QLatin1String(c.during));
        EXPECT_EQ(view.recordData(record, c.column), model.data(model.indexOfNode(source->rowOfRecord(record), c.column)));
        source->displayDataEvents.clear();
        EXPECT_EQ(textOf(record, c.column), QLatin1String(c.before)) << "after the handler went";
    }
}

} // namespace
