/*
 * Exercises the expression parsers used by grid settings. parse() resolves names and fixes the
 * result type, throwing on an unknown name, and parseWith() then evaluates for a given row and
 * column, fetching values through the installed callback. A failed evaluation does not throw but
 * returns false and leaves a text in lastError(). The later tests cover the specialised parsers
 * for save rules, expand rows and field conditions.
 */
#include "EngineGridFixture.h"

#include <memory>

#include "TBLEngineUtils.h"
#include "TBLGridSettingParser.h"
#include "TextDoubling.h"

namespace {

class ParserTest : public EngineGridTest
{
protected:
    // Parses text over the fixture table (or none) and evaluates it for one row.
    std::unique_ptr<TBLGridSettingParser> parsed(const QString& text, bool withTable = true)
    {
        // Evaluation itself is left to the caller's parseWith(). An unknown name throws out of
        // parse(), so no parser is returned then. The callback is installed afterwards because
        // typing needs no row values.
        auto parser = std::make_unique<TBLGridSettingParser>(nullptr, text, withTable ? detail : TBLTable());
        parser->parse();
        parser->setValueCallback(&vars);
        return parser;
    }
};

}

TEST_F(ParserTest, VariablesAreTypedAndCodedAsTheGridExpects)
{
    struct Case {
        const char* text;
        int type;
        int code;
        const char* registered;
    };
    // The code of a field is its index in the schema: ID is 0, so Qty is 1 and Name is 5. The
    // prefixes & and # ask for display text and therefore give type 12, while the item is
    // registered under the bare name. "&Nope" parses all the same, with code -1. System variables
    // and the nested table register no item.
    const Case cases[] = {
        {"@rowno", 10, gvcRowNo, ""},
        {"@ROWNO", 10, gvcRowNo, ""},
        {"@IsLeaf", 13, gvcIsLeaf, ""},
        {"@CellValue", 12, gvcCellValue, ""},
        {"@ColNo", 10, gvcColNo, ""},
        {"Qty", 30, 1, "Qty"},
        {"Weight", 31, 2, "Weight"},
        {"Name", 32, 5, "Name"},
        {"&Qty", 12, 1, "Qty"},
        {"#Qty", 12, 1, "Qty"},
        {"&Nope", 12, -1, "Nope"},
        {"Parts", 12, gvcNestedOrExtProp, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parser = parsed(QString::fromLatin1(c.text));
        EXPECT_EQ(parser->resultType(), c.type);
        ASSERT_TRUE(parser->parseWith(&rows[0], 4));
        // Codes are noted under the name as written, prefix and case included; 999 means the
        // callback was never asked for it.
        EXPECT_EQ(vars.codes.value(QString::fromLatin1(c.text), 999), c.code);
        const QString registered = QString::fromLatin1(c.registered);
        if (registered.isEmpty()) {
            EXPECT_EQ(parser->itemCount(), 0);
        } else {
            ASSERT_EQ(parser->itemCount(), 1);
            EXPECT_EQ(parser->itemName(0), registered);
        }
    }
}

TEST_F(ParserTest, UnknownNamesFailTheParseWithTheirName)
{
    EXPECT_EQ(messageOf([&] { parsed(QStringLiteral("Qty + Nope")); }), QStringLiteral("Invalid var code [Nope]."));
    // Without a table only the system variables are known.
    EXPECT_EQ(messageOf([&] { parsed(QStringLiteral("Qty"), false); }), QStringLiteral("Invalid var code [Qty]."));
    auto parser = parsed(QStringLiteral("@Level + 1"), false);
    EXPECT_EQ(parser->resultType(), 10);
}

TEST_F(ParserTest, EvaluationReadsFieldsThroughTheCallbackAndRestoresTheContext)
{
    auto parser = parsed(QStringLiteral("Qty * Weight + @ColNo"));
    // Row C has Qty 5 and Weight 4.0, and the column passed in is 10: 5 * 4.0 + 10 = 30. The row
    // and column apply to this one evaluation; afterwards the context is back to null and -1.
    ASSERT_TRUE(parser->parseWith(&rows[2], 10));
    EXPECT_DOUBLE_EQ(parser->result().asFloat(), 30.0);
    EXPECT_EQ(parser->contextA(), nullptr);
    EXPECT_EQ(parser->contextB(), -1);
}

TEST_F(ParserTest, AFailedEvaluationLeavesNoEarlierValueBehind)
{
    auto parser = parsed(QStringLiteral("10 / (Qty - 3)"));
    // Row A has Qty 2: 10 / (2 - 3) = -10. This value must not survive the failure on row B, after
    // which the same parser still works for row C: 10 / (5 - 3) = 5.
    ASSERT_TRUE(parser->parseWith(&rows[0], 0));
    EXPECT_DOUBLE_EQ(parser->result().asFloat(), -10.0);
    // Qty is 3 here: division by zero.
    EXPECT_FALSE(parser->parseWith(&rows[1], 0));
    EXPECT_TRUE(parser->result().isNull());
    EXPECT_FALSE(parser->lastError().isEmpty());
    EXPECT_EQ(parser->contextA(), nullptr);
    EXPECT_EQ(parser->contextB(), -1);
    ASSERT_TRUE(parser->parseWith(&rows[2], 0));
    EXPECT_DOUBLE_EQ(parser->result().asFloat(), 5.0);
}

TEST_F(ParserTest, EachEvaluationHasATextBudgetOfItsOwnBesideAnyInstalled)
{
    const auto doubled = [](int depth) { return QStringLiteral("Len(%1)").arg(doubledText(depth)); };
    // A spent budget of a run this evaluation happens inside (events run by its progress).
    XPRTextBudget outer{0, true};
    const XPREngine engine = tbl::getEngine(QString()).expressionEngine();
    // The previously installed budget is kept so that it can be put back before outer, a local
    // variable, goes out of scope.
    XPRTextBudget* const before = engine.exchangeTextBudget(&outer);
    auto small = parsed(doubled(10), false);
    auto large = parsed(doubled(24), false);
    // Two rounds show that the budget starts afresh each time: the failure of the large text does
    // not starve the small one that follows, which again reports its length of 1024.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(small->parseWith(nullptr, 0));
        EXPECT_EQ(small->result().asInteger(), 1024);
        EXPECT_FALSE(large->parseWith(nullptr, 0));
        EXPECT_TRUE(large->result().isNull());
        EXPECT_EQ(large->lastError(), QStringLiteral("Text results past their budget"));
    }
    // The exchange returns the budget installed until now. Getting outer back proves that the
    // evaluations restored it, and its remaining 0 that they did not touch it.
    EXPECT_EQ(engine.exchangeTextBudget(before), &outer);
    EXPECT_EQ(outer.left, 0);
}

