/*
 * Pins down the expression language itself: result types, value texts and error messages. Most of
 * it is a table of cases evaluated against one record, so new behaviour is usually covered by
 * adding a line there. The other cases look at evaluation for a whole table without a current
 * record, at the class behind a result, and at input that must be refused with a clear message.
 * Messages are compared in full, so rewording one in the engine means changing it here too.
 */
#include "CXPRCustomData.h"
#include "TBXException.h"
#include "ExprFixture.h"

namespace {

// Expected: the type code and the value as text, "<null>" for a null value,
// or the error message when type is -1.
struct ExprCase {
    const char* text;
    int type;
    const char* value;
};

// The record is e1, with id 1, Qty 3 and Weight 12.5. Some rules are easy to miss: an integer sum
// keeps code 10 even past 2147483647, while a literal that large gets 17; -7 mod 3 takes the sign
// of the dividend; Round(2.5) and Round(-2.5) both go away from zero; Null and False is False, yet
// Null and True stays null; IIF(False, 1/0, True, 5, 6) gives 5 because the division is never
// evaluated; a list has the code of its elements plus 10.
const ExprCase recordCases[] = {
    // arithmetic and widening
    {"1+2*3", 10, "7"}, {"(1+2)*3", 10, "9"}, {"7/2", 11, "3.5"}, {"7 div 2", 10, "3"},
    {"-7 mod 3", 10, "-1"}, {"7.5 mod 2", 11, "1.5"}, {"2147483648", 17, "2147483648"},
    {"2147483647 + 1", 10, "2147483648"}, {"2147483647 + 2147483648", 17, "4294967295"}, {"1.5e2", 11, "150"}, {"-Qty", 10, "-3"},
    {"1/0", -1, "Division by zero"}, {"5 mod 0", -1, "Division by zero"},
    {"99999999999999999999", -1, "Number [99999999999999999999] is too large at position 1"},
    // text
    {"'a' + 1", 12, "a1"}, {"Qty + '*' + Weight", 12, "3*12.5"}, {"'It''s'", 12, "It's"},
    {"Null + 'x'", 12, "x"}, {"'B' = 'b'", 13, "False"}, {"'a' < 'b'", 13, "True"},
    {"Name = 1", -1, "Operator [=] cannot be applied to String and Integer"},
    // comparisons, in, like
    {"1 = 1.0", 13, "True"}, {"1 <> 2", 13, "True"}, {"1 != 1", 13, "False"}, {"2 >= 2", 13, "True"},
    {"False < True", 13, "True"}, {"'B' in ['a','b']", 13, "True"}, {"3 in [1,2]", 13, "False"},
    {"1 in []", 13, "False"}, {"Null in [1]", 13, "False"}, {"ID in [1,3]", 13, "True"},
    {"'ABC' like 'a_c'", 13, "True"}, {"'ABCD' like 'a_c'", 13, "False"}, {"'a.c' like 'a%'", 13, "True"},
    {"Null like 'a'", 13, "<null>"},
    // null logic
    {"Null + 1", 10, "<null>"}, {"Null = 1", 13, "<null>"}, {"Null and False", 13, "False"},
    {"Null and True", 13, "<null>"}, {"Null or True", 13, "True"}, {"Null or False", 13, "<null>"},
    {"not Null", 13, "<null>"}, {"not not True", 13, "True"}, {"True xor False", 13, "True"},
    {"not 1 = 2", 13, "True"}, {"not True and False", 13, "False"},
    // fields, system names, paths, display texts
    {"Qty", 10, "3"}, {"Weight * Qty", 11, "37.5"}, {"{Order}", 10, "1"}, {"element.qty", 10, "3"},
    {"@ID", 10, "1"}, {"@Index", 10, "0"}, {"@Tag", 10, "0"}, {"Floor.Name", 12, "1F"},
    {"FloorID.FloorOrder", 10, "2"}, {"&Name", 12, "Beam-1"}, {"Total", 11, "37.5"}, {"Expr", 10, "4"},
    {"Loop", -1, "Circular reference in field [Loop]"}, {"Year(Built)", 10, "2014"},
    // subscripts and aggregates over other tables
    {"sum(Detail.Amount[ElementID = 1])", 11, "4"}, {"count(Detail.Amount[])", 10, "4"},
    {"max(Detail.Amount[])", 11, "4"}, {"min(Detail.DetailID[Amount > 1.5])", 10, "2"},
    {"average(Qty[])", 11, "2"}, {"sum(Weight[])", 11, "32.5"}, {"count(Weight[])", 10, "2"},
    {"sum(Detail.Amount[ID in [3,7,9]])", 11, "1.5"}, {"Distinct(Detail.Amount[ID in [1,2,3]], False)", 21, "1.5, 2.5"},
    {"Distinct(Detail.DetailTypeName[], True)", 22, "'Bolt', 'Plate', 'Weld'"},
    {"Distinct(Detail.DetailTypeName[], False)", 22, "'Plate', 'Bolt', 'Weld'"},
    {"sum(Detail.Amount[view.filter() and (Amount > 2)])", 11, "6.5"}, {"sum(Qty[Qty > 5])", 10, "0"},
    {"max(Weight[Qty > 5])", 11, "<null>"},
    // built-ins
    {"max(1, 2.5)", 11, "2.5"}, {"min(3, Null, 2)", 10, "2"}, {"isNull(Weight)", 13, "False"},
    {"IIF(Qty > 2, 'big', 'small')", 12, "big"}, {"IIF(Null, 1, 2)", 10, "2"},
    {"IIF(False, 1/0, True, 5, 6)", 10, "5"}, {"Pos('am', Name)", 10, "3"}, {"Pos('x', Null)", 10, "0"},
    {"Len('abc')", 10, "3"}, {"Upper('ab')", 12, "AB"}, {"Lower('AB')", 12, "ab"}, {"Trim('  a ')", 12, "a"},
    {"Left('abcdef', 2)", 12, "ab"}, {"Right('abcdef', 2)", 12, "ef"}, {"Mid('abcdef', 2, 3)", 12, "bcd"},
    {"Copy('abcdef', 5, 9)", 12, "ef"}, {"Replace('aXbX', 'X', '-')", 12, "a-b-"}, {"Str(1.5)", 12, "1.5"},
    {"StrToInt(' 42 ')", 10, "42"}, {"StrToInt('x')", 10, "<null>"}, {"StrToFloat('2.5')", 11, "2.5"},
    {"Date('2014-3-5')", 14, "2014-03-05"}, {"Date('nonsense')", 14, "<null>"},
    {"\"2014-3-5\" + 1", 14, "2014-03-06"}, {"\"2014-3-6\" - \"2014-3-5\"", 11, "1"},
    {"Month(\"2014-3-5 08:30:00\")", 10, "3"}, {"Day(\"2014-3-5\")", 10, "5"}, {"Now() > \"2000-1-1\"", 13, "True"},
    {"Abs(-3)", 10, "3"}, {"Abs(-2.5)", 11, "2.5"}, {"Trunc(-2.7)", 11, "-2"}, {"Floor(-2.5)", 11, "-3"},
    {"Ceil(2.1)", 11, "3"}, {"Round(2.5)", 10, "3"}, {"Round(-2.5)", 10, "-3"}, {"Round(1.2345, 2)", 11, "1.23"},
    {"Sqrt(16)", 11, "4"}, {"Sqrt(-1)", -1, "Invalid argument for [Sqrt]"}, {"Ln(0)", -1, "Invalid argument for [Ln]"},
    {"Power(2, 10)", 11, "1024"}, {"Round(Pi(), 4)", 11, "3.1416"}, {"Exp(0) + Log10(100)", 11, "3"},
    {"FormatFloat('0.00', 2.5)", 12, "2.50"}, {"1000+500", 10, "1500"},
    {"[-1,3,5]", 20, "-1, 3, 5"}, {"[1, 'a']", -1, "List items must be of one type"},
    {"sum(1)", -1, "No function [sum] accepts (Integer)"},
};

QString shown(IXPRData* d)
{
    // Null is tested first so that a null result and an empty text stay distinct in the
    // comparison.
    if (d->isNull())
        return "<null>";
    return d->asString();
}

} // namespace

