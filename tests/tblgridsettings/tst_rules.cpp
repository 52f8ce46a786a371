/*
 * Checks how conditional grid rules are prepared and then matched against cells and rows. A test
 * adds rules, calls setDesignState(false) and then asks matchRule for a rule of one kind. That
 * call compiles the conditions: errors in them come out of it, and each parser is there or null
 * afterwards. The rows hold 2, 3 and 5 in Qty, and the expected matches rest on these values.
 */
#include "EngineGridFixture.h"

#include "GridSettingBuilder.h"
#include "TBLGridRule.h"

namespace {

class RuleTest : public EngineGridTest
{
protected:
    void SetUp() override
    {
        EngineGridTest::SetUp();
        setting = newEngineSetting();
        table = tableOf(setting);
        table->setView(detail.createView(QString()));
        rules = dynamic_cast<TBLGridRules*>(table->rules());
    }

    // The index -1 puts the rule behind those already there, so the order of the calls is the
    // order of matching. An empty condition sets no limit.
    TBLGridRule* addRule(int kind, const char* record, const char* field = "")
    {
        TBXGridRule* rule = rules->insert(-1, kind);
        rule->setRecordCondition(QString::fromLatin1(record));
        rule->setFieldCondition(QString::fromLatin1(field));
        return dynamic_cast<TBLGridRule*>(rule);
    }

    // The rule of kind that applies to a cell of column 1 in row.
    TBLGridRule* matchCell(int kind, int row, int column = 1)
    {
        return rules->matchRule(kind, &vars, fieldOf(setting, column), &rows[row], column,
                                rows[row].fieldByName(QStringLiteral("Qty")));
    }

    GridSettingPtr setting;
    TBLTableSetting* table = nullptr;
    TBLGridRules* rules = nullptr;
};

}

// Row 0 has Qty 2: 2 > 2 fails, so the search goes on to the unconditional rule. Row 1 has 3: big
// stands earlier in the list and ends the search, though any would apply too.
TEST_F(RuleTest, TheFirstApplyingEnabledRuleOfTheKindWins)
{
    TBLGridRule* disabled = addRule(grtBackColor, "");
    TBLGridRule* big = addRule(grtBackColor, "Qty > 2");
    TBLGridRule* any = addRule(grtBackColor, "");
    addRule(grtFont, "Qty > 100");
    disabled->setEnabled(false);
    setting->setDesignState(false);

    EXPECT_EQ(matchCell(grtBackColor, 0), any);
    EXPECT_EQ(matchCell(grtBackColor, 1), big);
    EXPECT_EQ(matchCell(grtFont, 1), nullptr);
    EXPECT_EQ(matchCell(grtMerge, 1), nullptr);
    EXPECT_EQ(big->conditionRefCount(), 1);
    // A disabled rule never matches, even asked directly.
    EXPECT_FALSE(disabled->match(&vars, nullptr, &rows[0], 1, TBLField()));
}

TEST_F(RuleTest, ConditionsSeeGridColumnsAndFieldProperties)
{
    // The variable query is handed the model column, which it maps itself; the
    // field condition's own ColNo counts the fixed column.
    TBLGridRule* column = addRule(grtFont, "@ColNo = 1");
    TBLGridRule* row = addRule(grtBackColor, "@ColNo = -1");
    TBLGridRule* field = addRule(grtAlignment, "", "FieldName = 'Qty' and ColNo = 3");
    setting->setDesignState(false);
    // One fixed column: data column 1 is grid column 2.
    EXPECT_EQ(matchCell(grtFont, 0), column);
    EXPECT_EQ(matchCell(grtFont, 0, 2), nullptr);
    // A row-wide call passes no field setting, an empty field and column -1, and @ColNo then reads
    // -1.
    EXPECT_EQ(rules->matchRule(grtBackColor, &vars, nullptr, &rows[0], -1, TBLField()), row);
    // Model column 2 plus the one fixed column makes ColNo 3, as the rule asks; model column 1
    // makes 2 and fails.
    EXPECT_EQ(matchCell(grtAlignment, 0, 2), field);
    EXPECT_EQ(matchCell(grtAlignment, 0, 1), nullptr);
}

