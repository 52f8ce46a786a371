/*
 * Compiles expression text into a tree, runs it, and shows the tree to callers as
 * reference-counted node objects. parse() compiles with the parser itself as the hook object, so
 * names and calls are settled through the caller's type and function events and the engine's
 * registered functions. execute() then evaluates the same tree as often as wanted, asking a value
 * event to fill each variable's holder. Node objects are made on demand by wrap(), one per tree
 * node, and may outlive the tree: clearTree() detaches them first, after which tree access raises
 * while a stored value stays readable. The running context and value event are parser state, saved
 * and restored around each run so that runs can nest.
 */
#include "ExprParserObject.h"

#include <QUuid>
#include <algorithm>

#include "Errors.h"
#include "ExprBridge.h"
#include "ExprEngine.h"
#include "Schema.h"
#include "Table.h"
#include "Values.h"
#include "XPRException.h"

namespace tblengine {

using expr::Node;
using expr::Value;

namespace {

// Maps a reference type, 30 to 38, to the plain type its value is computed with; other codes pass
// through. For example 35 gives bases[5], which is 17, while 12 stays 12. The table order must
// follow the codes from 30 upwards.
uint8_t baseOfReference(uint8_t t)
{
    static const uint8_t bases[] = {10, 11, 12, 13, 14, 17, 18, 19, 70};
    return t >= 30 && t <= 38 ? bases[t - 30] : t;
}

// Takes the path to IXPRNode through CXPRCustomNode. It adds no reference, so a method that
// returns the pointer to its caller must call AddRef itself.
IXPRNode* face(NodeObject* n) { return static_cast<CXPRCustomNode*>(n); }

bool isRecordType(uint8_t t) { return t >= 100 && t <= 114; }

// Converts a value object into the evaluator's Value. staticType is what the compiler settled for
// the node; it types the null for a missing holder and decides whether a record-typed holder is
// unpacked or passed on whole. The caller keeps its own reference to d.
Value holderToValue(IXPRData* d, uint8_t staticType)
{
    if (!d)
        return Value::nul(staticType == expr::TNone ? expr::TNull : staticType);
    uint8_t t = d->dataType();
    if (isRecordType(t) && !isRecordType(staticType) && staticType != expr::TNone) {
        // A built-in takes the value: read it by its element type.
        t = expr::recordElementType(t);
        // A list, null or unassigned record holder skips this switch and goes on to the shared
        // code below, with t already replaced by the element type.
        if (!d->isList() && !d->isNull() && d->isAssigned()) {
            switch (t) {
            case expr::TInt: return Value::ofInt(d->asInteger());
            case expr::TFloat: return Value::ofFloat(d->asFloat());
            case expr::TDate: return Value::ofDate(d->asFloat());
            case expr::TBool: return Value::ofBool(d->asBoolean());
            default: return Value::ofStr(d->asString());
            }
        }
    } else if (t >= 100) {
        // Only the library that registered the type reads it: pass the object on.
        Value v;
        v.type = t;
        // The object travels along even when null, so the receiver can still ask it for its class.
        // The AddRef is paired with the Release in the shared pointer's deleter.
        v.null = d->isNull() || !d->isAssigned();
        d->AddRef();
        v.data = std::shared_ptr<IXPRData>(d, [](IXPRData* x) { x->Release(); });
        return v;
    }
    // Null is settled before any typed read, and an unassigned holder counts as null. The type is
    // kept, so a null integer remains an integer null.
    if (d->isNull() || !d->isAssigned())
        return Value::nul(t == expr::TNone ? expr::TNull : t);
    if (d->isList()) {
        auto* list = dynamic_cast<IXPRListData*>(d);
        QVector<Value> items;
        const uint8_t item = expr::itemOf(t);
        // If the object reports a list but lacks the list interface, the loop body never runs and
        // the result is an empty list of type t.
        for (int i = 0; list && i < list->count(); ++i) {
            if (list->itemIsNull(i)) {
                items.append(Value::nul(item));
                continue;
            }
            switch (item) {
            case expr::TInt: items.append(Value::ofInt(list->itemAsInteger(i))); break;
            case expr::TInt64: items.append(Value::ofInt(list->itemAsInt64(i), item)); break;
            // Unsigned values travel as the same 64 bits in a signed integer, and the type tag
            // tells how to read them. The largest unsigned value is therefore held as -1 with type
            // TUInt64.
            case expr::TUInt64: items.append(Value::ofInt(qint64(list->itemAsUInt64(i)), item)); break;
            case expr::TFloat: items.append(Value::ofFloat(list->itemAsFloat(i))); break;
            case expr::TDate: items.append(Value::ofDate(list->itemAsFloat(i))); break;
            case expr::TBool: items.append(Value::ofBool(list->itemAsBoolean(i))); break;
            default: items.append(Value::ofStr(list->itemAsString(i))); break;
            }
        }
        return Value::ofList(t, std::move(items));
    }
    switch (t) {
    case expr::TInt: return Value::ofInt(d->asInt64());
    case expr::TInt64: return Value::ofInt(d->asInt64(), t);
    case expr::TUInt64: return Value::ofInt(qint64(d->asUInt64()), t);
    case expr::TFloat: return Value::ofFloat(d->asFloat());
    case expr::TDate: return Value::ofDate(d->asFloat());
    case expr::TStr: return Value::ofStr(d->asString());
    case expr::TBool: return Value::ofBool(d->asBoolean());
    case expr::TGuid: {
        GUID g;
        d->asGUID(g);
        Value v;
        v.type = t;
        v.null = false;
        v.other = guidToUuid(g);
        return v;
    }
    // Types without a plain form here keep their object, with one reference owned by the Value.
    default: {
        Value v;
        v.type = t;
        v.null = false;
        d->AddRef();
        v.data = std::shared_ptr<IXPRData>(d, [](IXPRData* x) { x->Release(); });
        return v;
    }
    }
}

// Argument list handed to functions. It owns a reference to each node, so the node objects stay
// alive as long as the list does, even if the tree is cleared meanwhile. nodeAt() lends its
// pointer without adding a reference.
class NodeList final : public CXPRNodeList
{
public:
    explicit NodeList(QVector<NodeObject*> nodes) : m_nodes(std::move(nodes))
    {
        for (NodeObject* n : m_nodes)
            n->AddRef();
    }
    ~NodeList() override
    {
        for (NodeObject* n : m_nodes)
            n->Release();
    }
    int32_t count() override { return m_nodes.size(); }
    CXPRCustomNode* nodeAt(int32_t index) override { return m_nodes.at(index); }
private:
    QVector<NodeObject*> m_nodes;
};

template <class I>
I* query(IUnknown* u, REFIID iid)
{
    void* p = nullptr;
    if (!u || u->QueryInterface(iid, &p) != S_OK)
        return nullptr;
    return static_cast<I*>(p);
}

} // namespace

// ---------------------------------------------------------------- nodes

NodeObject::NodeObject(ParserObject* parser, Node* node) : m_parser(parser), m_node(node) {}

NodeObject::~NodeObject()
{
    if (m_data)
        m_data->Release();
    denote(nullptr);
}

// Cuts the links to the parser and tree just before these go away. m_data is kept on purpose: a
// caller still holding the node can read its last value, while methods that go through live()
// raise.
void NodeObject::detach()
{
    m_parser = nullptr;
    m_node = nullptr;
    denote(nullptr);
}

// The new field gains its reference before the old one is dropped, so passing the field already
// held cannot destroy it in between.
void NodeObject::denote(ITBLField* field)
{
    if (field)
        field->AddRef();
    if (m_field)
        m_field->Release();
    m_field = field;
}

HRESULT NodeObject::QueryInterface(REFIID iid, void** out)
{
    // Each node object has the IXPRVarNode base, but only variables admit to it. Callers can thus
    // use this query to tell variables from other nodes.
    if (out && IsEqualGUID(iid, IID_IXPRVarNode)) {
        if (!isVariable()) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IXPRVarNode*>(this);
        addRef();
        return S_OK;
    }
    return CXPRCustomNode::queryInterface(iid, out);
}

// Gate for methods that need the tree: it raises once the node has been detached. Since detach()
// clears both pointers together, a successful call also means m_parser can be used.
Node* NodeObject::live() const
{
    if (!m_node)
        xpr::raiseNotAssigned();
    return m_node;
}

// Takes over the reference the caller owns, without an AddRef. Don't pass the holder already
// stored here, as it is released first.
void NodeObject::keep(IXPRData* d)
{
    if (m_data)
        m_data->Release();
    m_data = d;
}

// A known type gets its holder at once. Type 0 means undecided: the holder is then made by
// holderFor() when a value is first set.
void NodeObject::setType(uint8_t type)
{
    m_type = type;
    if (type != 0 && m_parser)
        keep(m_parser->engine()->types()->createData(type));
}

// Returns the holder to write into, still owned by the node. With a declared type an existing
// holder is kept whatever type is asked for, and the conversion is left to it. An undeclared
// variable follows its latest value: set as integer and then as string, its integer holder is
// replaced by a string one.
IXPRData* NodeObject::holderFor(uint8_t type)
{
    if (!m_data || (m_type == 0 && m_data->dataType() != type)) {
        if (!m_parser)
            xpr::raiseNotAssigned();
        keep(m_parser->engine()->types()->createData(type));
    }
    return m_data;
}

// Computes the node on request. During a run it uses the running context, so that the node sees
// the same evaluation state; otherwise a fresh context on the engine's table is built.
void NodeObject::evaluate()
{
    Node* n = live();
    // A variable is run for its side effect: varValue() lets the value event write into this
    // node's holder.
    if (n->kind == Node::Var) {
        expr::Context* c = m_parser->current();
        expr::Context local;
        local.table = m_parser->engine()->table();
        local.hooks = m_parser;
        m_parser->varValue(n, c ? *c : local);
        return;
    }
    expr::Context local;
    local.table = m_parser->engine()->table();
    local.hooks = m_parser;
    expr::Context* c = m_parser->current();
    keep(makeData(expr::evaluate(n, c ? *c : local)));
}

// Classifies nodes for callers: 2 constant, 3 list, 4 operator, 5 function call, 6 subscript, and
// 1 for the remaining kinds, variables among them. translate() and walk() pick out nodes by the
// value 1, so a new Node kind left to the default will show up there.
int32_t NodeObject::kind()
{
    switch (live()->kind) {
    case Node::Const: return m_node->constant.list ? 3 : 2;
    case Node::ListLit: return 3;
    case Node::Unary: case Node::Binary: return 4;
    case Node::Call: case Node::ViewFilter: return 5;
    // In an ExtCall, fn holds the form of the chosen function: 1 unary, 2 binary, 3 called with
    // arguments.
    case Node::ExtCall: return m_node->fn == 3 ? 5 : 4;
    case Node::Subscript: return 6;
    default: return 1;
    }
}

// Gives null both for the root and for a detached node, instead of raising as left() and right()
// do.
IXPRNode* NodeObject::parent()
{
    if (!m_node || !m_node->up)
        return nullptr;
    NodeObject* o = m_parser->wrap(m_node->up);
    o->AddRef();
    return face(o);
}

IXPRNode* NodeObject::left()
{
    Node* n = live();
    const bool binary = n->kind == Node::Binary || (n->kind == Node::ExtCall && n->fn == 2);
    if (!binary)
        return nullptr;
    NodeObject* o = m_parser->wrap(n->kids[0].get());
    o->AddRef();
    return face(o);
}

// The single operand of a unary operator counts as its right side: for "-a", left() is null and
// right() is a. Binary operators use child 1, and other nodes have no right side.
IXPRNode* NodeObject::right()
{
    Node* n = live();
    int index = -1;
    if (n->kind == Node::Binary || (n->kind == Node::ExtCall && n->fn == 2))
        index = 1;
    else if (n->kind == Node::Unary || (n->kind == Node::ExtCall && n->fn == 1))
        index = 0;
    if (index < 0)
        return nullptr;
    NodeObject* o = m_parser->wrap(n->kids[index].get());
    o->AddRef();
    return face(o);
}

// An expression text given to the node takes precedence over the source. Otherwise the text is cut
// from the source, with end exclusive: in "a + b", b has pos 4 and end 5, so one character is
// taken.
QString NodeObject::text()
{
    if (m_expr)
        return m_expr->text;
    Node* n = live();
    return m_parser->source().mid(n->pos, n->end - n->pos);
}

uint8_t NodeObject::valueType()
{
    Node* n = live();
    // A variable reports its declared type, which may be a reference type such as 35, while the
    // tree node carries only the base type 17. Without a declared type, the holder's current type
    // is reported.
    if (n->kind == Node::Var)
        return m_type != 0 ? m_type : (m_data ? m_data->dataType() : 0);
    return n->type == expr::TNone ? 0 : n->type;
}

// Evaluates a non-variable on first use and then returns the stored value until evaluate() is
// called again. This is how function arguments get computed only when asked for. A variable is not
// evaluated here, so the result can be null if nothing was set. The caller releases what it gets.
IXPRData* NodeObject::data()
{
    live();
    if (m_node->kind != Node::Var && !m_data)
        evaluate();
    if (m_data)
        m_data->AddRef();
    return m_data;
}

// This and the readers below look only at the stored value. They don't trigger evaluation, so
// data() or evaluate() has to come first, and they still work on a detached node.
QString NodeObject::asString()
{
    if (!m_data) xpr::raiseNotAssigned();
    return m_data->asString();
}

double NodeObject::asFloat()
{
    if (!m_data) xpr::raiseNotAssigned();
    return m_data->asFloat();
}

int32_t NodeObject::asInteger()
{
    if (!m_data) xpr::raiseNotAssigned();
    return m_data->asInteger();
}

bool NodeObject::asBoolean()
{
    if (!m_data) xpr::raiseNotAssigned();
    return m_data->asBoolean();
}

QVariant NodeObject::asVariant()
{
    if (!m_data) xpr::raiseNotAssigned();
    return m_data->asVariant();
}

bool NodeObject::isNull() { return !m_data || m_data->isNull(); }

bool NodeObject::isUndefined() { return !m_data || m_data->isUndefined(); }

QString NodeObject::name()
{
    Node* n = live();
    if (n->kind == Node::Const)
        return text();
    return n->name;
}

// An ExtCall already carries the function picked while parsing; built-in operators and calls are
// looked up by name and form. The result is null for nodes that are neither, and otherwise has a
// reference for the caller.
IXPRCustomFunction* NodeObject::function()
{
    Node* n = live();
    IXPRCustomFunction* f = nullptr;
    const FunctionRegistry* registry = m_parser->engine()->functions();
    switch (n->kind) {
    case Node::ExtCall: f = static_cast<IXPRCustomFunction*>(n->ext); break;
    case Node::Call: f = registry->builtin(n->name, 3); break;
    case Node::ViewFilter: f = registry->builtin(QStringLiteral("view.filter"), 3); break;
    case Node::Binary: f = registry->builtin(n->name, 2); break;
    case Node::Unary: f = registry->builtin(n->name, 1); break;
    default: break;
    }
    if (f)
        f->AddRef();
    return f;
}

// Only the call form has arguments. Operators give 0, and their operands are reached through
// left() and right().
int32_t NodeObject::argCount()
{
    Node* n = live();
    const bool call = n->kind == Node::Call || (n->kind == Node::ExtCall && n->fn == 3);
    return call ? int32_t(n->kids.size()) : 0;
}

IXPRNodeList* NodeObject::args()
{
    Node* n = live();
    QVector<NodeObject*> nodes;
    if (argCount() > 0)
        for (const auto& k : n->kids)
            nodes.append(m_parser->wrap(k.get()));
    // A node without arguments yields an empty list, not null. The AddRef is the caller's
    // reference.
    auto* list = new NodeList(nodes);
    list->AddRef();
    return list;
}

// Hands a value event the holder to fill, creating it from the declared type if needed. Unlike
// data() it evaluates nothing.
IXPRData* NodeObject::value()
{
    if (!m_data && m_parser)
        keep(m_parser->engine()->types()->createData(m_type));
    if (m_data)
        m_data->AddRef();
    return m_data;
}

// The type each setter passes matters only when the variable has no holder yet or no declared
// type.
void NodeObject::setAsString(const QString& v) { holderFor(expr::TStr)->setAsString(v); }
void NodeObject::setAsFloat(double v) { holderFor(expr::TFloat)->setAsFloat(v); }
void NodeObject::setAsInteger(int32_t v) { holderFor(expr::TInt)->setAsInteger(v); }
void NodeObject::setAsInt64(int64_t v) { holderFor(expr::TInt64)->setAsInt64(v); }
void NodeObject::setAsUInt64(uint64_t v) { holderFor(expr::TUInt64)->setAsUInt64(v); }
void NodeObject::setAsGUID(const GUID& v) { holderFor(expr::TGuid)->setAsGUID(v); }
void NodeObject::setAsBoolean(bool v) { holderFor(expr::TBool)->setAsBoolean(v); }

// For a variable of a reference type, a field object is read at once and its current value copied
// into the holder. The field is also remembered, so the read-only marks can be answered from it.
// Other objects are stored in the holder as they are.
void NodeObject::setAsInterface(IUnknown* u)
{
    denote(nullptr);
    if (m_type >= 30 && m_type <= 38) {
        ITBLField* f = query<ITBLField>(u, IID_ITBLField);
        if (f) {
            // Drops the reference from query() on each way out, also if a read throws; denote()
            // has taken its own.
            struct Rel { ITBLField* f; ~Rel() { f->Release(); } } rel{f};
            denote(f);
            IXPRData* d = holderFor(baseOfReference(m_type));
            if (f->isNull()) {
                d->setNull(true);
                return;
            }
            // Picks the accessor by base type. With type 35 the base is 17, so the field is read
            // through asInt64(); type 31 has base 11 and is read through asFloat().
            switch (baseOfReference(m_type)) {
            case 10: case 17: d->setAsInt64(f->asInt64()); break;
            case 70: d->setAsUInt64(f->asUInt64()); break;
            case 11: case 14: d->setAsFloat(f->asFloat()); break;
            case 13: d->setAsBoolean(f->asBoolean()); break;
            case 19: { const GUID g = f->asGUID(); d->setAsGUID(g); break; }
            case 18: d->setAsVariant(f->asVariant()); break;
            default: d->setAsString(f->asString()); break;
            }
            return;
        }
    }
    holderFor(expr::TNone == m_type ? 15 : m_type)->setAsInterface(u);
}

void NodeObject::setNull(bool v)
{
    // Null is a mark on a holder, so one must exist first, even to clear the mark.
    if (!m_data)
        holderFor(m_type == 0 ? expr::TNull : m_type);
    m_data->setNull(v);
}

// Binds the variable to an expression of its own, which varValue() from then on prefers to the
// holder. It is compiled without the parser as hooks, so the events play no part in it. If
// compiling throws, the earlier expression and field stay in place.
void NodeObject::setExpressionText(const QString& t)
{
    live();
    m_expr = expr::compile(m_parser->engine()->table(), t, false);
    denote(nullptr);
}

// Finds the schema properties when the node's own expression is nothing but one field. "Price"
// alone qualifies if it names a field, while "Price * 2" has an operator at its root and gives
// null. The node's own table wins over the one the expression was compiled for.
const FieldProps* NodeObject::denotedProps() const
{
    if (!m_node || !m_expr)
        return nullptr;
    const Node* root = m_expr->root.get();
    if ((root->kind != Node::TableList && root->kind != Node::Field) || root->field < 0)
        return nullptr;
    Table* t = root->table ? root->table : m_expr->table;
    return t ? &t->schema()->at(root->field)->props() : nullptr;
}

bool NodeObject::readonlyMarkA()
{
    if (m_field)
        return m_field->isReadonly();
    const FieldProps* p = denotedProps();
    return p && (p->readOnly || p->fieldType == tbl::FieldCalculated || p->fieldType == tbl::FieldSummary);
}

bool NodeObject::readonlyMarkB()
{
    // A remembered field object comes before the expression's field; -1 stands for neither and
    // fails the range test. The test depends on the order of the field kinds between
    // FieldExpression and FieldSummary.
    const int kind = m_field ? m_field->kind() : denotedProps() ? denotedProps()->fieldType : -1;
    return kind >= tbl::FieldExpression && kind <= tbl::FieldSummary;
}

int32_t NodeObject::readonlyMarkC()
{
    return m_field ? m_field->extStatus() : 0;
}

IUnknown* NodeObject::ownerObject()
{
    if (!m_parser)
        return nullptr;
    m_parser->AddRef();
    return static_cast<IXPRParser*>(m_parser);
}

// ---------------------------------------------------------------- parser

ParserObject::ParserObject(ExprEngine* engine) : m_engine(engine)
{
    m_engine->AddRef();
}

ParserObject::~ParserObject()
{
    clearTree();
    if (m_valueHandler)
        m_valueHandler->Release();
    m_engine->Release();
}

HRESULT ParserObject::QueryInterface(REFIID iid, void** out)
{
    if (out && IsEqualGUID(iid, IID_IXPRParser)) {
        *out = static_cast<IXPRParser*>(this);
        addRef();
        return S_OK;
    }
    return GInterfaceObject::queryInterface(iid, out);
}

void ParserObject::setSquareBracketChars(int32_t open, int32_t close)
{
    m_sqOpen = QChar(open);
    m_sqClose = QChar(close);
}

void ParserObject::setBraceChars(int32_t open, int32_t close)
{
    m_brOpen = QChar(open);
    m_brClose = QChar(close);
}

// The order matters. Node objects hold raw pointers into the tree, so they are detached before it
// is destroyed. Functions from the event are released after the tree, whose nodes point to them
// without owning a reference. It can be called on an empty parser.
void ParserObject::clearTree()
{
    for (NodeObject* n : qAsConst(m_nodes)) {
        n->detach();
        n->Release();
    }
    m_nodes.clear();
    m_tree.reset();
    for (IXPRCustomFunction* f : qAsConst(m_queried))
        f->Release();
    m_queried.clear();
    if (m_result) {
        m_result->Release();
        m_result = nullptr;
    }
}

// Returns the one object standing for n, so a node keeps its holder, type and expression between
// calls. The pointer is borrowed: add a reference before giving it out.
NodeObject* ParserObject::wrap(Node* n)
{
    if (NodeObject* known = m_nodes.value(n))
        return known;
    // Made before its entry, so a failed allocation leaves no empty entry for clearTree.
    auto* o = new NodeObject(this, n);
    o->AddRef(); // the parser's own reference, dropped in clearTree
    m_nodes.insert(n, o);
    return o;
}

void ParserObject::parse(const QString& text, IUnknown* dataTypeEvent, IUnknown*, int32_t, IXPRNode** root,
                         IUnknown* functionEvent)
{
    // Cleared before anything can throw, so a failed parse leaves the caller with null. The
    // previous tree and result are dropped even if the new text doesn't compile.
    if (root)
        *root = nullptr;
    clearTree();
    m_text = text;
    m_typeEvent = query<IXPRQueryVarDataTypeEvent>(dataTypeEvent, IID_IXPRQueryVarDataTypeEvent);
    m_functionEvent = query<IXPRQueryFunctionEvent>(functionEvent, IID_IXPRQueryFunctionEvent);
    // Both events serve only while compiling. This guard releases and clears them on success and
    // on a throw, so later calls can't reach a stale event.
    struct Done {
        ParserObject* p;
        ~Done()
        {
            if (p->m_typeEvent) p->m_typeEvent->Release();
            if (p->m_functionEvent) p->m_functionEvent->Release();
            p->m_typeEvent = nullptr;
            p->m_functionEvent = nullptr;
        }
    } done{this};
    try {
        // Passing this as hooks lets the compiler call back for names and functions it has to
        // resolve. A failure part way may have left wrapped nodes and queried functions, which
        // clearTree() removes.
        m_tree = expr::compile(m_engine->table(), text, false, this);
    } catch (...) {
        clearTree();
        throw;
    }
    if (root) {
        NodeObject* r = wrap(m_tree->root.get());
        r->AddRef();
        *root = face(r);
    }
}

// Settles a variable's type during parsing. The node object is linked in ext, where varValue() and
// resultType() find it again; the parser's own reference keeps it alive. For an answer of 30, the
// object keeps 30 and the tree node gets 10; an answer of 0 leaves the tree node untyped.
void ParserObject::variable(Node& n)
{
    NodeObject* v = wrap(&n);
    n.ext = v;
    uint8_t type = 0;
    m_typeEvent->queryVarDataType(static_cast<IXPRVarNode*>(v), type, nullptr);
    v->setType(type);
    n.type = type == 0 ? expr::TNone : baseOfReference(type);
}

// Asks a function how well it accepts the arguments. Level 1 is the better match, 2 an acceptable
// one, and anything else is reduced to 0, no match. An operator with the wrong number of operands,
// or an object lacking the interface for its form, also gives 0.
int ParserObject::checkLevel(IXPRCustomFunction* f, int kind, const QVector<NodeObject*>& args)
{
    int level = 0;
    if (kind == 3) {
        if (IXPRFunction* fn = query<IXPRFunction>(f, IID_IXPRFunction)) {
            auto* list = new NodeList(args);
            list->AddRef();
            struct Rel { IXPRFunction* f; NodeList* l; ~Rel() { f->Release(); l->Release(); } } rel{fn, list};
            level = fn->check(args.size(), list);
        }
    } else if (kind == 2 && args.size() == 2) {
        if (IXPRBinaryOperator* op = query<IXPRBinaryOperator>(f, IID_IXPRBinaryOperator)) {
            struct Rel { IXPRBinaryOperator* o; ~Rel() { o->Release(); } } rel{op};
            level = op->check(face(args[0]), face(args[1]));
        }
    } else if (kind == 1 && args.size() == 1) {
        if (IXPRUnaryOperator* op = query<IXPRUnaryOperator>(f, IID_IXPRUnaryOperator)) {
            struct Rel { IXPRUnaryOperator* o; ~Rel() { o->Release(); } } rel{op};
            level = op->check(face(args[0]));
        }
    }
    return level == 1 || level == 2 ? level : 0;
}

// ext takes no reference, so the function must live as long as the tree. Those from the function
// event are held in m_queried for that reason.
void ParserObject::choose(Node& n, IXPRCustomFunction* f, int kind)
{
    n.ext = f;
    n.fn = kind;
    n.type = f->resultType();
}

// Picks among registered functions of the same name and form. A level 1 match ends the search; a
// level 2 match is kept only if it is the first. With levels 2, 2, 1 the first is kept, the second
// passed over and the third taken. Without a match it returns 0 and leaves n unchanged.
int ParserObject::resolveCall(Node& n, int kind)
{
    const QVector<IXPRCustomFunction*> found = m_engine->functions()->candidates(n.name, kind);
    if (found.isEmpty())
        return 0;
    IXPRCustomFunction* best = nullptr;
    int bestLevel = 0;
    QVector<NodeObject*> args;
    for (const auto& k : n.kids)
        args.append(wrap(k.get()));
    for (IXPRCustomFunction* f : found) {
        const int level = checkLevel(f, kind, args);
        if (level == 1 || (level == 2 && bestLevel != 2 && !best)) {
            if (!best || level < bestLevel) {
                best = f;
                bestLevel = level;
            }
            if (level == 1)
                break;
        }
    }
    if (!best)
        return 0;
    choose(n, best, kind);
    return bestLevel;
}

// Asks the caller's event for a function. False means there was no event or no answer; a function
// that is supplied but doesn't accept the arguments ends the parse with an exception.
bool ParserObject::queryFunction(Node& n)
{
    if (!m_functionEvent)
        return false;
    IXPRCustomFunction* f = nullptr;
    m_functionEvent->queryFunction(n.name, int32_t(n.kids.size()), &f, nullptr);
    if (!f)
        return false;
    // Stored before the checks below, so the reference is also released when they throw.
    m_queried.append(f); // the event's reference, released with the tree
    f->setTypeRegistry(m_engine->types());
    QVector<NodeObject*> args;
    QStringList types;
    for (const auto& k : n.kids) {
        args.append(wrap(k.get()));
        types << expr::typeName(k->type);
    }
    if (f->kind() != 3 || checkLevel(f, 3, args) == 0)
        throw XPRException(msg("No function [%1] accepts (%2)", n.name, types.join(QStringLiteral(", "))), -1);
    choose(n, f, 3);
    return true;
}

bool ParserObject::hasRegistered(const QString& name, int kind) const
{
    return !m_engine->functions()->candidates(name, kind).isEmpty();
}

// Lists just the unary and binary operators, with the priority each was registered with.
QVector<expr::OperatorName> ParserObject::operatorNames() const
{
    QVector<expr::OperatorName> out;
    for (IXPRCustomFunction* f : m_engine->functions()->registered()) {
        const int kind = f->kind();
        if (kind == 1 || kind == 2)
            out.append({f->name(), kind, f->priority()});
    }
    return out;
}

// Gets a variable's value in order of precedence: its own expression, then whatever the value
// event supplies, then the holder as it stands. Without an event, values set earlier on the node
// are used.
Value ParserObject::varValue(const Node* n, expr::Context& ctx)
{
    auto* v = static_cast<NodeObject*>(n->ext);
    auto ownExpression = [&](const expr::Compiled* e) {
        expr::Context inner;
        inner.table = e->table;
        // The depth is carried on from the outer run, so nested expressions don't start counting
        // from zero.
        inner.depth = ctx.depth;
        return expr::evaluate(e->root.get(), inner);
    };
    if (const expr::Compiled* e = v->expression())
        return ownExpression(e);
    if (m_valueEvent)
        m_valueEvent->queryVarValue(static_cast<IXPRVarNode*>(v), nullptr);
    // An event that gave the node an expression text wants its value already now.
    if (const expr::Compiled* e = v->expression())
        return ownExpression(e);
    return holderToValue(v->holder(), n->type);
}

// Runs a registered or event-supplied function. Arguments go in as nodes, not values, and the
// function evaluates those it needs.
Value ParserObject::callValue(const Node* n, expr::Context& ctx)
{
    auto* f = static_cast<IXPRCustomFunction*>(n->ext);
    expr::Context* saved = m_current;
    // Arguments evaluated from inside the function look up current() and so get this context. The
    // guard restores the previous one even if the function throws, which keeps nested calls apart.
    m_current = &ctx;
    struct Restore { expr::Context*& c; expr::Context* s; ~Restore() { c = s; } } restore{m_current, saved};
    IXPRData* result = m_engine->types()->createData(f->resultType());
    struct Rel { IXPRData* d; ~Rel() { d->Release(); } } rel{result};
    if (n->fn == 3) {
        IXPRFunction* fn = query<IXPRFunction>(f, IID_IXPRFunction);
        QVector<NodeObject*> args;
        for (const auto& k : n->kids)
            args.append(wrap(k.get()));
        auto* list = new NodeList(args);
        list->AddRef();
        struct RelAll { IXPRFunction* f; NodeList* l; ~RelAll() { f->Release(); l->Release(); } } all{fn, list};
        fn->evaluate(args.size(), list, result);
    } else if (n->fn == 2) {
        IXPRBinaryOperator* op = query<IXPRBinaryOperator>(f, IID_IXPRBinaryOperator);
        struct R { IXPRBinaryOperator* o; ~R() { o->Release(); } } r{op};
        op->evaluate(face(wrap(n->kids[0].get())), face(wrap(n->kids[1].get())), result);
    } else {
        IXPRUnaryOperator* op = query<IXPRUnaryOperator>(f, IID_IXPRUnaryOperator);
        struct R { IXPRUnaryOperator* o; ~R() { o->Release(); } } r{op};
        op->evaluate(face(wrap(n->kids[0].get())), result);
    }
    Value v = holderToValue(result, n->type);
    // Plain values come back without an object, so the result is attached with a reference of its
    // own; rel drops the original one on return.
    if (!v.data) {
        // The function's own value object travels on, with its class.
        result->AddRef();
        v.data = std::shared_ptr<IXPRData>(result, [](IXPRData* x) { x->Release(); });
    }
    return v;
}

// Sets the default value event for execute(). The AddRef comes first, so setting the same handler
// again is harmless.
void ParserObject::setEventHandler(IUnknown* valueEvent)
{
    if (valueEvent)
        valueEvent->AddRef();
    if (m_valueHandler)
        m_valueHandler->Release();
    m_valueHandler = valueEvent;
}

// Evaluates the parsed tree; without one it raises. If evaluation throws, the previous m_result is
// kept and the caller's pointer stays null.
void ParserObject::execute(IUnknown* valueEvent, int32_t, IXPRData** result)
{
    if (result)
        *result = nullptr;
    if (!m_tree)
        xpr::raiseNotAssigned();
    // An event passed to this call takes precedence over the stored handler.
    IXPRQueryVarValueEvent* ev = query<IXPRQueryVarValueEvent>(valueEvent ? valueEvent : m_valueHandler, IID_IXPRQueryVarValueEvent);
    IXPRQueryVarValueEvent* saved = m_valueEvent;
    m_valueEvent = ev;
    expr::Context ctx;
    ctx.table = m_engine->table();
    ctx.hooks = this;
    expr::Context* savedContext = m_current;
    m_current = &ctx;
    // A value event may itself start another run on this parser. Putting back the saved event and
    // context lets the outer run continue with its own.
    struct Restore {
        ParserObject* p; IXPRQueryVarValueEvent* ev; IXPRQueryVarValueEvent* e; expr::Context* c;
        ~Restore() { p->m_valueEvent = e; p->m_current = c; if (ev) ev->Release(); }
    } restore{this, ev, saved, savedContext};
    IXPRData* d = makeData(expr::evaluate(m_tree->root.get(), ctx));
    if (m_result)
        m_result->Release();
    m_result = d;
    if (result) {
        d->AddRef();
        *result = d;
    }
}

// A variable at the root reports its declared type from the node object, since the tree node holds
// just the base type. 0 means no tree or an undetermined type.
uint8_t ParserObject::resultType()
{
    if (!m_tree)
        return 0;
    Node* root = m_tree->root.get();
    if (root->kind == Node::Var)
        return static_cast<NodeObject*>(root->ext)->dataType();
    return root->type == expr::TNone ? 0 : root->type;
}

IXPRNode* ParserObject::rootNode()
{
    if (!m_tree)
        return nullptr;
    NodeObject* r = wrap(m_tree->root.get());
    r->AddRef();
    return face(r);
}

IXPRData* ParserObject::result()
{
    if (m_result)
        m_result->AddRef();
    return m_result;
}

// Rebuilds the source text with its kind 1 nodes replaced by what the event returns. In "a + bc",
// if bc becomes "x", the pieces "a", " + " and "x" are joined. Positions always refer to the
// original text, so a longer or shorter token doesn't shift those after it.
QString ParserObject::translate(IUnknown* tokenEvent, int32_t)
{
    if (!m_tree)
        return QString();
    QVector<Node*> vars;
    std::function<void(Node*)> collect = [&](Node* n) {
        if (wrap(n)->kind() == 1)
            vars.append(n);
        else
            for (const auto& k : n->kids)
                collect(k.get());
    };
    collect(m_tree->root.get());
    // Tree order need not be text order, and the copying below moves only forwards.
    std::stable_sort(vars.begin(), vars.end(), [](Node* a, Node* b) { return a->pos < b->pos; });
    IXPRTransTokenEvent* ev = query<IXPRTransTokenEvent>(tokenEvent, IID_IXPRTransTokenEvent);
    struct Rel { IXPRTransTokenEvent* e; ~Rel() { if (e) e->Release(); } } rel{ev};
    QString out;
    int at = 0;
    for (Node* n : vars) {
        // A node starting inside text already replaced is skipped, so no part is written twice.
        if (n->pos < at)
            continue;
        out += m_text.mid(at, n->pos - at);
        QString token = m_text.mid(n->pos, n->end - n->pos);
        // The event changes token in place; without an event the original text comes back.
        if (ev)
            ev->transToken(face(wrap(n)), token, nullptr);
        out += token;
        at = n->end;
    }
    out += m_text.mid(at);
    return out;
}

// Visits a parent before its children, from left to right. Mode 1 reports each node, other modes
// only those of kind 1: for "a + 1" with a variable a, mode 1 reports the operator, a and 1, mode
// 0 just a. Unlike translate(), it also descends below kind 1 nodes.
void ParserObject::walk(int32_t mode, IUnknown* visitor, void* context)
{
    if (!m_tree)
        return;
    IXPRVisitNodeEvent* ev = query<IXPRVisitNodeEvent>(visitor, IID_IXPRVisitNodeEvent);
    if (!ev)
        return;
    struct Rel { IXPRVisitNodeEvent* e; ~Rel() { e->Release(); } } rel{ev};
    std::function<void(Node*)> visit = [&](Node* n) {
        NodeObject* o = wrap(n);
        if (mode == 1 || o->kind() == 1)
            ev->visit(face(o), context);
        for (const auto& k : n->kids)
            visit(k.get());
    };
    visit(m_tree->root.get());
}

} // namespace tblengine
