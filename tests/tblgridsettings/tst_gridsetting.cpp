/*
 * Exercises grid settings as they move between design state and running state. A setting is built
 * unbound, its table may be bound to a view on Detail, and setDesignState(false) then checks edit
 * field names and builds the parsers for display expressions, save rules, visible conditions and
 * captions. Going back to design state drops those parsers, so a changed text takes effect when
 * design state is left again. Failures surface as exceptions, whose messages the tests compare
 * through messageOf.
 */
#include "EngineGridFixture.h"

#include <QDomDocument>

#include "CTBLExtPropDefs.h"

#include "GridSettingBuilder.h"
#include "TBLGridRule.h"
#include "TBXXmlUtils.h"

namespace {

class GridSettingTest : public EngineGridTest
{
protected:
    // Binds table 0 alone. An empty filter gives a view on Detail without a condition.
    void bind(const GridSettingPtr& setting, const QString& filter = QString())
    {
        tableOf(setting)->setView(detail.createView(filter));
    }
};

// Every object a reader or an inserting operation makes is engine-bound.
void expectEngineBound(TBLGridSetting* setting)
{
    // Objects are made behind base-class interfaces, so a successful dynamic_cast is the proof
    // that the engine's own type was created. The ASSERTs guard the accesses that follow them; a
    // failing one leaves this helper but not the calling test.
    EXPECT_NE(dynamic_cast<TBLColSettings*>(setting->colSettings()), nullptr);
    EXPECT_NE(dynamic_cast<TBLColSetting*>(setting->colSettings()->column(1)), nullptr);
    EXPECT_NE(dynamic_cast<TBLTitleCell*>(setting->titleRows()->titleRow(0)->cell(1)), nullptr);
    ASSERT_GT(setting->filterRows()->count(), 0);
    EXPECT_NE(dynamic_cast<TBLFilterCell*>(setting->filterRows()->filterRow(0)->cell(1)), nullptr);
    auto* table = dynamic_cast<TBLTableSetting*>(setting->tableSettings()->tableSetting(0));
    ASSERT_NE(table, nullptr);
    EXPECT_NE(dynamic_cast<TBLGridRules*>(table->rules()), nullptr);
    EXPECT_NE(dynamic_cast<TBLFieldSetting*>(table->fieldSettings()->fieldSetting(1)), nullptr);
    EXPECT_NE(dynamic_cast<CTBLExtPropDefs*>(table->extPropDefs()), nullptr);
    ASSERT_GT(table->rules()->count(), 1);
    EXPECT_NE(dynamic_cast<TBLFontRule*>(table->rules()->rule(0)), nullptr);
    EXPECT_NE(dynamic_cast<TBLRejectInsertChildRule*>(table->rules()->rule(1)), nullptr);
    ASSERT_GT(table->headerRowCount(), 0);
    EXPECT_NE(dynamic_cast<TBLHeaderRowFieldSetting*>(table->headerRow(0)->cell(1)), nullptr);
    ASSERT_GT(table->totalRowCount(), 0);
    EXPECT_NE(dynamic_cast<TBLTotalRowFieldSetting*>(table->totalRow(0)->cell(1)), nullptr);
}

}

TEST_F(GridSettingTest, CreatedAndLoadedSettingsHoldOnlyEngineBoundObjects)
{
    GridSettingPtr setting = newEngineSetting();
    // The helper needs at least one filter row, two rules, a header row and a total row; a new
    // setting already has its title row, but these have to be added.
    setting->filterRows()->appendRow();
    TBLTableSetting* table = tableOf(setting);
    // The order matters: expectEngineBound looks for the font rule at index 0 and the reject rule
    // at index 1.
    table->rules()->insert(-1, grtFont);
    table->rules()->insert(-1, grtRejectInsertChild);
    table->insertHeaderRow(-1);
    table->insertTotalRow(-1);
    expectEngineBound(setting.get());
    auto* child = dynamic_cast<TBLRejectInsertChildRule*>(table->rules()->rule(1));
    EXPECT_EQ(child->Level, -1);
    EXPECT_EQ(child->ruleType(), grtRejectInsertChild);

    QDomDocument document = createXmlDocument();
    setting->saveToDocument(document);
    // Loading goes into a newly created setting, so the objects checked next come from the reader
    // and not from the inserts above.
    GridSettingPtr loaded(TBLGridSetting::create());
    loaded->loadFromDocument(document);
    expectEngineBound(loaded.get());

    // The clone belongs to the caller. It keeps its engine type, and as the source was never bound
    // to a view it has no table.
    std::unique_ptr<TBXTableSetting> copy(table->clone());
    auto* bound = dynamic_cast<TBLTableSetting*>(copy.get());
    ASSERT_NE(bound, nullptr);
    EXPECT_TRUE(bound->table().isNull());
}

