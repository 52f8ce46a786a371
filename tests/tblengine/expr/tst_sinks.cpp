/*
 * Tests what passes between a parser and the event object its caller supplies: types are asked for
 * during parse, values during execute, tokens during translate and nodes during walk. FakeSink
 * answers from tables that a test fills beforehand and logs the questions, and SinkParser::run
 * does a parse and an execute with it. The stub callables and the value factory implement engine
 * interfaces themselves, which shows how check() results rank registered objects against
 * built-ins. A test keeps its own reference to what it registers, removes it from the registry and
 * releases it last.
 */
#include <QHash>

#include "ExprFixture.h"
#include "GInterfaceObject.h"
#include "XPRScalarData.h"
#include "tblengine/XPREngine.h"

namespace {

// Answers types and values from tables set by the test, like a grid or report parser.
class FakeSink : public IXPRQueryVarDataTypeEvent, public IXPRQueryVarValueEvent, public IXPRTransTokenEvent,
                 public IXPRVisitNodeEvent
{
public:
    // The visit interface is offered only while visitor is set, the others at any time. IUnknown
    // goes through the data type base, as in unknown().
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IXPRQueryVarDataTypeEvent)
            *out = static_cast<IXPRQueryVarDataTypeEvent*>(this);
        else if (iid == IID_IXPRQueryVarValueEvent)
            *out = static_cast<IXPRQueryVarValueEvent*>(this);
        else if (iid == IID_IXPRTransTokenEvent)
            *out = static_cast<IXPRTransTokenEvent*>(this);
        else if (iid == IID_IXPRVisitNodeEvent && visitor)
            *out = static_cast<IXPRVisitNodeEvent*>(this);
        else if (iid == IID_IUnknown)
            *out = static_cast<IXPRQueryVarDataTypeEvent*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    // Sinks live on the test's stack, so the counts are dummies and Release never deletes.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    // Runs once for each variable while parsing. The name is logged first, so a refused one is
    // logged too. The node is still fresh at this point: its code is -1 and its kind is 1, a
    // variable.
    void queryVarDataType(IXPRVarNode* node, uint8_t& type, void*) override
    {
        names << node->name();
        EXPECT_EQ(node->varCode(), -1);
        EXPECT_EQ(node->kind(), 1);
        // Thrown out of the callback on purpose: the exception has to pass through parse
        // unchanged.
        if (node->name() == "Bad")
            throw TBXException("Variable [Bad] is not allowed", -1);
        type = types.value(node->name(), 0);
        // A name without a code gets -1, the value the node starts with.
        node->setVarCode(codes.value(node->name(), -1));
    }
    // The first matching source wins: expression text, field, list, plain value. A name found in
    // none of them leaves the node as it is.
    void queryVarValue(IXPRVarNode* node, void*) override
    {
        ++valueCalls;
        if (answerWithText && expressions.contains(node->name()))
            node->setExpressionText(expressions.value(node->name()));
        else if (field && node->dataType() >= 30)
            node->setAsInterface(field);
        else if (lists.contains(node->name())) {
            // Fills the list holder the node already owns. The name therefore needs a list type
            // such as 20, or the cast finds no list.
            Ref<IXPRData> d = node->value();
            auto* list = dynamic_cast<IXPRListData*>(d.get());
            for (const QVariant& v : lists.value(node->name()))
                list->add(v);
        } else if (values.contains(node->name())) {
            const QVariant v = values.value(node->name());
            // An invalid QVariant in the table stands for a null value, which differs from a name
            // that is missing altogether.
            if (!v.isValid())
                node->setNull(true);
            else if (v.type() == QVariant::String)
                node->setAsString(v.toString());
            else
                node->setAsInteger(v.toInt());
        }
    }
    // Puts both token and name into the result. For {A B} they differ: the token keeps the braces
    // and the name does not, which gives "<{A B}:A B>".
    void transToken(IXPRNode* node, QString& token, void*) override { token = "<" + token + ":" + node->name() + ">"; }
    void visit(IXPRNode* node, void*) override
    {
        visited << node->name();
        void* p = nullptr;
        // Operators and literals are visited as well, so the node is asked for the variable
        // interface before it gets a text. The cast has to name the same interface as the IID,
        // since the pointer comes back as void*.
        if (expressions.contains(node->name()) && node->QueryInterface(IID_IXPRVarNode, &p) == S_OK) {
            Ref<IXPRVarNode> var(static_cast<IXPRVarNode*>(p));
            var->setExpressionText(expressions.value(node->name()));
        }
    }