TEST_F(ParserTest, SaveRulesKnowTheEditText)
{
    TBLGridSettingSaveRuleParser parser(nullptr, QStringLiteral("@EditText + '!'"), detail);
    parser.parse();
    EXPECT_EQ(parser.resultType(), 12);
    // The result type is known before there is an edit text; the value is needed for the
    // evaluation alone and comes from the parser itself, with no callback installed.
    parser.setEditText(QStringLiteral("12"));
    ASSERT_TRUE(parser.parseWith(nullptr, 0));
    EXPECT_EQ(parser.result().asString(), QStringLiteral("12!"));
}

TEST_F(ParserTest, ExpandRowsTypeGridTotalPlaceholders)
{
    struct Case {
        const char* text;
        int type;
    };
    // The function decides the type: a count is 10 even over the float field Weight, while average
    // and sum are 11. A maximum takes the type of its field, so Qty gives 10. Function names match
    // in any case.
    const Case cases[] = {
        {"GridTotalExpr_Weight_Count", 10},
        {"GridTotalExpr_Weight_average", 11},
        {"GridTotalExpr_Weight_sum", 11},
        {"GridTotalExpr_Weight_Distinct", 21},
        {"GridTotalExpr_Qty_max", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TBLGridSettingExpandRowParser parser(nullptr, QString::fromLatin1(c.text), detail);
        parser.parse();
        EXPECT_EQ(parser.resultType(), c.type);
        ASSERT_EQ(parser.itemCount(), 1);
        EXPECT_EQ(parser.itemName(0), QString::fromLatin1(c.text));
        // Parsing registers the placeholder as an item but gives it no value.
        EXPECT_TRUE(parser.item(0).isNull());
    }
    // "@Level" is left for the engine to type from its value.
    TBLGridSettingExpandRowParser level(nullptr, QStringLiteral("@level"), detail);
    EXPECT_NO_THROW(level.parse());
}

TEST_F(ParserTest, FieldConditionsReadTheCellsFieldAndSetting)
{
    auto parse = [&](const char* text) {
        auto parser = std::make_unique<TBLGridSettingFieldParser>(model.contextObject(), QString::fromLatin1(text));
        parser->parse();
        return parser;
    };
    struct Case {
        const char* text;
        const char* withoutField;
        const char* withQty;
    };
    // The second column is the result for a null field, the third for Qty of the first row.
    // Without a field the kinds are -1 and the flags Readonly, IsNull and DataIsNull are true,
    // whereas ColNo is simply the column number 7 passed in.
    const Case cases[] = {
        {"FieldName", "", "Qty"},
        {"FieldKind", "-1", "2"},
        {"DataType", "-1", "2"},
        {"Readonly", "True", "False"},
        {"IsNull", "True", "False"},
        {"DataIsNull", "True", "False"},
        {"IsInvalid", "False", "False"},
        {"IsCalcField", "False", "False"},
        {"IsExprField", "False", "False"},
        {"ColNo", "7", "7"},
        {"ExtProps[Unit]", "", "pcs"},
    };
    const TBLField qty = rows[0].fieldByName(QStringLiteral("Qty"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parser = parse(c.text);
        // One parser serves both evaluations, so the results for Qty must fully replace those for
        // the null field.
        parser->parseWith(nullptr, nullptr, nullptr, 7, TBLField());
        EXPECT_EQ(parser->result().asString(), QString::fromLatin1(c.withoutField));
        parser->parseWith(nullptr, nullptr, nullptr, 7, qty);
        EXPECT_EQ(parser->result().asString(), QString::fromLatin1(c.withQty));
    }
    // A calculated field, then one that is not: the flag follows every cell.
    auto calc = parse("IsCalcField");
    calc->parseWith(nullptr, nullptr, nullptr, 0, rows[0].fieldByName(QStringLiteral("Total")));
    EXPECT_TRUE(calc->result().asBoolean());
    calc->parseWith(nullptr, nullptr, nullptr, 0, qty);
    EXPECT_FALSE(calc->result().asBoolean());
    // The name before the brackets is matched in any case, and an extended property is typed as
    // text.
    EXPECT_EQ(parse("extprops[Unit]")->resultType(), 12);
    // Nothing between the brackets: not an extended property, so left untyped.
    EXPECT_NE(parse("ExtProps[]")->resultType(), 12);
    EXPECT_EQ(parse("FieldName = 'Qty' and not Readonly")->resultType(), 13);
}