TEST_F(GridSettingTest, BindingFollowsTheView)
{
    GridSettingPtr setting = newEngineSetting();
    TBLTableSetting* table = tableOf(setting);
    const TBLView view = detail.createView(QStringLiteral("Kind = 2"));
    table->setView(view);
    EXPECT_TRUE(table->view() == view);
    EXPECT_TRUE(table->table() == detail);
    EXPECT_FALSE(table->tableSchema().isNull());
    // A null view unbinds: view, table and schema all become null together.
    table->setView(TBLView());
    EXPECT_TRUE(table->view().isNull());
    EXPECT_TRUE(table->table().isNull());
    EXPECT_TRUE(table->tableSchema().isNull());
}

TEST_F(GridSettingTest, EditFieldNamesAreCheckedByTheEngineWhenDesignStateIsLeft)
{
    GridSettingPtr setting = newEngineSetting();
    fieldOf(setting, 1)->setEditFieldName(QStringLiteral("Qty"));
    fieldOf(setting, 2)->setEditFieldName(QStringLiteral("Weight"));
    // Unbound: nothing is checked.
    EXPECT_NO_THROW(setting->setDesignState(false));
    // The same two names are now checked against a bound table. Design state has to be entered
    // again first, since leaving it is what triggers the check.
    setting->setDesignState(true);
    bind(setting);
    EXPECT_NO_THROW(setting->setDesignState(false));
    EXPECT_FALSE(setting->designState());
    // No display expression was set, so the edit field name alone makes column 1 a field
    // reference.
    EXPECT_TRUE(fieldOf(setting, 1)->displayIsFieldRef());
    // Column 1 takes its type from Qty, the same 30 that a parser reports for a plain Qty. Column
    // 0 has no edit field and reports 12, the type of text expressions.
    EXPECT_EQ(fieldOf(setting, 1)->dataType(), 30);
    EXPECT_EQ(fieldOf(setting, 0)->dataType(), 12);

    setting->setDesignState(true);
    // Entering design state has dropped the display parser, and asking for the data type now
    // throws instead of returning a stale answer.
    EXPECT_EQ(fieldOf(setting, 1)->displayParser(), nullptr);
    EXPECT_EQ(messageOf([&] { fieldOf(setting, 1)->dataType(); }),
              QStringLiteral("This Operation Can Only Be Used in Running Status"));
    fieldOf(setting, 2)->setEditFieldName(QStringLiteral("Nope"));
    EXPECT_EQ(messageOf([&] { setting->setDesignState(false); }),
              QStringLiteral("Invalid Edit Field Name[Nope] of Table[Detail]"));
}