    QHash<QString, int> types, codes;
    QHash<QString, QVariant> values;
    QHash<QString, QVariantList> lists;
    QHash<QString, QString> expressions;
    QStringList names, visited;
    int valueCalls = 0;
    bool visitor = false;
    // Chooses when an expression text is given: while the value is asked for if set, otherwise
    // only from visit().
    bool answerWithText = false;
    // One field for all variables typed 30 or higher; not owned, so the test keeps it alive.
    ITBLField* field = nullptr;
    IUnknown* unknown() { return static_cast<IXPRQueryVarDataTypeEvent*>(this); }
};

struct SinkParser {
    Ref<IXPREngine> engine;
    Ref<IXPRParser> parser;
    // With brackets off, "[" and "{" do not become part of a variable's name. The engine is
    // declared before the parser because the parser is created from it.
    explicit SinkParser(ITBLTable* t, bool brackets = true) : engine(t->expressionEngine()), parser(engine->createParser())
    {
        if (brackets) {
            parser->setSquareBracketChars('[', ']');
            parser->setBraceChars('{', '}');
        }
    }
    QString run(const QString& text, FakeSink& sink)
    {
        IXPRNode* root = nullptr;
        parser->parse(text, sink.unknown(), nullptr, 0, &root, nullptr);
        Ref<IXPRNode> keep(root);
        // The sink is stored in the parser, so execute can be called without one. Other tests pass
        // it to execute directly and cover that way too.
        parser->setEventHandler(sink.unknown());
        IXPRData* out = nullptr;
        parser->execute(nullptr, 0, &out);
        Ref<IXPRData> result(out);
        // Keeps a null result apart from an empty text.
        return result->isNull() ? QString("<null>") : result->asString();
    }
};

// The interface plumbing and empty descriptions the stub functions and operators share.
template <typename Callable, const IID& CallableIid>
class StubCallable : public GInterfaceObject, public Callable
{
public:
    // Answers for the specific interface and for the common IXPRCustomFunction, and leaves other
    // ids to GInterfaceObject.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (iid == CallableIid || iid == IID_IXPRCustomFunction) {
            *out = static_cast<Callable*>(this);
            addRef();
            return S_OK;
        }
        return GInterfaceObject::queryInterface(iid, out);
    }
    // Both bases share the one count kept by GInterfaceObject, whichever interface a caller holds.
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }
    QString auxText() override { return {}; }
    QString group() override { return {}; }
    QString helpText() override { return {}; }
    bool auxFlag() override { return false; }
    IXPRTypeRegistry* typeRegistry() override { return nullptr; }
    void setTypeRegistry(IXPRTypeRegistry*) override {}
};

// A registered function and a registered "+" for texts only.
class Twice final : public StubCallable<IXPRFunction, IID_IXPRFunction>
{
public:
    QString name() override { return "Twice"; }
    int32_t kind() override { return 3; }
    uint8_t priority() override { return 0; }
    uint8_t resultType() override { return 10; }
    // Turns true when the registry hands over its type registry on add, which the test checks.
    void setTypeRegistry(IXPRTypeRegistry* r) override { registered = r != nullptr; }
    // The count is checked first, as item(0) needs an argument. 1 means the argument fits as it
    // is, 0 refuses it.
    int32_t check(int32_t argc, IXPRNodeList* args) override
    {
        if (argc != 1)
            return 0;
        Ref<IXPRNode> a = args->item(0);
        return a->valueType() == 10 ? 1 : 0;
    }
    void evaluate(int32_t, IXPRNodeList* args, IXPRData* result) override
    {
        Ref<IXPRNode> a = args->item(0);
        // The argument arrives unevaluated, so reading it comes after this call: 21 becomes 42.
        a->evaluate();
        result->setAsInteger(a->asInteger() * 2);
    }
    QString auxText2() override { return {}; }
    bool registered = false;
};

