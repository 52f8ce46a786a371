// Inputs that once crashed, hung or misbehaved in the engine: each answers with
// a value or an engine error.

#include <cmath>

#include "TBXException.h"
#include "ExprFixture.h"
#include "tblengine/XPREngine.h"

namespace {

// The reference count of an engine object, read without changing it.
ULONG refsOf(IUnknown* o)
{
    o->AddRef();
    return o->Release();
}

} // namespace

// A filter that fails while the view fills itself leaves nothing behind: the
// table is not held, and later changes do not reach the half-built view.
TEST(TblengineExprHostileInput, ViewWhoseFilterFailsIsNotKept)
{
    TestModel m;
    Ref<ITBLTable> t = m.addTable("T", {{"A", tbl::FieldData, tbl::DataInt32}});
    m.append(t.get(), {1});
    const ULONG before = refsOf(t.get());
    EXPECT_EQ(errorOf([&] { Ref<ITBLView> v = t->createView("1/0", nullptr); }), "Division by zero");
    EXPECT_EQ(refsOf(t.get()), before);
    m.append(t.get(), {2});
    Ref<ITBLView> whole = t->createView("", nullptr);
    EXPECT_EQ(whole->recordCount(), 2);
}

namespace {

// A formula and what it gives: its value as text, or the error message.
struct HostileCase {
    const char* name;
    QString formula;
    QString answer;
};

QString nestedReplace(int depth)
{
    QString f = "'a'";
    for (int i = 0; i < depth; ++i)
        f = "Replace(" + f + ", 'a', 'aa')";
    return f;
}

} // namespace

TEST(TblengineExprHostileInput, FormulasAnswerWithAValueOrAnError)
{
    const QString minInt = "(-9223372036854775807 - 1)";
    const HostileCase cases[] = {
        // day counts beyond the engine's dates
        {"year far ahead", "Year(\"2014-3-5\" + 1e30)", "Invalid date/time constant[1e+30]"},
        {"date far back", "\"2014-3-5\" - 1e300", "Invalid date/time constant[-1e+300]"},
        {"last day", "\"9999-12-31\" + 0", "9999-12-31"},
        {"after the last day", "Year(\"9999-12-31\" + 1)", "Invalid date/time constant[2958466]"},
        // 64-bit integers: once SIGFPE and wrong signs
        {"min mod -1", minInt + " mod -1", "0"},
        {"min div -1", minInt + " div -1", "Integer overflow in [div]"},
        {"negated min", "-" + minInt, "Integer overflow in [-]"},
        {"abs of min", "Abs" + minInt, "Integer overflow in [Abs]"},
        {"max + 1", "9223372036854775807 + 1", "Integer overflow in [+]"},
        {"min - 1", minInt + " - 1", "Integer overflow in [-]"},
        {"product", "4294967296 * 4294967296", "Integer overflow in [*]"},
        {"float beyond div", "1e30 div 1", "Integer overflow in [div]"},
        {"sum beyond", "sum([9223372036854775807, 1])", "Integer overflow in [sum]"},
        {"min itself", minInt + " + 0", "-9223372036854775808"},
        {"min div 1", minInt + " div 1", "-9223372036854775808"},
        // counts out of range in text functions
        {"left", "Left('abc', 1e30)", "abc"},
        {"right", "Right('abc', -1e30)", ""},
        {"mid", "Mid('abc', -1e30, 1e30)", "abc"},
        // texts without bound: 30 nested doublings once took 33 s and 446 MB
        {"nested replace", nestedReplace(30), "Text longer than 16777216 characters"},
        {"replace at the bound", "Len(" + nestedReplace(24) + ")", "16777216"},
        {"concatenation past the bound", "Len(" + nestedReplace(24) + " + 'a')", "Text longer than 16777216 characters"},
    };
    Site s;
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString answer;
        const QString error = errorOf([&] {
            Ref<IXPRData> d = s.e1->evaluate(c.formula);
            answer = d->asString();
        });
        EXPECT_EQ(error.isEmpty() ? answer : error, c.answer);
    }
}