TEST(TblengineExprExpressions, RecordContextTable)
{
    Site s;
    for (const ExprCase& c : recordCases) {
        SCOPED_TRACE(c.text);
        // Declared outside the lambda so that the value survives it; it stays null when the
        // evaluation throws.
        Ref<IXPRData> d;
        const QString error = errorOf([&] { d = s.e1->evaluate(c.text); });
        // For an error case only the message counts, and d must not be touched, as no value was
        // assigned.
        if (c.type < 0) {
            EXPECT_EQ(error, QString(c.value));
            continue;
        }
        // Fatal on purpose: d is dereferenced below, which is possible only if the evaluation
        // succeeded.
        ASSERT_EQ(error, QString());
        ASSERT_TRUE(d);
        EXPECT_EQ(int(d->dataType()), c.type);
        EXPECT_EQ(shown(d.get()), QString(c.value));
    }
}

TEST(TblengineExprExpressions, TableContextGivesListsAndNeedsRecordsForPaths)
{
    Site s;
    // Without a current record a field name stands for the values of all records, so this adds 3,
    // 2 and 1.
    Ref<ITBLExprEvaluator> ev = s.element->createEvaluator("sum(Qty)");
    Ref<IXPRData> v = ev->value();
    EXPECT_EQ(v->asString(), QString("6"));
    Ref<IXPRData> names = ev->evaluate("Distinct(Name, True)");
    // The sort is by character code, so capitals come first and beam-2 ends up behind Column-1,
    // although comparisons with = ignore case.
    EXPECT_EQ(names->asString(), QString("'Beam-1', 'Column-1', 'beam-2'"));
    // A path follows the reference of one record, which a table evaluator lacks, so creating it
    // fails at once.
    EXPECT_EQ(errorOf([&] { Ref<ITBLExprEvaluator> e = s.element->createEvaluator("Floor.Name"); }),
              QString("Field path [Floor.Name] needs a current record"));
}