class JoinTexts final : public StubCallable<IXPRBinaryOperator, IID_IXPRBinaryOperator>
{
public:
    QString name() override { return "+"; }
    int32_t kind() override { return 2; }
    uint8_t priority() override { return 40; }
    uint8_t resultType() override { return 12; }
    int32_t check(IXPRNode* l, IXPRNode* r) override { return l->valueType() == 12 && r->valueType() == 12 ? 1 : 0; }
    void evaluate(IXPRNode* l, IXPRNode* r, IXPRData* result) override
    {
        l->evaluate();
        r->evaluate();
        // The "&" tells this join from the built-in one: 'x' and 'y' give "x&y" here and "xy"
        // there.
        result->setAsString(l->asString() + "&" + r->asString());
    }
};

// Takes any operands, text ones exactly and everything else with a conversion.
class ConvertingPlus final : public StubCallable<IXPRBinaryOperator, IID_IXPRBinaryOperator>
{
public:
    QString name() override { return "+"; }
    int32_t kind() override { return 2; }
    uint8_t priority() override { return 40; }
    uint8_t resultType() override { return 12; }
    // Never refuses: 1 is an exact fit and 2 a fit by conversion. The 2 is what lets a built-in
    // with a better fit win.
    int32_t check(IXPRNode* l, IXPRNode* r) override { return l->valueType() == 12 && r->valueType() == 12 ? 1 : 2; }
    void evaluate(IXPRNode*, IXPRNode*, IXPRData* result) override { result->setAsString("converted"); }
};

} // namespace

TEST(TblengineExprSinks, ABuiltinTakingTheOperandsAsTheyAreBeatsARegisteredConversion)
{
    Site s;
    FakeSink sink;
    SinkParser p(s.element.get());
    Ref<IXPRFunctionRegistry> functions = p.engine->functionRegistry();
    auto* plus = new ConvertingPlus;
    plus->AddRef();
    functions->add(plus);
    // D is left untyped with 0 and takes its type from its value. L has the code 106, which the
    // built-in + does not take.
    sink.types = {{"D", 0}, {"A", 10}, {"T", 12}, {"B", 13}, {"L", 106}};
    sink.values = {{"D", 21}, {"A", 21}, {"T", "x"}, {"B", true}};
    // ConvertingPlus answers 2 for these operands, so the built-in adds 21 + 1.
    EXPECT_EQ(p.run("D + 1", sink), QString("22")) << "a dynamic operand";
    EXPECT_EQ(p.run("A + 1", sink), QString("22"));
    EXPECT_EQ(p.run("T + 'y'", sink), QString("converted")) << "an exact fit stays registered";
    EXPECT_EQ(p.run("B + B", sink), QString("converted")) << "no built-in takes two booleans";
    EXPECT_EQ(p.run("D + L", sink), QString("converted")) << "a type registered from outside";
    // Removed before the test's own reference goes, so the registry is never left with a dead
    // object.
    functions->remove(plus);
    plus->Release();
}