// A text budget is shared by every evaluation it is installed for and refuses
// a result before building it; the one installed before comes back.
TEST(TblengineExprHostileInput, TextBudgetSpansEvaluationsAndRefusesBeforeBuilding)
{
    Site s;
    Ref<IXPREngine> engine(s.element->expressionEngine());
    XPRTextBudget budget;
    budget.left = 20;
    XPRTextBudget* before = engine->exchangeTextBudget(&budget);
    EXPECT_EQ(before, nullptr);
    const auto answer = [&](const QString& formula) {
        QString text;
        const QString error = errorOf([&] {
            Ref<IXPRData> d = s.e1->evaluate(formula);
            text = d->asString();
        });
        return error.isEmpty() ? text : error;
    };
    EXPECT_EQ(answer("'abcd' + 'efgh'"), "abcdefgh");
    EXPECT_EQ(answer("Replace('abab', 'a', 'xx')"), "xxbxxb");
    EXPECT_EQ(budget.left, 6);
    EXPECT_FALSE(budget.spent);
    // 2^30 characters would be asked for: refused at the first doubling past the budget.
    EXPECT_EQ(answer("Len(" + nestedReplace(30) + ")"), "Text results past their budget");
    EXPECT_TRUE(budget.spent);
    EXPECT_EQ(answer("'a' + 'b'"), "Text results past their budget");
    // Numbers cost nothing.
    EXPECT_EQ(answer("1 + 2"), "3");
    EXPECT_EQ(engine->exchangeTextBudget(before), &budget);
    EXPECT_EQ(answer("'a' + 'b'"), "ab");
}

// A date far beyond the engine's dates is refused on its way into a field.
TEST(TblengineExprHostileInput, DateBeyondTheRangeIsNotStored)
{
    Site s;
    Ref<ITBLField> built = s.e1->fieldByName("Built");
    const QString before = built->asString();
    EXPECT_EQ(errorOf([&] { built->setAsDateTime(1e30); }), "Invalid date/time constant[1e+30]");
    EXPECT_EQ(errorOf([&] { built->setAsDateTime(std::nan("")); }), "Invalid date/time constant[nan]");
    EXPECT_EQ(built->asString(), before);
    EXPECT_EQ(errorOf([&] { Ref<IXPRData> d = s.e1->evaluate("Year(Built)"); }), "");
}

TEST(TblengineExprHostileInput, FailedParseLeavesNothing)
{
    Site s;
    EXPECT_EQ(errorOf([&] { Ref<IXPRData> d = s.e1->evaluate("1/"); }), "Syntax error at position 3: operand expected");
    Ref<IXPREngine> engine(s.element->expressionEngine());
    Ref<IXPRParser> parser(engine->createParser());
    IXPRNode* root = nullptr;
    EXPECT_EQ(errorOf([&] { parser->parse("1/", nullptr, nullptr, 0, &root, nullptr); }), "Syntax error at position 3: operand expected");
    EXPECT_FALSE(root);
    EXPECT_EQ(errorOf([&] { Ref<ITBLView> v = s.element->createView("1/", nullptr); }), "Syntax error at position 3: operand expected");
    EXPECT_EQ(errorOf([&] { Ref<ITBLExprEvaluator> e(s.element->createEvaluator("1/")); }), "Syntax error at position 3: operand expected");
    EXPECT_EQ(errorOf([&] { Ref<IXPRData> d = s.e1->evaluate("Qty + sum(Detail.Amount[ElementID = 1/])"); }), "Syntax error at position 39: operand expected");
}

// Identifiers end at the largest integer: a record given it takes the last
// one, and the next new record is refused instead of counting past it.
TEST(TblengineExprHostileInput, RecordIdentifiersStopAtTheLargestInteger)
{
    TestModel m;
    Ref<ITBLTable> t = m.addTable("T", {{"A", tbl::FieldData, tbl::DataInt32}});
    t->setNextID(2147483647);
    Ref<ITBLRecord> last = m.append(t.get(), {1});
    EXPECT_EQ(last->id(), 2147483647);
    EXPECT_EQ(t->nextID().toInt(), 2147483647);
    EXPECT_EQ(errorOf([&] { m.append(t.get(), {2}); }), "Duplicate record identifier 2147483647 in table [T]");
    EXPECT_EQ(t->recordCount(), 1);
}
