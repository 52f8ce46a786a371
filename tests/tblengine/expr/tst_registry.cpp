/*
 * Checks through real parses how functions and operators added to an engine's registry change the
 * language, and what a variable's node tells the object that types it. Parser bundles an engine,
 * one of its parsers and a Sink: parse() asks the sink for a type code, and execute() on the same
 * parser asks it for values. Registered keeps objects in the registry until its scope ends, while
 * FunctionSource supplies a function to a single parse without registering it. The parser holds
 * the last tree, so a parse has to come before execute, and the next parse lets the old tree go.
 */
#include <QHash>

#include "ExprFixture.h"
#include "XPRFunction.h"
#include "tblengine/XPREngine.h"

#ifdef TBLENGINE_HAVE_CLIENT
#include "TBLExpressions.h"
#endif

namespace {

// Types and values by name; records what each variable sees of its enclosing node while it is typed.
class Sink : public IXPRQueryVarDataTypeEvent, public IXPRQueryVarValueEvent
{
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        // IUnknown can be reached through both bases, so one of them has to be chosen. unknown()
        // takes the same one, which keeps the identity pointer the same on both ways.
        if (iid == IID_IXPRQueryVarDataTypeEvent || iid == IID_IUnknown)
            *out = static_cast<IXPRQueryVarDataTypeEvent*>(this);
        else if (iid == IID_IXPRQueryVarValueEvent)
            *out = static_cast<IXPRQueryVarValueEvent*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    // The sink is a plain member of Parser, so counting is switched off and Release never deletes
    // it. It has to outlive the calls it is passed to.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    // Logs the name with the parent's kind, text and argument count before answering, so "Num +
    // %Param" gives "Num in 4 Num + %Param 0". Without a parent the entry stops after "in". A name
    // missing from types gets 0, which leaves it untyped.
    void queryVarDataType(IXPRVarNode* node, uint8_t& type, void*) override
    {
        Ref<IXPRNode> up = node->parent();
        QString seen = node->name() + " in ";
        if (up)
            seen += QString("%1 %2 %3").arg(up->kind()).arg(up->text()).arg(up->argCount());
        parents << seen;
        type = types.value(node->name(), 0);
    }
    // The field wins for type codes from 30 up. Text values stay text and the rest goes through
    // toInt, so a name without a value counts as 0.
    void queryVarValue(IXPRVarNode* node, void*) override
    {
        if (field && node->dataType() >= 30)
            node->setAsInterface(field);
        else if (values.value(node->name()).type() == QVariant::String)
            node->setAsString(values.value(node->name()).toString());
        else
            node->setAsInteger(values.value(node->name()).toInt());
    }