TEST(TblengineExprSinks, GridStyleVariablesTypesCodesAndValues)
{
    Site s;
    FakeSink sink;
    SinkParser p(s.element.get());
    sink.types = {{"Qty", 30}, {"&Qty", 12}, {"@EditText", 12}, {"ExtProps[code]", 12}, {"Nested", 12}};
    sink.codes = {{"Qty", 8}, {"&Qty", 8}, {"@EditText", -50}, {"Nested", -100}};
    sink.values = {{"&Qty", "3 pcs"}, {"@EditText", "x"}, {"ExtProps[code]", "v"}, {"Nested", "Nested Table"}, {"@Level", 2}};
    Ref<ITBLField> qty = s.e1->fieldByName("Qty");
    sink.field = qty.get();

    EXPECT_EQ(p.run("Qty + 1", sink), QString("4"));
    // Qty is typed 30 as a field, yet the sum has the plain integer type. The field holds 3, hence
    // the 4 above.
    EXPECT_EQ(p.parser->resultType(), 10);
    EXPECT_EQ(p.run("&Qty + '/' + @EditText", sink), QString("3 pcs/x"));
    EXPECT_EQ(p.run("ExtProps[code] = 'v'", sink), QString("True"));
    EXPECT_EQ(p.run("Nested", sink), QString("Nested Table"));
    EXPECT_EQ(p.parser->resultType(), 12);
    // Left untyped by the sink: typed by its value at evaluation.
    EXPECT_EQ(p.run("@Level + 1", sink), QString("3"));
    // The log spans all the runs above: each name was asked for once per parse, in source order.
    // Evaluation adds nothing to it.
    EXPECT_EQ(sink.names, QStringList({"Qty", "&Qty", "@EditText", "ExtProps[code]", "Nested", "@Level"}));

    // The parser still holds the tree of the last run, "@Level + 1".
    Ref<IXPRNode> root = p.parser->rootNode();
    Ref<IXPRNode> left = root->left();
    Ref<IXPRVarNode> var = left.as<IXPRVarNode>(IID_IXPRVarNode);
    ASSERT_TRUE(var);
    EXPECT_EQ(var->varCode(), -1);
    EXPECT_EQ(root->kind(), 4);
    EXPECT_EQ(root->name(), QString("+"));
    Ref<IUnknown> owner = var->ownerObject();
    // Compared as IUnknown, so that both sides are the same base pointer.
    EXPECT_EQ(owner.get(), static_cast<IUnknown*>(p.parser.get()));
    root->setTag(-42);
    EXPECT_EQ(root->tag(), -42);
}

TEST(TblengineExprSinks, BracketPartsBelongToTheVariable)
{
    Site s;
    FakeSink sink;
    SinkParser p(s.element.get());
    sink.types = {{"A1[B1>0][2]", 10}, {"Src.Fld{00}[c|s]", 10}, {"A1:B2{x}", 10}, {"&B9", 10}, {"@Row", 10}};
    sink.values = {{"A1[B1>0][2]", 1}, {"Src.Fld{00}[c|s]", 2}, {"A1:B2{x}", 3}, {"&B9", 60}, {"@Row", 3}};
    // Each operand is a single variable, brackets and braces included: 1 + 2 + 3 = 6.
    EXPECT_EQ(p.run("A1[B1>0][2] + Src.Fld{00}[c|s] + A1:B2{x}", sink), QString("6"));
    EXPECT_EQ(p.run("&B9 MOD 30 = 0", sink), QString("True"));
    EXPECT_EQ(p.run("((@Row >= 1) and (@Row <= 5))  or (@Row in [-1,3,5]) ", sink), QString("True"));

    // The quoted ']' must not close the bracket early. The names inside it are never asked for, as
    // the last logged name is the whole token.
    const QString token = "A1{x}[(Not @行可见) And (@Row < ?@Row) and Name = ']']";
    sink.types.insert(token, 20);
    sink.lists.insert(token, {1, QVariant(), 5});
    // Nulls do not count: of 1, null and 5 two are counted, and they add up to 6, plus 1 gives 7.
    EXPECT_EQ(p.run("Count(" + token + ")", sink), QString("2"));
    EXPECT_EQ(p.run("Sum(" + token + ") + 1", sink), QString("7"));
    EXPECT_EQ(sink.names.last(), token);

    // Without bracket characters a subscript on a variable is a syntax error.
    SinkParser plain(s.element.get(), false);
    // Position 3 is the "[" right after A1.
    EXPECT_EQ(errorOf([&] { plain.run("A1[2]", sink); }), QString("Syntax error at position 3: operator expected"));
}