TEST_F(GridSettingTest, DisplayExpressions)
{
    struct Case {
        const char* expr;
        bool fieldRef;
        const char* error;
        int items;
    };
    // Each case gives the expression, whether it counts as a field reference, the expected message
    // and the number of registered items. "=Qty+1" reads one field but is no reference, so it has
    // one item and false; "=@RowNo" reads a system variable and registers nothing.
    const Case cases[] = {
        {"=Qty", true, "", 1},
        {"=Qty+1", false, "", 1},
        {"=#Qty", true, "", 1},
        {"= # Name", true, "", 1},
        {"=&Qty", false, "Table [Detail] has illegal field name [Qty]", 0},
        {"=#", false, "Invalid Display Expression[=#] of Table[Detail]", 0},
        {"=&", false, "Table [Detail] has illegal field name []", 0},
        {"=@RowNo", false, "", 0},
        {"plain text", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        GridSettingPtr setting = newEngineSetting();
        bind(setting);
        fieldOf(setting, 1)->setDisplayExpr(QString::fromLatin1(c.expr));
        // An empty error text means that leaving design state must succeed, for which messageOf
        // returns "(no exception)".
        EXPECT_EQ(messageOf([&] { setting->setDesignState(false); }),
                  *c.error ? QString::fromLatin1(c.error) : QStringLiteral("(no exception)"));
        // These hold after a failure too: a rejected expression leaves no reference and no items
        // behind.
        EXPECT_EQ(fieldOf(setting, 1)->displayIsFieldRef(), c.fieldRef);
        EXPECT_EQ(fieldOf(setting, 1)->itemCount(), c.items);
    }
}

TEST_F(GridSettingTest, VisibleConditionsShareParsersAndHideColumns)
{
    GridSettingPtr setting = newEngineSetting(4);
    // Columns 1 and 2 differ only in the case of the variable name, so they share one parser and
    // form the first group. Column 3 gets its own, which makes two parsers and two groups for
    // three conditions.
    setting->colSettings()->column(1)->setVisibleCondition(QStringLiteral("=@ColNo < 2"));
    setting->colSettings()->column(2)->setVisibleCondition(QStringLiteral("=@COLNO < 2"));
    setting->colSettings()->column(3)->setVisibleCondition(QStringLiteral("='' "));
    setting->setDesignState(false);
    auto* columns = dynamic_cast<TBLColSettings*>(setting->colSettings());
    ASSERT_EQ(columns->visibleParsers().size(), 2);
    ASSERT_EQ(columns->visibleGroups().size(), 2);
    EXPECT_EQ(columns->visibleGroups().at(0).size(), 2);
    // The callback has to be in place before the first setVisibleIndex. It answers @ColNo with the
    // index passed in, so index 0 gives 0 < 2 and shows the column, while index 3 gives 3 < 2 and
    // hides it.
    for (TBLGridSettingParser* parser : columns->visibleParsers())
        parser->setValueCallback(&vars);

    auto* first = dynamic_cast<TBLColSetting*>(columns->column(1));
    auto* second = dynamic_cast<TBLColSetting*>(columns->column(2));
    auto* empty = dynamic_cast<TBLColSetting*>(columns->column(3));
    EXPECT_EQ(first->visibleParser(), second->visibleParser());
    first->setVisibleIndex(0);
    EXPECT_TRUE(first->isVisible());
    second->setVisibleIndex(3);
    EXPECT_FALSE(second->isVisible());
    // -1 changes nothing.
    second->setVisibleIndex(-1);
    EXPECT_FALSE(second->isVisible());
    // An empty text hides.
    empty->setVisibleIndex(1);
    EXPECT_FALSE(empty->isVisible());
    // No result at all leaves a column shown.
    second->setConditionVisible(XPRData());
    EXPECT_TRUE(second->isVisible());

    // The shared parsers go away with the running state, so pointers taken from visibleParsers()
    // must not be kept past this call.
    setting->setDesignState(true);
    EXPECT_TRUE(columns->visibleParsers().isEmpty());
    EXPECT_EQ(first->visibleParser(), nullptr);
}

// Design state is never left here, so no shared parser exists and setVisibleIndex has to evaluate
// the condition by itself. The conditions are constant, so they need no callback and the index 5
// has no influence.
TEST_F(GridSettingTest, InDesignStateAFreshParserDecides)
{
    GridSettingPtr setting = newEngineSetting(3);
    auto* shown = dynamic_cast<TBLColSetting*>(setting->colSettings()->column(1));
    auto* hidden = dynamic_cast<TBLColSetting*>(setting->colSettings()->column(2));
    shown->setVisibleCondition(QStringLiteral("=1 = 1"));
    hidden->setVisibleCondition(QStringLiteral("=1 = 2"));
    shown->setVisibleIndex(5);
    hidden->setVisibleIndex(5);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(hidden->isVisible());
}

TEST_F(GridSettingTest, SaveRulesAreParsedWithTheirTable)
{
    GridSettingPtr setting = newEngineSetting();
    tableOf(setting)->setView(detail.createView(QString()));
    // Unlike a display expression, the rule is written without a leading "=". Qty is resolved
    // against the table, which is why the view is bound before design state is left.
    fieldOf(setting, 1)->setSaveRule(QStringLiteral("Qty + StrToInt(@EditText)"));
    setting->setDesignState(false);
    ASSERT_NE(fieldOf(setting, 1)->saveRuleParser(), nullptr);
    EXPECT_EQ(fieldOf(setting, 1)->saveRuleParser()->resultType(), 10);
    setting->setDesignState(true);
    EXPECT_EQ(fieldOf(setting, 1)->saveRuleParser(), nullptr);
    // Replaced in design state, the rule is parsed anew on leaving it, and the parser's own
    // message about the unknown name comes through unchanged.
    fieldOf(setting, 1)->setSaveRule(QStringLiteral("Nope"));
    EXPECT_EQ(messageOf([&] { setting->setDesignState(false); }), QStringLiteral("Invalid var code [Nope]."));
}

// Of the two columns the first is fixed, so hiding column 1 leaves no other column to show and the
// setting must stay out of running state.
TEST_F(GridSettingTest, NoDisplayableColumnRefusesToRun)
{
    GridSettingPtr setting = newEngineSetting(2);
    setting->colSettings()->column(1)->setVisible(false);
    EXPECT_EQ(messageOf([&] { setting->setDesignState(false); }), QStringLiteral("No Non Fixed Column to Display"));
}

TEST_F(GridSettingTest, TitleAndFilterCaptionsParseOverNoTable)
{
    GridSettingPtr setting = newEngineSetting();
    setting->filterRows()->appendRow();
    auto* title = dynamic_cast<TBLTitleCell*>(setting->titleRows()->titleRow(0)->cell(1));
    auto* filter = dynamic_cast<TBLFilterCell*>(setting->filterRows()->filterRow(0)->cell(1));
    // A leading "=" makes a caption an expression with a parser; plain text such as the filter's
    // gets none. Captions belong to no table, so @ColNo is known to them but the field Qty is not,
    // as the last check shows.
    title->setCaption(QStringLiteral("= 'Col' + Str(@ColNo)"));
    filter->setCaption(QStringLiteral("Plain"));
    setting->setDesignState(false);
    ASSERT_NE(title->parser(), nullptr);
    EXPECT_EQ(title->parser()->resultType(), 12);
    EXPECT_EQ(filter->parser(), nullptr);
    setting->setDesignState(true);
    EXPECT_EQ(title->parser(), nullptr);
    title->setCaption(QStringLiteral("=Qty"));
    EXPECT_EQ(messageOf([&] { setting->setDesignState(false); }), QStringLiteral("Invalid var code [Qty]."));
}
