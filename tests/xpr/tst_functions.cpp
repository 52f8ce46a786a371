/*
 * Checks the evaluation and matching rules that functions and operators inherit, using fake nodes
 * and a fake type registry. A node made by Fixture writes its id to the fixture's log when
 * evaluated, so the tests can see how many operands were touched. The Test classes supply little
 * more than check or calculate; the undefined and null handling before calculate comes from their
 * base classes. A function needs its registry set before it evaluates, and since nodes keep a bare
 * pointer to the log, they must not be evaluated once the fixture is gone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "XPRFunction.h"
#include "xprtestutil.h"

using namespace xpr;

namespace {

enum class State { Value, Null, Undefined };

// A leaf node whose value takes its state when evaluated.
class FakeNode : public CXPRCustomNode
{
public:
    // The held value is an integer value whatever type says. The type serves for matching alone,
    // so a node can pose as a string without holding one.
    FakeNode(uint8_t type, State state, std::vector<int>* log, int id)
        : m_type(type), m_state(state), m_log(log), m_id(id), m_value(newValue(TypeInteger))
    {
    }

    void evaluate() override
    {
        if (m_log)
            m_log->push_back(m_id);
        // The state is set here and not in the constructor, so a template that read an operand
        // before evaluating it would miss the intended state.
        if (m_state == State::Undefined)
            m_value->setUndefined(true);
        else if (m_state == State::Null)
            m_value->setNull(true);
        else
            m_value->setAsInteger(m_id);
    }
    int32_t kind() override { return NodeConstant; }
    IXPRNode* parent() override { return nullptr; }
    IXPRNode* left() override { return nullptr; }
    IXPRNode* right() override { return nullptr; }
    QString text() override { return QString::number(m_id); }
    intptr_t tag() override { return 0; }
    void setTag(intptr_t) override {}
    uint8_t valueType() override { return m_type; }
    QString asString() override { return m_value->asString(); }
    double asFloat() override { return m_value->asFloat(); }
    int32_t asInteger() override { return m_value->asInteger(); }
    bool asBoolean() override { return false; }
    QVariant asVariant() override { return m_value->asVariant(); }
    bool isNull() override { return m_value->isNull(); }
    bool isUndefined() override { return m_value->isUndefined(); }
    QString name() override { return QString(); }
    IXPRCustomFunction* function() override { return nullptr; }
    int32_t argCount() override { return 0; }
    IXPRNodeList* args() override { return nullptr; }
    IXPRData* data() override
    {
        // The caller gets a reference of its own to release. Without this AddRef, that release
        // would take away the node's own reference.
        m_value->AddRef();
        return m_value.get();
    }

private:
    uint8_t m_type;
    State m_state;
    std::vector<int>* m_log;
    int m_id;
    Ref<CXPRCustomData> m_value;
};

class FakeNodeList : public CXPRNodeList
{
public:
    ~FakeNodeList() override
    {
        for (FakeNode* n : nodes)
            n->Release();
    }
    void append(FakeNode* n)
    {
        // An object fresh from new carries no reference, so for a node passed straight from
        // Fixture::node this is the first one, and the destructor's Release deletes the node.
        n->AddRef();
        nodes.push_back(n);
    }
    int32_t count() override { return int32_t(nodes.size()); }
    // The index is not checked; it must lie from 0 to count() - 1.
    CXPRCustomNode* nodeAt(int32_t index) override { return nodes[size_t(index)]; }

    std::vector<FakeNode*> nodes;
};

// Answers conversion levels from the value factories and counts the questions.
class FakeRegistry : public GInterfaceObject, public IXPRTypeRegistry
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }
    // The flag tells a test that the registry was destroyed. The pointer starts as null and is
    // written without a check, so it must be set before the last reference goes, and the bool must
    // outlive the registry.
    ~FakeRegistry() override { *alive = false; }

    void add(IXPRDataFactory*) override {}
    void remove(uint8_t) override {}
    bool contains(uint8_t type) override { return dataFactoryClass(type) != nullptr; }
    int32_t conversionLevel(uint8_t from, uint8_t to) override
    {
        ++questions;
        // The target type picks the factory and the source type is the question put to it.
        // Swapping them would change the answers: from Int64 to Integer is 2, from Integer to
        // Int64 is 0. The target must be a registered code, since its class is used unchecked.
        Ref<CXPRCustomDataFactory> f(dataFactoryClass(to)->createFactory());
        return f->matchType(from);
    }
    bool nullRule() override { return nullPropagates; }
    IXPRData* createData(uint8_t) override { return nullptr; }

    bool nullPropagates = true;
    int questions = 0;
    bool* alive = nullptr;
};

class TestFunction : public CXPRCustomFunction
{
public:
    QString name() override { return QStringLiteral("TestFn"); }
    int32_t check(int32_t argc, CXPRNodeList* args) override
    {
        return matchArguments({TypeInteger, TypeFloat}, argc, args);
    }
    void calculate(int32_t, CXPRNodeList*, CXPRCustomData* result) override
    {
        ++calculated;
        result->setAsInteger(99);
    }
    int calculated = 0;
};

// There is no check override here, so asking this operator for a match shows the answer of the
// base class.
class TestPrefix : public CXPRCustomRightParamUnaryOperator
{
public:
    void calculate(CXPRCustomNode* operand, CXPRCustomData* result) override
    {
        result->setAsInteger(-operand->asInteger());
    }
};

class TestBinary : public CXPRCustomBinaryOperator
{
public:
    int32_t check(CXPRCustomNode* left, CXPRCustomNode* right) override
    {
        return matchOperands(TypeInteger, TypeInteger, left, right);
    }
    void calculate(CXPRCustomNode* left, CXPRCustomNode* right, CXPRCustomData* result) override
    {
        result->setAsInteger(left->asInteger() + right->asInteger());
    }
};

struct Fixture {
    Fixture() : registry(new FakeRegistry) { registry->alive = &registryAlive; }
    FakeNode* node(uint8_t type, State state = State::Value)
    {
        // Ids begin at 100 and never repeat within a fixture, because created rises with each
        // node. The first two nodes get 100 and 101; with one evaluation logged by then, the third
        // gets 1 + 100 + 2 = 103. No id is 0, so a real value cannot be mistaken for a null read
        // as 0.
        return new FakeNode(type, state, &log, int(log.size() + 100 + created++));
    }
    // Declared before the registry and therefore destroyed after it, so the registry's destructor
    // still has a live flag to write to.
    bool registryAlive = true;
    Ref<FakeRegistry> registry;
    std::vector<int> log;
    int created = 0;
};

} // namespace

TEST(XPRFunctions, MatchArgumentsCountsThenTypes)
{
    struct Case {
        std::vector<uint8_t> args;
        int expected;
        int questions;
    } cases[] = {
        {{TypeInteger, TypeFloat}, 1, 2},
        {{TypeInt64, TypeFloat}, 2, 2},           // integer from 64-bit converts
        {{TypeInt64, TypeString}, 0, 2},          // a later misfit wins over a conversion
        {{TypeString, TypeFloat}, 0, 1},          // stops at the first misfit
        {{TypeInteger, TypeFloat, TypeFloat}, 0, 0}, // count differs: the engine is not asked
        {{TypeInteger}, 0, 0},
    };
    for (const Case& c : cases) {
        // A new fixture for each case starts the question count at zero.
        Fixture fx;
        Ref<TestFunction> fn(new TestFunction);
        fn->setTypeRegistry(fx.registry.get());
        Ref<FakeNodeList> args(new FakeNodeList);
        for (uint8_t t : c.args)
            args->append(fx.node(t));
        // Calling through the interface also covers the step from there to TestFunction::check.
        EXPECT_EQ(static_cast<IXPRFunction*>(fn.get())->check(int32_t(c.args.size()), args.get()), c.expected);
        EXPECT_EQ(fx.registry->questions, c.questions);
    }

    class NoArgs : public CXPRCustomFunction
    {
    public:
        // With no types expected and no arguments given, the list is not read and may be null. The
        // answer is 1, a full match, and not 0.
        int32_t run() { return matchArguments({}, 0, nullptr); }
    };
    Fixture fx;
    Ref<NoArgs> none(new NoArgs);
    none->setTypeRegistry(fx.registry.get());
    EXPECT_EQ(none->run(), 1);
}

TEST(XPRFunctions, FunctionTemplateTestsUndefinedBeforeNull)
{
    // An undefined argument stops the evaluation at once, while a null takes effect only after the
    // remaining arguments were evaluated. So {Undefined, Null} ends after one evaluation, but
    // {Null, Undefined} needs two and still comes out undefined.
    struct Case {
        std::vector<State> states;
        bool nullRule;
        const char* result; // "undefined", "null" or "value"
        int evaluated;
    } cases[] = {
        {{State::Undefined, State::Null}, true, "undefined", 1},
        {{State::Null, State::Undefined}, true, "undefined", 2},
        {{State::Null, State::Value}, true, "null", 2},
        {{State::Null, State::Value}, false, "value", 2},
        {{State::Value, State::Value}, true, "value", 2},
    };
    for (const Case& c : cases) {
        Fixture fx;
        // With the rule off, a null argument no longer decides the result, and calculate runs.
        fx.registry->nullPropagates = c.nullRule;
        Ref<TestFunction> fn(new TestFunction);
        fn->setTypeRegistry(fx.registry.get());
        Ref<FakeNodeList> args(new FakeNodeList);
        for (State s : c.states)
            args->append(fx.node(TypeInteger, s));
        Ref<CXPRCustomData> result(newValue(TypeInteger));
        static_cast<IXPRFunction*>(fn.get())->evaluate(int32_t(c.states.size()), args.get(), result.get());
        // Undefined is asked first, so the word stays right even if an undefined value also
        // reports null.
        const char* got = result->isUndefined() ? "undefined" : result->isNull() ? "null" : "value";
        EXPECT_STREQ(got, c.result);
        EXPECT_EQ(int(fx.log.size()), c.evaluated);
        // Counting the calls shows that an undefined or null result was set by the template,
        // without calculate being entered.
        EXPECT_EQ(fn->calculated, std::string(c.result) == "value" ? 1 : 0);
    }
}

TEST(XPRFunctions, OperatorTemplates)
{
    Fixture fx;
    Ref<TestBinary> plus(new TestBinary);
    plus->setTypeRegistry(fx.registry.get());
    IXPRBinaryOperator* op = plus.get();
    // One result object serves all the calls below, so each evaluation must also overwrite the
    // state left by the one before: undefined, then null, then a number.
    Ref<CXPRCustomData> result(newValue(TypeInteger));

    Ref<FakeNode> undefinedLeft(fx.node(TypeInteger, State::Undefined));
    Ref<FakeNode> right(fx.node(TypeInteger));
    op->evaluate(undefinedLeft.get(), right.get(), result.get());
    EXPECT_TRUE(result->isUndefined());
    EXPECT_EQ(fx.log.size(), 1u); // right never evaluated

    Ref<FakeNode> nullLeft(fx.node(TypeInteger, State::Null));
    op->evaluate(nullLeft.get(), right.get(), result.get());
    EXPECT_TRUE(result->isNull());

    Ref<FakeNode> left(fx.node(TypeInteger));
    op->evaluate(left.get(), right.get(), result.get());
    EXPECT_EQ(result->asInteger(), left->asInteger() + right->asInteger());

    Ref<FakeNode> text(fx.node(TypeString));
    Ref<FakeNode> wide(fx.node(TypeInt64));
    // Matching needs no evaluation: text and wide have never been evaluated. One operand that
    // converts turns the answer from 1 to 2, and one that does not fit makes it 0.
    EXPECT_EQ(op->check(left.get(), right.get()), 1);
    EXPECT_EQ(op->check(left.get(), wide.get()), 2);
    EXPECT_EQ(op->check(text.get(), right.get()), 0);

    Ref<TestPrefix> neg(new TestPrefix);
    neg->setTypeRegistry(fx.registry.get());
    IXPRUnaryOperator* unary = neg.get();
    unary->evaluate(left.get(), result.get());
    EXPECT_EQ(result->asInteger(), -left->asInteger());
    unary->evaluate(nullLeft.get(), result.get());
    EXPECT_TRUE(result->isNull());
    // The rule is read from the registry at evaluation time, so the change takes effect without
    // setting the registry again.
    fx.registry->nullPropagates = false;
    unary->evaluate(nullLeft.get(), result.get());
    EXPECT_EQ(result->asInteger(), 0); // the null operand reached calculate
    EXPECT_EQ(unary->check(left.get()), 0);
}

TEST(XPRFunctions, DescriptionsAndInterfaceParts)
{
    Ref<TestFunction> fn(new TestFunction);
    Ref<TestPrefix> prefix(new TestPrefix);
    Ref<TestBinary> binary(new TestBinary);
    struct Case {
        IXPRCustomFunction* f;
        int kind;
        int priority;
        const IID* iid;
    } cases[] = {
        {static_cast<IXPRFunction*>(fn.get()), 3, 255, &IID_IXPRFunction},
        {static_cast<IXPRUnaryOperator*>(prefix.get()), 1, 80, &IID_IXPRUnaryOperator},
        {static_cast<IXPRBinaryOperator*>(binary.get()), 2, 0, &IID_IXPRBinaryOperator},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.f->group(), "Unclassified");
        EXPECT_EQ(c.f->kind(), c.kind);
        EXPECT_EQ(c.f->priority(), c.priority);
        EXPECT_EQ(c.f->resultType(), 0);
        EXPECT_FALSE(c.f->auxFlag());
        EXPECT_EQ(c.f->auxText(), QString());
        void* face = nullptr;
        void* custom = nullptr;
        ASSERT_EQ(c.f->QueryInterface(*c.iid, &face), S_OK);
        ASSERT_EQ(c.f->QueryInterface(IID_IXPRCustomFunction, &custom), S_OK);
        // Both ids must lead to the same address, which is also the one the case holds, so a
        // caller may treat either pointer as the other.
        EXPECT_EQ(face, custom);
        EXPECT_EQ(c.f, custom);
        // Each successful query added a reference that has to be given back; the refused one below
        // adds none.
        static_cast<IUnknown*>(face)->Release();
        static_cast<IUnknown*>(custom)->Release();
        void* other = nullptr;
        EXPECT_EQ(c.f->QueryInterface(IID_IXPRData, &other), E_NOINTERFACE);
    }
    // Both descriptive parts answer the subclass's name.
    EXPECT_EQ(static_cast<IXPRFunction*>(fn.get())->name(), "TestFn");
    EXPECT_EQ(static_cast<CXPRFunctionBase*>(fn.get())->name(), "TestFn");
}

TEST(XPRFunctions, HeldRegistryReferences)
{
    Fixture fx;
    bool alive = true;
    // The registry is never released through this pointer: it starts without a reference, and the
    // one taken by setTypeRegistry keeps it alive.
    FakeRegistry* second = new FakeRegistry;
    second->alive = &alive;
    {
        Ref<TestFunction> fn(new TestFunction);
        fn->setTypeRegistry(fx.registry.get());
        fn->setTypeRegistry(fx.registry.get());
        fn->setTypeRegistry(second);
        IXPRTypeRegistry* held = fn->typeRegistry();
        EXPECT_EQ(held, second);
        // typeRegistry hands out an extra reference. Giving it back must leave the function's own
        // in place, so the registry stays alive.
        held->Release();
        EXPECT_TRUE(alive);
    }
    EXPECT_FALSE(alive); // the function held the only reference

    Ref<TestFunction> unregistered(new TestFunction);
    Ref<FakeNodeList> args(new FakeNodeList);
    Ref<CXPRCustomData> result(newValue(TypeInteger));
    // The error comes even with no arguments to evaluate, and it names the function by its name()
    // text.
    EXPECT_EQ(errorOf([&] { static_cast<IXPRFunction*>(unregistered.get())->evaluate(0, args.get(), result.get()); }),
              "Function [TestFn] is not registered");
}