TEST(TblengineExprSinks, SinkErrorsEndTheParseAndLeaveTheParserEmpty)
{
    Site s;
    FakeSink sink;
    SinkParser p(s.element.get());
    sink.types = {{"A", 10}};
    sink.values = {{"A", 1}};
    // A good parse comes first, so that there is a tree and a result type for the failing one to
    // clear.
    EXPECT_EQ(p.run("A + 1", sink), QString("2"));
    EXPECT_EQ(errorOf([&] { p.run("A + Bad", sink); }), QString("Variable [Bad] is not allowed"));
    EXPECT_FALSE(p.parser->rootNode());
    EXPECT_EQ(p.parser->resultType(), 0);
    // The parser stays usable after the sink's error. Position 4 is one past the three characters.
    EXPECT_EQ(errorOf([&] { p.run("A +", sink); }), QString("Syntax error at position 4: operand expected"));
}

TEST(TblengineExprSinks, TranslateKeepsTheTextExactly)
{
    Site s;
    FakeSink sink;
    SinkParser p(s.element.get());
    // The uneven spacing is deliberate: any blank lost or added on the way would show in the
    // comparisons.
    const QString text = "( Qty+1 )*  {A B}  and  not(X.Y[z] = 'Qty')";
    IXPRNode* root = nullptr;
    p.parser->parse(text, sink.unknown(), nullptr, 0, &root, nullptr);
    Ref<IXPRNode> keep(root);
    // Only variable tokens go through transToken. The quoted 'Qty', the operators and the blanks
    // are copied as they stand.
    EXPECT_EQ(p.parser->translate(sink.unknown(), 0),
              QString("( <Qty:Qty>+1 )*  <{A B}:A B>  and  not(<X.Y[z]:X.Y[z]> = 'Qty')"));
    EXPECT_EQ(p.parser->translate(nullptr, 0), text);
    EXPECT_EQ(root->text(), text);
    Ref<IXPRNode> l = root->left();
    // A node's text keeps its parentheses and inner blanks but not the blanks before the following
    // "and".
    EXPECT_EQ(l->text(), QString("( Qty+1 )*  {A B}"));
}

TEST(TblengineExprSinks, WalkAndSetExpressionTextEvaluateNatively)
{
    Site s;
    FakeSink sink;
    SinkParser p(s.element.get());
    sink.visitor = true;
    sink.types = {{"GridTotalExpr_Weight_sum", 11}, {"GridTotalExpr_Detail.Amount_distinct", 21}};
    sink.expressions = {{"GridTotalExpr_Weight_sum", "sum(Weight[])"},
                        {"GridTotalExpr_Detail.Amount_distinct", "Distinct(Detail.Amount[ID in [1,2,3]], False)"}};
    IXPRNode* root = nullptr;
    p.parser->parse("GridTotalExpr_Weight_sum + 1", sink.unknown(), nullptr, 0, &root, nullptr);
    Ref<IXPRNode> keep(root);
    // Mode 1 visits all nodes, parents before children; mode 0 below visits just the variables.
    // Each visit to the variable also gives it its expression text.
    p.parser->walk(1, sink.unknown(), nullptr);
    EXPECT_EQ(sink.visited, QStringList({"+", "GridTotalExpr_Weight_sum", "1"}));
    sink.visited.clear();
    p.parser->walk(0, sink.unknown(), nullptr);
    EXPECT_EQ(sink.visited, QStringList({"GridTotalExpr_Weight_sum"}));
    IXPRData* out = nullptr;
    p.parser->execute(sink.unknown(), 0, &out);
    Ref<IXPRData> result(out);
    // sum(Weight[]) is 32.5, plus 1.
    EXPECT_EQ(result->asString(), QString("33.5"));
    EXPECT_EQ(sink.valueCalls, 0) << "a node with an expression is not asked";
    Ref<IXPRNode> l = root->left();
    // Once an expression is set, the node's text is that expression and no longer its name in the
    // source.
    EXPECT_EQ(l->text(), QString("sum(Weight[])"));

    p.parser->parse("GridTotalExpr_Detail.Amount_distinct", sink.unknown(), nullptr, 0, &root, nullptr);
    // root was overwritten by this parse, so the new tree needs a holder of its own; keep still
    // holds the first one.
    Ref<IXPRNode> keep2(root);
    p.parser->walk(0, sink.unknown(), nullptr);
    p.parser->execute(sink.unknown(), 0, &out);
    Ref<IXPRData> list(out);
    // The rows with ID 1 to 3 yield two different amounts.
    EXPECT_EQ(list->asString(), QString("1.5, 2.5"));
    Ref<IXPRVarNode> var = Ref<IXPRNode>(p.parser->rootNode()).as<IXPRVarNode>(IID_IXPRVarNode);
    // The text is parsed as soon as it is set, so a wrong name fails here and not at the next
    // execute.
    EXPECT_EQ(errorOf([&] { var->setExpressionText("sum(Nothing[])"); }), QString("Unknown identifier [Nothing]"));
}