// The values are set for index 1 alone. The terms are joined with and, so a single property read
// from the wrong column is enough to lose the match.
TEST_F(RuleTest, FieldConditionsReadTheCellsSettingAndColumn)
{
    setting->titleRows()->titleRow(0)->cell(1)->setCaption(QStringLiteral("Count"));
    setting->colSettings()->column(1)->setIdentity(QStringLiteral("C1"));
    fieldOf(setting, 1)->setEditFieldName(QStringLiteral("Qty"));
    fieldOf(setting, 1)->setExtData(QStringLiteral("x"));
    TBLGridRule* rule = addRule(grtFont, "",
                                "TitleName = 'Count' and ColIdentity = 'C1' and EditFieldName = 'Qty' "
                                "and ExtData = 'x' and isNull(DisplayExpr) and not IsLabel");
    setting->setDesignState(false);
    EXPECT_EQ(matchCell(grtFont, 0, 1), rule);
    EXPECT_EQ(matchCell(grtFont, 0, 2), nullptr);
}

TEST_F(RuleTest, NullOrEmptyConditionResultsFail)
{
    TBLGridRule* rule = addRule(grtFont, "ParentID > 0");
    setting->setDesignState(false);
    // ParentID is null on the first row, set on the second.
    EXPECT_EQ(matchCell(grtFont, 0), nullptr);
    EXPECT_EQ(matchCell(grtFont, 1), rule);
}

TEST_F(RuleTest, ARecordConditionThatIsNoTruthValueNeverApplies)
{
    // Qty + 1 is a number. Unlike a bad field condition this raises no error: the parser is
    // dropped, the refusal is noted and the rule stays out of matching.
    TBLGridRule* rule = addRule(grtFont, "Qty + 1");
    setting->setDesignState(false);
    EXPECT_TRUE(rule->recordConditionRefused());
    EXPECT_EQ(rule->recordConditionParser(), nullptr);
    EXPECT_EQ(matchCell(grtFont, 0), nullptr);
    // A new design pass forgets the refusal until the rule is prepared again.
    setting->setDesignState(true);
    rule->setRecordCondition(QStringLiteral("Qty > 0"));
    setting->setDesignState(false);
    EXPECT_EQ(matchCell(grtFont, 0), rule);
}

TEST_F(RuleTest, BadFieldConditionsAreRefusedAtPreparation)
{
    TBLGridRule* rule = addRule(grtFont, "", "FieldName = ");
    EXPECT_EQ(messageOf([&] { setting->setDesignState(false); }),
              QStringLiteral("TBLGridSetting_SInvalidRuleFieldCondition"));
    EXPECT_EQ(rule->fieldConditionParser(), nullptr);
    rule->setFieldCondition(QStringLiteral("ColNo + 1"));
    EXPECT_EQ(messageOf([&] { setting->setDesignState(false); }),
              QStringLiteral("TBLGridSetting_SInvalidRuleFieldConditionDataType"));
    EXPECT_EQ(rule->fieldConditionParser(), nullptr);
    // The field condition is still the refused one, yet the error names the record condition: that
    // one is prepared first.
    rule->setRecordCondition(QStringLiteral("Nope > 1"));
    EXPECT_EQ(messageOf([&] { setting->setDesignState(false); }), QStringLiteral("Invalid var code [Nope]."));
}

TEST_F(RuleTest, EvaluationErrorsRefuseRowOperationsAndDropOtherRules)
{
    // Qty is 3 on the second row: division by zero there.
    const char* failing = "10 / (Qty - 3) > 0";
    TBLGridRule* font = addRule(grtFont, failing);
    // A row operation's rule counts as applying when its condition cannot be evaluated, so the
    // operation is refused rather than let through; a font rule is dropped instead.
    TBLGridRule* reject = addRule(grtRejectDelete, failing);
    TBLGridRule* move = addRule(grtRejectMove, "", "10 / (ColNo - ColNo) > 0");
    setting->setDesignState(false);
    auto rowRule = [&](int kind, int row) {
        return rules->matchRule(kind, &vars, nullptr, &rows[row], -1, TBLField());
    };
    EXPECT_EQ(matchCell(grtFont, 1), nullptr);
    EXPECT_EQ(rowRule(grtRejectDelete, 1), reject);
    EXPECT_EQ(rowRule(grtRejectMove, 0), move);
    // The next row is not disturbed: 10 / (5 - 3) > 0 holds, 10 / (2 - 3) > 0 does not.
    EXPECT_EQ(matchCell(grtFont, 2), font);
    EXPECT_EQ(rowRule(grtRejectDelete, 0), nullptr);
}

TEST_F(RuleTest, AnUnboundTableSettingDecidesOnEnableAlone)
{
    // Without a view no parser is made and the condition text has no say: row 0 has Qty 2, which
    // is not above 100, and still matches.
    TBLGridRule* rule = addRule(grtFont, "Qty > 100");
    table->setView(TBLView());
    setting->setDesignState(false);
    EXPECT_EQ(rule->recordConditionParser(), nullptr);
    EXPECT_EQ(matchCell(grtFont, 0), rule);
    EXPECT_EQ(rules->table().isNull(), true);
}
