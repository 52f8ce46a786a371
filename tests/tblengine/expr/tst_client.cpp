/*
 * Exercises the client-side wrapper classes over the same engine objects: quoting of user text in
 * view filters, evaluation through records, tables and fields, and direct use of the parser with a
 * node visitor.
 */
#ifdef TBLENGINE_HAVE_CLIENT

#include "ExprFixture.h"
#include "TBLExpressions.h"
#include "TBLField.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"

namespace {

class NameCollector : public XPRVisitNodeImpl
{
public:
    // Appends in visiting order, so the list shows the order of the walk as well as the names.
    void visitNode(XPRNode& node, void*) override { names << node.interfacePtr()->name(); }
    QStringList names;
};

} // namespace

TEST(TblengineExprClient, QuotedUserTextOnlySelects)
{
    Site s;
    TBLTable element(s.element.get());
    EXPECT_EQ(tblQuotedText("It's"), QString("'It''s'"));
    EXPECT_EQ(tblQuotedText(""), QString("''"));
    EXPECT_EQ(element.createView("Description = " + tblQuotedText("It's")).recordCount(), 1);
    // Quoting doubles the inner quotes, so the whole input stays one literal that no name equals;
    // the or inside it never becomes an operator.
    EXPECT_EQ(element.createView("Name = " + tblQuotedText("x' or '1'='1")).recordCount(), 0);
    EXPECT_EQ(element.createView("(Name = " + tblQuotedText("Beam-1") + ") and (FloorID = 1)").recordCount(), 1);
}

TEST(TblengineExprClient, WrappersEvaluateAndParse)
{
    Site s;
    TBLRecord e1(s.e1.get());
    XPRData v = e1.evaluate("Qty * 2");
    EXPECT_EQ(v.dataType(), 10);
    EXPECT_EQ(v.asInteger(), 6);
    EXPECT_TRUE(e1.evaluate("Null + 1").isNull());
    EXPECT_EQ(e1.createEvaluator("Name").value().asString(), QString("Beam-1"));
    EXPECT_DOUBLE_EQ(e1.fieldByName("Weight").evaluator().value().asFloat(), 12.5);

    TBLTable element(s.element.get());
    EXPECT_EQ(element.createEvaluator("count(Qty)").value().asInteger(), 3);
    XPRParser parser = element.expressionEngine().createParser();
    XPRNode root;
    // The quantities are 3, 2 and 1, so the filter keeps 3 and 2, and the sum 5 plus 1 gives 6. No
    // record is passed.
    parser.parse("sum(Qty[Qty > 1]) + 1", nullptr, TBLInterfacePtr(), 0, root, TBLInterfacePtr());
    XPRData result;
    parser.execute(TBLInterfacePtr(), 0, result);
    EXPECT_EQ(result.asInteger(), 6);
    EXPECT_EQ(parser.resultType(), 10);
    NameCollector names;
    parser.walk(1, static_cast<IXPRVisitNodeEvent*>(&names));
    // Parents come before their children: the filter's nodes follow the Qty they belong to, and
    // the last 1 is the right side of the plus.
    EXPECT_EQ(names.names, QStringList({"+", "sum", "Qty", ">", "Qty", "1", "1"}));
    EXPECT_EQ(names.names.first(), QString("+"));
    void* p = nullptr;
    EXPECT_EQ(names.QueryInterface(IID_IXPRNode, &p), E_NOINTERFACE);
}

#endif