TEST(TblengineExprSinks, AnExpressionTextGivenWhileAskedForTheValueCountsAtOnce)
{
    Site s;
    FakeSink sink;
    SinkParser p(s.element.get());
    sink.answerWithText = true;
    sink.types = {{"GridTotalExpr_Weight_sum", 11}};
    sink.expressions = {{"GridTotalExpr_Weight_sum", "sum(Weight[])"}};
    // No walk takes place, so the node gets its text in the middle of execute and has to use it in
    // that same evaluation.
    EXPECT_EQ(p.run("GridTotalExpr_Weight_sum + 1", sink), QString("33.5"));
    EXPECT_EQ(sink.valueCalls, 1);
    IXPRData* out = nullptr;
    p.parser->execute(sink.unknown(), 0, &out);
    Ref<IXPRData> again(out);
    EXPECT_EQ(again->asString(), QString("33.5"));
    // The text stays with the node: a second execute of the same tree does not ask again.
    EXPECT_EQ(sink.valueCalls, 1);
}

TEST(TblengineExprSinks, RegisteredFunctionsAndOperatorsWinOnlyForTheirTypes)
{
    Site s;
    FakeSink sink;
    SinkParser p(s.element.get());
    Ref<IXPRFunctionRegistry> functions = p.engine->functionRegistry();
    auto* twice = new Twice;
    twice->AddRef();
    auto* join = new JoinTexts;
    join->AddRef();
    functions->add(twice);
    functions->add(join);
    EXPECT_TRUE(twice->registered);
    sink.types = {{"A", 10}, {"T", 12}};
    sink.values = {{"A", 21}, {"T", "x"}};
    EXPECT_EQ(p.run("Twice(A)", sink), QString("42"));
    EXPECT_EQ(p.run("T + 'y'", sink), QString("x&y"));
    // JoinTexts refuses numbers, so the built-in adds 21 + 1.
    EXPECT_EQ(p.run("A + 1", sink), QString("22"));
    // One text operand is not enough for JoinTexts. The built-in converts the 1, and the missing
    // "&" shows that it did the join.
    EXPECT_EQ(p.run("T + 1", sink), QString("x1"));
    EXPECT_EQ(errorOf([&] { p.run("Twice(T)", sink); }), QString("No function [Twice] accepts (String)"));
    EXPECT_EQ(errorOf([&] { p.run("Thrice(T)", sink); }), QString("Unknown function [Thrice]"));
    Ref<IXPRNode> root = p.parser->rootNode();
    EXPECT_FALSE(root);

    // Passing no place for the root is allowed; the tree is then read through rootNode().
    p.parser->parse("Twice(A)", sink.unknown(), nullptr, 0, nullptr, nullptr);
    Ref<IXPRNode> call = p.parser->rootNode();
    EXPECT_EQ(call->kind(), 5);
    EXPECT_EQ(call->argCount(), 1);
    Ref<IXPRCustomFunction> f = call->function();
    EXPECT_EQ(f.get(), static_cast<IXPRCustomFunction*>(twice));
    functions->remove(twice);
    functions->remove(join);
    // The node, the function and finally the parser's tree let go of the objects first, so the
    // Release calls below give up the last references held by this test.
    call = Ref<IXPRNode>();
    f = Ref<IXPRCustomFunction>();
    p.parser->parse("1", nullptr, nullptr, 0, nullptr, nullptr);
    twice->Release();
    join->Release();
}