TEST(TblengineExprExpressions, ValuesAreValueLayerObjects)
{
    Site s;
    Ref<IXPRData> d = s.e1->evaluate("Qty + 1");
    // The result must be the value layer's own class, not just something with the same interface;
    // the fatal check keeps the next line from using a null pointer.
    auto* data = dynamic_cast<CXPRCustomData*>(d.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->asInteger(), 4);
    // Caught by hand because errorOf returns only the message, while the code is wanted here.
    try {
        Ref<IXPRData> bad = s.e1->evaluate("1/0");
        FAIL() << "no exception";
    } catch (const TBXException& e) {
        EXPECT_EQ(e.code(), -1);
    }
}

TEST(TblengineExprExpressions, HostileFormulasGetAnError)
{
    Site s;
    const QString deepParens = QString(300, '(') + "1" + QString(300, ')');
    QString deepNot;
    for (int i = 0; i < 300; ++i)
        deepNot += "not ";
    deepNot += "True";
    // Functions are looked up by name in what the engine offers, so other names are simply
    // unknown, and braces only quote a field name. The 70000 digits must fail for their length,
    // not as a number that is too large. The next three cases nest 300 levels of parentheses, not
    // and minus, each of which would otherwise deepen the recursion. The last nests only four
    // subscripts and is still refused, so subscripts have a much tighter bound.
    const std::pair<QString, QString> cases[] = {
        {"ReadFile('/etc/passwd')", "Unknown function [ReadFile]"},
        {"System('rm -rf /')", "Unknown function [System]"},
        {"GetEnv('HOME')", "Unknown function [GetEnv]"},
        {"{/etc/passwd}", "Unknown identifier [/etc/passwd]"},
        {QString(70000, '1'), "Expression too long"},
        {deepParens, "Expression nested too deeply"},
        {deepNot, "Expression nested too deeply"},
        {QString(300, '-') + "1", "Expression nested too deeply"},
        {"sum(Qty[sum(Qty[sum(Qty[sum(Qty[] ) > 0]) > 0]) > 0])", "Expression nested too deeply"},
    };
    for (const auto& c : cases) {
        // The trace is cut to 40 characters, since one of the texts has 70000.
        SCOPED_TRACE(c.first.left(40).toStdString());
        EXPECT_EQ(errorOf([&] { Ref<IXPRData> d = s.e1->evaluate(c.first); }), c.second);
    }
    // A quoted path is only text.
    Ref<IXPRData> d = s.e1->evaluate("'/etc/passwd'");
    // The value is the literal itself, with the quotes removed and nothing looked up.
    EXPECT_EQ(d->asString(), QString("/etc/passwd"));
}