    IUnknown* unknown() { return static_cast<IXPRQueryVarDataTypeEvent*>(this); }
    QHash<QString, int> types;
    QHash<QString, QVariant> values;
    QStringList parents;
    ITBLField* field = nullptr;
};

struct Parser {
    // Has to stay declared before parser, which is created from it in the initializer list.
    Ref<IXPREngine> engine;
    Ref<IXPRParser> parser;
    Sink sink;
    explicit Parser(ITBLTable* t) : engine(t->expressionEngine()), parser(engine->createParser())
    {
        // With these characters set, a bracket part belongs to the variable's name, so
        // Src.Fld[x>1] reaches the sink as one name.
        parser->setSquareBracketChars('[', ']');
        parser->setBraceChars('{', '}');
        // Codes 10 and 12 are the ones the error texts call Integer and String.
        sink.types = {{"Param", 12}, {"Num", 10}, {"Name", 12}};
        sink.values = {{"Param", "p"}, {"Num", 7}, {"Name", "n"}};
    }
    Ref<IXPRNode> parse(const QString& text, IUnknown* functionEvent = nullptr)
    {
        IXPRNode* root = nullptr;
        parser->parse(text, sink.unknown(), nullptr, 0, &root, functionEvent);
        return Ref<IXPRNode>(root);
    }
    // Parses and evaluates in one go. The tree is held until the result has been read, and errors
    // come out as exceptions for errorOf to catch.
    QString run(const QString& text)
    {
        Ref<IXPRNode> root = parse(text);
        IXPRData* out = nullptr;
        parser->execute(sink.unknown(), 0, &out);
        Ref<IXPRData> result(out);
        return result->asString();
    }
};

// Report-style operators on the engine's bases: "%" turns texts into "<text>",
// "Div" joins texts, and the word operator "Per" (between + and *) shows its grouping.
class ParamText final : public CXPRCustomRightParamUnaryOperator
{
public:
    // priority() is not overridden, so the base's value of 80 applies. It binds tighter than +,
    // which is why "%Param + 'x'" gives "<p>x" and not "<px>".
    QString name() override { return "%"; }
    uint8_t resultType() override { return 12; }
    // 0 refuses the operand. Since nothing else takes "%", %Num ends in "Operator [%] cannot be
    // applied to Integer".
    int32_t check(CXPRCustomNode* operand) override { return operand->valueType() == 12 ? 1 : 0; }
    void calculate(CXPRCustomNode* operand, CXPRCustomData* result) override
    {
        result->setAsString("<" + operand->asString() + ">");
    }
};

class TextDiv final : public CXPRCustomBinaryOperator
{
public:
    QString name() override { return "Div"; }
    // Higher than + so that "Name + Param DIV Name" joins p/n first and yields "np/n".
    uint8_t priority() override { return 50; }
    uint8_t resultType() override { return 12; }
    // Refusing numbers leaves them to the built-in of the same name: "Num div 2" with Num = 7 is
    // still 3.
    int32_t check(CXPRCustomNode* l, CXPRCustomNode* r) override { return l->valueType() == 12 && r->valueType() == 12; }
    void calculate(CXPRCustomNode* l, CXPRCustomNode* r, CXPRCustomData* result) override
    {
        result->setAsString(l->asString() + "/" + r->asString());
    }
};

class Per final : public CXPRCustomBinaryOperator
{
public:
    QString name() override { return "Per"; }
    // "1 + 2 Per 3" groups as 1 + (2 per 3), while "2 * 3 PER 4" multiplies first and gives "(6
    // per 4)".
    uint8_t priority() override { return 45; }
    uint8_t resultType() override { return 12; }
    int32_t check(CXPRCustomNode* l, CXPRCustomNode* r) override { return l->valueType() == 10 && r->valueType() == 10; }
    void calculate(CXPRCustomNode* l, CXPRCustomNode* r, CXPRCustomData* result) override
    {
        // The parentheses make the grouping visible in the result text.
        result->setAsString("(" + l->asString() + " per " + r->asString() + ")");
    }
};

// A text function: registered it takes precedence over the built-in of its name.
class TextLen final : public CXPRCustomFunction
{
public:
    // The name is a parameter so that one class can stand for a new name as well as for a built-in
    // one such as Abs.
    explicit TextLen(const QString& name) : m_name(name) {}
    ~TextLen() override
    {
        if (gone)
            *gone = true;
    }
    QString name() override { return m_name; }
    uint8_t resultType() override { return 12; }
    // Takes a single text. Anything else is refused, which passes the call on to a built-in of
    // that name or to the function event.
    int32_t check(int32_t argc, CXPRNodeList* args) override { return matchArguments({12}, argc, args); }
    void calculate(int32_t, CXPRNodeList* args, CXPRCustomData* result) override
    {
        result->setAsString("len:" + args->nodeAt(0)->asString());
    }
    // Optional flag set by the destructor, so a test can see when the last reference went. The
    // bool has to outlive the object.
    bool* gone = nullptr;
private:
    QString m_name;
};

// The part a library registers (its base's), as the engine hands it back.
IXPRCustomFunction* part(CXPRFunctionBase* f) { return f; }

// Registers objects with an engine's function registry for the scope of a test.
class Registered
{
public:
    explicit Registered(IXPREngine* engine) : m_registry(engine->functionRegistry()) {}
    ~Registered()
    {
        // The object is taken out of the registry while the reference held here still keeps it
        // alive, and is released afterwards.
        for (IXPRCustomFunction* f : m_functions) {
            m_registry->remove(f);
            f->Release();
        }
    }
    // Takes a reference before registering, so the raw pointer in m_functions stays valid until
    // the destructor. Returns the concrete type, so a test can go on using the object it has just
    // created.
    template <class F>
    F* add(F* f)
    {
        f->AddRef();
        m_functions << part(f);
        m_registry->add(part(f));
        return f;
    }
private:
    Ref<IXPRFunctionRegistry> m_registry;
    QVector<IXPRCustomFunction*> m_functions;
};

// Hands out one function object for one name and counts the questions.
class FunctionSource : public IXPRQueryFunctionEvent
{
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IXPRQueryFunctionEvent || iid == IID_IUnknown) {
            *out = static_cast<IXPRQueryFunctionEvent*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // Logs name and argument count, as in "Soon/1", before deciding. For a name it does not offer
    // it leaves the out parameter alone, which the parser takes as no answer.
    void queryFunction(const QString& name, int32_t argCount, IXPRCustomFunction** function, void*) override
    {
        asked << QString("%1/%2").arg(name).arg(argCount);
        if (name.compare(offered->name(), Qt::CaseInsensitive) == 0) {
            // The receiver gets a reference of its own, apart from the one the test holds.
            offered->AddRef();
            *function = offered;
        }
    }
    // Has to be set before a parse is given this source, because queryFunction asks it for its
    // name.
    IXPRCustomFunction* offered = nullptr;
    QStringList asked;
};

} // namespace