TEST(TblengineExprSinks, TypeRegistryRules)
{
    Site s;
    Ref<IXPREngine> engine = s.m.root->expressionEngine();
    Ref<IXPRTypeRegistry> types = engine->typeRegistry();
    EXPECT_TRUE(types->contains(10));
    EXPECT_TRUE(types->contains(30));
    EXPECT_FALSE(types->contains(100));
    // Arguments are source and target type. A field passes as an integer at level 1, while the
    // untyped 0 needs level 2 to become a text.
    EXPECT_EQ(types->conversionLevel(30, 10), 1);
    EXPECT_EQ(types->conversionLevel(0, 12), 2);
    EXPECT_EQ(types->conversionLevel(1, 10), 2);
    EXPECT_EQ(types->conversionLevel(2, 20), 2);
    EXPECT_TRUE(types->nullRule());
    Ref<IXPRData> d = types->createData(12);
    EXPECT_EQ(d->dataType(), 12);
    // Native parsers of the root engine know no names.
    Ref<IXPRParser> parser = engine->createParser();
    EXPECT_EQ(errorOf([&] { parser->parse("Qty", nullptr, nullptr, 0, nullptr, nullptr); }), QString("Unknown identifier [Qty]"));
    // Constants need no sink, neither for the parse nor for execute.
    parser->parse("1 + 2", nullptr, nullptr, 0, nullptr, nullptr);
    IXPRData* out = nullptr;
    parser->execute(nullptr, 0, &out);
    Ref<IXPRData> r(out);
    EXPECT_EQ(r->asInteger(), 3);
}

namespace {

// A value class of a library of its own, under a type code of its own.
class TaggedText final : public CXPRStringData
{
public:
    // Only the code differs; storing and reading the text comes from CXPRStringData.
    uint8_t dataType() override { return 100; }
};

class TaggedTextFactory final : public GInterfaceObject, public IXPRDataFactory
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return GInterfaceObject::queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }
    uint8_t typeCode() override { return 100; }
    // The holder is returned with one reference, which belongs to the caller.
    IXPRData* createData() override
    {
        auto* d = new TaggedText;
        d->AddRef();
        return d;
    }
    // Takes its own code and no other, so the factory does not offer itself for built-in types.
    int32_t matchType(uint8_t type) override { return type == 100 ? 1 : 0; }
};

class MakeTagged final : public StubCallable<IXPRFunction, IID_IXPRFunction>
{
public:
    QString name() override { return "Tagged"; }
    int32_t kind() override { return 3; }
    uint8_t priority() override { return 0; }
    uint8_t resultType() override { return 100; }
    // Looks at the number of arguments only, so one of any type will do.
    int32_t check(int32_t argc, IXPRNodeList*) override { return argc == 1 ? 1 : 0; }
    void evaluate(int32_t, IXPRNodeList* args, IXPRData* result) override
    {
        Ref<IXPRNode> a = args->item(0);
        a->evaluate();
        // result is of the class made for resultType() 100. The assertion leaves the function if
        // it is not, before own is used.
        auto* own = dynamic_cast<TaggedText*>(result);
        ASSERT_NE(own, nullptr) << "the holder is made by the registered factory";
        own->setAsString("tag:" + a->asString());
    }
    QString auxText2() override { return {}; }
};

} // namespace

TEST(TblengineExprSinks, RegisteredValueClassesReachTheCallerUnchanged)
{
    Site s;
    Ref<IXPREngine> engine = s.m.root->expressionEngine();
    Ref<IXPRTypeRegistry> types = engine->typeRegistry();
    auto* factory = new TaggedTextFactory;
    factory->AddRef();
    types->add(factory);
    // A code can have one factory at a time, and adding a second throws even if it is the same
    // object.
    EXPECT_EQ(errorOf([&] { types->add(factory); }), QString("Type 100 is already registered"));
    Ref<IXPRFunctionRegistry> functions = engine->functionRegistry();
    auto* fn = new MakeTagged;
    fn->AddRef();
    functions->add(fn);
    {
        // The inner scope ends the parser, its tree and the result before the function and the
        // factory are taken out below.
        FakeSink sink;
        Ref<IXPRParser> parser = engine->createParser();
        sink.types = {{"A", 10}};
        sink.values = {{"A", 5}};
        parser->parse("Tagged(A)", sink.unknown(), nullptr, 0, nullptr, nullptr);
        // The result type is known from the parse alone, before anything is evaluated.
        EXPECT_EQ(parser->resultType(), 100);
        IXPRData* out = nullptr;
        parser->execute(sink.unknown(), 0, &out);
        Ref<IXPRData> r(out);
        // The caller gets an object of the registered class, not its text moved into a built-in
        // one.
        EXPECT_NE(dynamic_cast<TaggedText*>(r.get()), nullptr);
        EXPECT_EQ(r->asString(), QString("tag:5"));
    }
    functions->remove(fn);
    // Types are removed by code, functions by object.
    types->remove(100);
    fn->Release();
    factory->Release();
}

TEST(TblengineExprSinks, ReportStyleConditions)
{
    Site s;
    FakeSink sink;
    SinkParser p(s.element.get());
    sink.types = {{"a", 13}, {"b", 13}, {"c", 13}, {"p", 13}, {"x", 10}, {"y", 10}, {"IsOk", 13}, {"Amount", 10},
                  {"Other.Field", 10}, {"@Row", 10}, {"@Col", 10}, {"@自动行级别", 10}, {"MasterID", 10}, {"Master.ID", 10}};
    // Truth values are given as 1 and 0, because FakeSink passes on everything that is not text as
    // an integer.
    sink.values = {{"a", 1}, {"b", 0}, {"c", 1}, {"p", 1}, {"x", 1}, {"y", 3}, {"IsOk", 1}, {"Amount", 7},
                   {"Other.Field", 2}, {"@Row", 4}, {"@Col", 2}, {"@自动行级别", 2}, {"MasterID", 9}, {"Master.ID", 9}};
    // Covers "and(" without a blank, names with dots or non-ASCII letters, and "xor", which is
    // False here because both sides hold. In the long condition @Row 4 is not in the list, so the
    // ranges with @Col 2 decide it.
    const std::pair<const char*, const char*> cases[] = {
        {"Amount >= 10 and Amount < 20", "False"}, {"10 <= Amount", "False"}, {"Amount <= 5", "False"},
        {"Amount = 3 or Amount = 7", "True"}, {"Amount > 1 and Other.Field = 2", "True"}, {"not (Amount > 5)", "False"},
        {"not (x = 1 or y > 2)", "False"}, {"x = 1 xor y = 3", "False"}, {"MasterID=Master.ID", "True"},
        {"(Amount = 7) and(MasterID=Master.ID)", "True"}, {"@自动行级别+@Row+1", "7"},
        {"((@Row >= 1) and (@Row <= 5) and (@Col >= 1) and (@Col <= 2))  or (@Row in [-1,3,5]) ", "True"},
        {"False", "False"}, {"'0'", "0"},
    };
    // All cases share one parser and sink, so each parse also has to replace the tree of the case
    // before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(p.run(c.first, sink), QString(c.second));
    }
}