TEST(TblengineExprRegistry, RegisteredOperatorNamesLexAtTheirPriorities)
{
    Site s;
    Parser p(s.element.get());
    // Nothing registered: the language is unchanged.
    EXPECT_EQ(errorOf([&] { p.parse("1 + %Param"); }), QString("Unexpected character [%] at position 5"));
    // Without the operator, Per is just a second name after a complete expression. Positions count
    // from 1, so its P is at 3.
    EXPECT_EQ(errorOf([&] { p.parse("1 Per 2"); }), QString("Syntax error at position 3: end of expression expected"));

    // Registered after the parser was created: the parser picks up new operators on its next
    // parse.
    Registered r(p.engine.get());
    r.add(new ParamText);
    r.add(new TextDiv);
    r.add(new Per);
    // Source text and expected result. The mixed spellings PER, per and DIV show that word
    // operators ignore case, and '%' in quotes stays plain text.
    const std::pair<const char*, const char*> cases[] = {
        {"%Param + 'x'", "<p>x"},
        {"'a' + %Param", "a<p>"},
        {"'%' + Param", "%p"},
        {"1 + 2 Per 3", "1(2 per 3)"},
        {"2 * 3 PER 4", "(6 per 4)"},
        {"2 per 3 + 1", "(2 per 3)1"},
        {"Name + Param DIV Name", "np/n"},
        {"Num div 2", "3"},
        {"%Name Div %Param", "<n>/<p>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(p.run(c.first), QString(c.second));
    }

    // The operand's sink sees its prefix operator, whose text begins with the symbol.
    p.sink.parents.clear();
    Ref<IXPRNode> root = p.parse("Num + %Param");
    // Each variable reports its nearest parent: the whole sum for Num, the prefix node for Param.
    // Both are operator nodes of kind 4, whose operands do not count as arguments.
    EXPECT_EQ(p.sink.parents, QStringList({"Num in 4 Num + %Param 0", "Param in 4 %Param 0"}));
    Ref<IXPRNode> percent = root->right();
    EXPECT_EQ(percent->text(), QString("%Param"));
    Ref<IXPRCustomFunction> op = percent->function();
    ASSERT_TRUE(op);
    EXPECT_EQ(op->name(), QString("%"));
    EXPECT_EQ(op->priority(), 80);
    // A prefix operator keeps its operand on the right, so the left side is empty.
    EXPECT_FALSE(Ref<IXPRNode>(percent->left()));
    Ref<IXPRNode> operand = percent->right();
    EXPECT_EQ(operand->name(), QString("Param"));

    EXPECT_EQ(errorOf([&] { p.parse("%Num"); }), QString("Operator [%] cannot be applied to Integer"));
    EXPECT_EQ(errorOf([&] { p.parse("Name Per 1"); }), QString("Operator [Per] cannot be applied to String and Integer"));
    // "%" is known as a prefix only, so it cannot follow an operand.
    EXPECT_EQ(errorOf([&] { p.parse("Param %"); }), QString("Syntax error at position 7: end of expression expected"));
    // Position 8 is one past the seven characters, where the missing operand would start.
    EXPECT_EQ(errorOf([&] { p.parse("Num Per"); }), QString("Syntax error at position 8: operand expected"));
    // A name that only begins like a word operator is a name.
    p.sink.types.insert("Person", 10);
    // Person has no entry in values and counts as 0, hence 0 + 1.
    EXPECT_EQ(p.run("Person + 1"), QString("1"));

    // Only the parser's own engine knows them.
    Site other;
    Parser q(other.element.get());
    // r is still alive here, so the operators are still registered with the first engine while the
    // second one refuses them.
    EXPECT_EQ(errorOf([&] { q.parse("%Param"); }), QString("Unexpected character [%] at position 1"));
}

TEST(TblengineExprRegistry, SinkSeesTheCallAroundItsVariable)
{
    Site s;
    Parser p(s.element.get());
    p.sink.types.insert("Src.Fld[x>1]", 20);
    p.parse("Count(Src.Fld[x>1]) + IIF(Num in Src.Fld[x>1], Num, 0)");
    // One entry per variable in source order. The two names in the condition report the "in" node,
    // kind 4, and not the IIF around it; the bare Num reports the call, kind 5 with three
    // arguments. The x inside the brackets is never asked for.
    EXPECT_EQ(p.sink.parents, QStringList({"Src.Fld[x>1] in 5 Count(Src.Fld[x>1]) 1",
                                           "Num in 4 Num in Src.Fld[x>1] 0", "Src.Fld[x>1] in 4 Num in Src.Fld[x>1] 0",
                                           "Num in 5 IIF(Num in Src.Fld[x>1], Num, 0) 3"}));
}

TEST(TblengineExprRegistry, FunctionEventSuppliesUnknownNames)
{
    Site s;
    Parser p(s.element.get());
    Registered r(p.engine.get());
    r.add(new TextLen("Later"));
    auto* offered = new TextLen("Soon");
    offered->AddRef();
    FunctionSource source;
    source.offered = part(offered);

    Ref<IXPRNode> root = p.parse("Soon(Name) + Later(Param) + Str(Len('abc'))", &source);
    // Asked only for what neither the registry nor the built-ins know.
    EXPECT_EQ(source.asked, QStringList({"Soon/1"}));
    IXPRData* out = nullptr;
    // The function source is not needed here, as the function was bound to its node during the
    // parse.
    p.parser->execute(p.sink.unknown(), 0, &out);
    Ref<IXPRData> result(out);
    EXPECT_EQ(result->asString(), QString("len:nlen:p3"));
    // + groups to the left, so the root is (Soon + Later) + Str and its left child holds the first
    // two calls.
    Ref<IXPRNode> sum = root->left();
    Ref<IXPRNode> soon = sum->left();
    Ref<IXPRCustomFunction> f = soon->function();
    EXPECT_EQ(f.get(), part(offered));
    Ref<IXPRTypeRegistry> types = f->typeRegistry();
    EXPECT_TRUE(types) << "the engine hands the object its type registry";
    // These references would keep the offered object alive and spoil the lifetime check at the
    // end.
    f = Ref<IXPRCustomFunction>();
    sum = soon = root = Ref<IXPRNode>();

    // The registered object refusing its arguments makes the event's turn come.
    source.asked.clear();
    // Later is known but refuses an Integer, and the source offers nothing under that name. The
    // error therefore speaks of the arguments, while Nope, known nowhere, is reported as unknown.
    EXPECT_EQ(errorOf([&] { p.parse("Later(Num)", &source); }), QString("No function [Later] accepts (Integer)"));
    EXPECT_EQ(source.asked, QStringList({"Later/1"}));
    EXPECT_EQ(errorOf([&] { p.parse("Nope(1, 2)", &source); }), QString("Unknown function [Nope]"));
    EXPECT_EQ(errorOf([&] { p.parse("Soon(Num)", &source); }), QString("No function [Soon] accepts (Integer)"));
    // An answer from an earlier event is not remembered: without the source the name is unknown
    // again.
    EXPECT_EQ(errorOf([&] { p.parse("Soon(Name)"); }), QString("Unknown function [Soon]"));

    // The parser holds the object while its tree lives, and no longer.
    bool gone = false;
    offered->gone = &gone;
    p.parse("Soon(Name)", &source);
    // Gives up the test's own reference, so from here the parser's tree alone keeps the object
    // alive.
    offered->Release();
    EXPECT_FALSE(gone);
    // Replacing the tree destroys the object. source.offered points to it still, so no later parse
    // may be given this source.
    p.parse("1");
    EXPECT_TRUE(gone);
}

TEST(TblengineExprRegistry, BuiltinsAreRegistryObjectsThatStay)
{
    Site s;
    Parser p(s.element.get());
    p.sink.types.insert("Src.Fld", 21);
    Ref<IXPRNode> root = p.parse("Sum(Src.Fld) > 1 and not IsNull(Name) and view.filter()");
    // "and" groups to the left: the root joins view.filter() to the outer node, which holds the
    // first two conditions.
    Ref<IXPRNode> outer = root->left();
    Ref<IXPRCustomFunction> andOp = outer->function();
    ASSERT_TRUE(andOp);
    EXPECT_EQ(andOp->name(), QString("and"));
    // Kinds of registry objects are 1 for a prefix operator, 2 for a binary one and 3 for a
    // function. They are numbered apart from the node kinds 4 and 5.
    EXPECT_EQ(andOp->kind(), 2);
    EXPECT_EQ(andOp->priority(), 20);
    EXPECT_EQ(andOp->resultType(), 13);
    Ref<IXPRNode> compare = outer->left();
    Ref<IXPRNode> sum = compare->left();
    Ref<IXPRCustomFunction> sumFn = sum->function();
    ASSERT_TRUE(sumFn);
    EXPECT_EQ(sumFn->name(), QString("Sum"));
    EXPECT_EQ(sumFn->kind(), 3);
    EXPECT_EQ(sumFn->priority(), 255);
    EXPECT_FALSE(sumFn->group().isEmpty());
    EXPECT_TRUE(sumFn->helpText().isEmpty());
    EXPECT_EQ(Ref<IXPRCustomFunction>(compare->function())->name(), QString(">"));
    Ref<IXPRNode> notNode = outer->right();
    Ref<IXPRCustomFunction> notOp = notNode->function();
    EXPECT_EQ(notOp->kind(), 1);
    Ref<IXPRNode> isNull = notNode->right();
    EXPECT_EQ(Ref<IXPRCustomFunction>(isNull->function())->resultType(), 13);
    Ref<IXPRNode> filter = root->right();
    EXPECT_EQ(Ref<IXPRCustomFunction>(filter->function())->name(), QString("view.filter"));
    Ref<IXPRNode> literal = compare->right();
    EXPECT_FALSE(Ref<IXPRCustomFunction>(literal->function()));

    // Removing (or adding again) a built-in leaves it in place.
    Ref<IXPRFunctionRegistry> registry = p.engine->functionRegistry();
    registry->remove(sumFn.get());
    registry->add(sumFn.get());
    registry->remove(sumFn.get());
    root = p.parse("Sum(Src.Fld)");
    // The same object must answer, not merely one of the same name.
    EXPECT_EQ(Ref<IXPRCustomFunction>(root->function()).get(), sumFn.get());

    // Registered objects are tried first; the built-in takes what they refuse.
    Registered r(p.engine.get());
    auto* abs = r.add(new TextLen("Abs"));
    EXPECT_EQ(p.run("Abs(Name)"), QString("len:n"));
    // Has to be read before the next run, which replaces the tree.
    EXPECT_EQ(Ref<IXPRCustomFunction>(Ref<IXPRNode>(p.parser->rootNode())->function()).get(),
              part(abs));
    // TextLen refuses the integer, so the built-in answers. Both objects are called Abs, and the
    // result 2 is what tells them apart.
    EXPECT_EQ(p.run("abs(-2)"), QString("2"));
    EXPECT_EQ(Ref<IXPRCustomFunction>(Ref<IXPRNode>(p.parser->rootNode())->function())->name(), QString("Abs"));
}

TEST(TblengineExprRegistry, ReadonlyMarksFollowTheDenotedField)
{
    Site s;
    Parser p(s.element.get());
    Ref<ITBLTableSchema> schema = s.element->tableSchema();
    Ref<ITBLFieldSchema>(schema->fieldByName("Code"))->setReadOnly(true);
    p.sink.types = {{"Qty", 30}, {"Code", 32}, {"Total", 31}, {"Expr", 32}, {"Plain", 10}};
    p.sink.values = {{"Plain", 1}};
    // An empty text from errorOf means that nothing was thrown.
    EXPECT_EQ(errorOf([&] { s.e1->setFieldFlag("Qty", 4); }), QString());

    struct Case { const char* name; bool a; bool b; int c; };
    // Expected marks per name. Qty carries just the flag value 4 set above, Code the read-only
    // setting of its schema, Total both A and B, Expr only B.
    const Case cases[] = {{"Qty", false, false, 4}, {"Code", true, false, 0}, {"Total", true, true, 0},
                          {"Expr", false, true, 0}, {"Plain", false, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<ITBLField> field = s.e1->fieldByName(c.name);
        // Plain is typed 10 and so gets the integer 1 in place of a field, which must leave its
        // marks unset.
        p.sink.field = p.sink.types.value(c.name) >= 30 ? field.get() : nullptr;
        Ref<IXPRNode> root = p.parse(c.name);
        Ref<IXPRVarNode> var = root.as<IXPRVarNode>(IID_IXPRVarNode);
        EXPECT_FALSE(var->readonlyMarkA() || var->readonlyMarkB() || var->readonlyMarkC()) << "not before a value";
        IXPRData* out = nullptr;
        p.parser->execute(p.sink.unknown(), 0, &out);
        Ref<IXPRData> keep(out);
        EXPECT_EQ(var->readonlyMarkA(), c.a);
        EXPECT_EQ(var->readonlyMarkB(), c.b);
        EXPECT_EQ(var->readonlyMarkC(), c.c);
#ifdef TBLENGINE_HAVE_CLIENT
        const XPRVarNode client(var.get());
        EXPECT_EQ(client.readonlyMarkA(), c.a);
        EXPECT_EQ(client.readonlyMarkB(), c.b);
        EXPECT_EQ(client.readonlyMarkC(), c.c);
#endif
        // A parse that replaces the node ends the mark.
        p.parse("1");
        // var keeps the node itself alive after its tree is gone, so the marks can still be read
        // and have to be cleared.
        EXPECT_FALSE(var->readonlyMarkA() || var->readonlyMarkB() || var->readonlyMarkC());
    }

    // A node given a single field name as its expression denotes that field.
    Ref<IXPRNode> root = p.parse("Plain");
    Ref<IXPRVarNode> var = root.as<IXPRVarNode>(IID_IXPRVarNode);
    const std::tuple<const char*, bool, bool> texts[] = {
        {"Total", true, true}, {"Element.Code", true, false}, {"Expr", false, true}, {"Weight", false, false},
        {"Sum(Weight)", false, false}, {"Detail.Amount", false, false}};
    for (const auto& t : texts) {
        SCOPED_TRACE(std::get<0>(t));
        // The same node gets one text after another, so marks left over from the previous text
        // would show up here. An aggregate or a field reached through Detail sets none.
        var->setExpressionText(std::get<0>(t));
        EXPECT_EQ(var->readonlyMarkA(), std::get<1>(t));
        EXPECT_EQ(var->readonlyMarkB(), std::get<2>(t));
        EXPECT_EQ(var->readonlyMarkC(), 0);
    }
}
