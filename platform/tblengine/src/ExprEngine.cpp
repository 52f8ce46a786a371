/*
 * Implements the reference-counted objects through which clients reach the expression language. A
 * root engine creates a type registry and a function registry; engines bound to a table share both
 * and add only the table. EngineRoot makes its engine on first request, and Table derives a new
 * bound engine from its model's on each call. Interface getters on the engines return a reference
 * the caller must release, while builtin and candidates return borrowed pointers.
 */
#include "ExprEngine.h"

#include "EngineRoot.h"
#include "Errors.h"
#include "ExprParserObject.h"
#include "ExprTree.h"
#include "Model.h"
#include "Table.h"
#include "XPRDataFactory.h"
#include "XPRException.h"

namespace tblengine {

namespace {

// Maps codes 30 to 38 to their base type by position and leaves other codes as they are: 35 picks
// bases[5], which is 17, and 12 stays 12.
uint8_t baseOfReference(uint8_t t)
{
    static const uint8_t bases[] = {10, 11, 12, 13, 14, 17, 18, 19, 70};
    return t >= 30 && t <= 38 ? bases[t - 30] : t;
}

// The kind leads the key, so one name can exist as several kinds: "-" as binary is "2-" and as
// prefix "1-".
QString builtinKey(const QString& name, int kind) { return QString::number(kind) + name.toLower(); }

// Describes a built-in to clients; its calls are checked and evaluated by the
// engine itself.
class BuiltinFunction final : public GInterfaceObject, public IXPRCustomFunction
{
public:
    BuiltinFunction(const expr::BuiltinInfo& info, TypeRegistry* types) : m_info(info), m_types(types)
    {
        // Each built-in holds its own reference, so the type registry lives at least as long as
        // any of them.
        m_types->AddRef();
    }
    ~BuiltinFunction() override { m_types->Release(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (out && IsEqualGUID(iid, IID_IXPRCustomFunction)) {
            *out = static_cast<IXPRCustomFunction*>(this);
            addRef();
            return S_OK;
        }
        return GInterfaceObject::queryInterface(iid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }

    QString name() override { return QString::fromLatin1(m_info.name); }
    QString auxText() override { return QString(); }
    QString group() override { return QString::fromLatin1(m_info.group); }
    QString helpText() override { return QString(); }
    int32_t kind() override { return m_info.kind; }
    uint8_t priority() override { return uint8_t(m_info.priority); }
    uint8_t resultType() override { return m_info.resultType; }
    bool auxFlag() override { return false; }
    IXPRTypeRegistry* typeRegistry() override
    {
        m_types->AddRef();
        return m_types;
    }
    // Ignored on purpose of the class's design: a built-in stays with the registry it was
    // constructed with.
    void setTypeRegistry(IXPRTypeRegistry*) override {}

private:
    expr::BuiltinInfo m_info;
    TypeRegistry* m_types;
};

} // namespace

// ---------------------------------------------------------------- types

TypeRegistry::TypeRegistry()
{
    // Has to run first, since the loop below looks up the registered classes. The counter is an
    // int because a uint8_t would wrap after 255 and never reach 256.
    registerDataFactoryClasses();
    for (int t = 1; t < 256; ++t)
        if (IXPRDataFactoryClass* c = dataFactoryClass(uint8_t(t))) {
            CXPRCustomDataFactory* f = c->createFactory();
            f->AddRef();
            m_factories[t] = f;
        }
}

TypeRegistry::~TypeRegistry()
{
    for (IXPRDataFactory* f : m_factories)
        if (f)
            f->Release();
}

HRESULT TypeRegistry::QueryInterface(REFIID iid, void** out)
{
    if (out && IsEqualGUID(iid, IID_IXPRTypeRegistry)) {
        *out = static_cast<IXPRTypeRegistry*>(this);
        addRef();
        return S_OK;
    }
    return GInterfaceObject::queryInterface(iid, out);
}

// Takes a reference on the factory, released by remove or the destructor. A null factory raises,
// and so does a code that contains reports as taken, which includes 0 and 30 to 38.
void TypeRegistry::add(IXPRDataFactory* factory)
{
    if (!factory)
        xpr::raiseInvalidType();
    const uint8_t t = factory->typeCode();
    if (contains(t))
        throw XPRException(msg("Type %1 is already registered", QString::number(t)), -1);
    factory->AddRef();
    m_factories[t] = factory;
}

// Does nothing for an empty slot.
void TypeRegistry::remove(uint8_t type)
{
    if (m_factories[type]) {
        m_factories[type]->Release();
        m_factories[type] = nullptr;
    }
}

bool TypeRegistry::contains(uint8_t type)
{
    return type == 0 || (type >= 30 && type <= 38) || m_factories[type] != nullptr;
}

// Returns 1 for equal types, 2 for an unspecified type or a null of matching shape, and otherwise
// whatever the target's factory answers; 0 when the target has no factory. References are reduced
// first, so 31 to 11 compares 11 with 11 and gives 1.
int32_t TypeRegistry::conversionLevel(uint8_t from, uint8_t to)
{
    from = baseOfReference(from);
    to = baseOfReference(to);
    if (from == to)
        return 1;
    if (from == 0 || to == 0)
        return 2;
    if (from == expr::TNull && !expr::isListType(to))
        return 2;
    if (from == expr::TNullList && expr::isListType(to))
        return 2;
    IXPRDataFactory* f = m_factories[to];
    return f ? f->matchType(from) : 0;
}

IXPRData* TypeRegistry::createData(uint8_t type)
{
    // A type without a factory falls back to null data; it raises only when the null factory is
    // gone too.
    IXPRDataFactory* f = m_factories[baseOfReference(type)];
    if (!f)
        f = m_factories[expr::TNull];
    if (!f)
        xpr::raiseInvalidType();
    return f->createData();
}

// ---------------------------------------------------------------- functions

FunctionRegistry::FunctionRegistry(TypeRegistry* types) : m_types(types)
{
    // m_types is kept here as a plain pointer; the references come from the engine and from each
    // built-in made in this loop.
    for (const expr::BuiltinInfo& b : expr::builtinCatalogue()) {
        auto* f = new BuiltinFunction(b, types);
        f->AddRef();
        m_builtins.insert(builtinKey(QString::fromLatin1(b.name), b.kind), f);
    }
}

FunctionRegistry::~FunctionRegistry()
{
    for (IXPRCustomFunction* f : m_functions)
        f->Release();
    for (IXPRCustomFunction* f : qAsConst(m_builtins))
        f->Release();
}

// The pointer is borrowed: no reference is added for the caller.
IXPRCustomFunction* FunctionRegistry::builtin(const QString& name, int kind) const
{
    return m_builtins.value(builtinKey(name, kind));
}

HRESULT FunctionRegistry::QueryInterface(REFIID iid, void** out)
{
    if (out && IsEqualGUID(iid, IID_IXPRFunctionRegistry)) {
        *out = static_cast<IXPRFunctionRegistry*>(this);
        addRef();
        return S_OK;
    }
    return GInterfaceObject::queryInterface(iid, out);
}

void FunctionRegistry::add(IXPRCustomFunction* function)
{
    // Nulls, objects already registered and built-ins are silently ignored, so each entry of
    // m_functions stands for exactly one reference.
    if (!function || m_functions.contains(function) || dynamic_cast<BuiltinFunction*>(function))
        return;
    function->AddRef();
    function->setTypeRegistry(m_types);
    m_functions.append(function);
}

void FunctionRegistry::remove(IXPRCustomFunction* function)
{
    // removeOne fails for an object that was not registered, which keeps Release paired with the
    // AddRef in add.
    if (m_functions.removeOne(function))
        function->Release();
}

QVector<IXPRCustomFunction*> FunctionRegistry::candidates(const QString& name, int kind) const
{
    // Several objects may share a name and kind, so all matches are returned, without added
    // references.
    QVector<IXPRCustomFunction*> out;
    for (IXPRCustomFunction* f : m_functions)
        if (f->kind() == kind && f->name().compare(name, Qt::CaseInsensitive) == 0)
            out.append(f);
    return out;
}

// ---------------------------------------------------------------- engine

ExprEngine::ExprEngine() : m_types(new TypeRegistry), m_functions(nullptr)
{
    m_types->AddRef();
    m_functions = new FunctionRegistry(m_types);
    m_functions->AddRef();
}

// The reference on the table keeps it alive as long as the bound engine exists; table may be null.
ExprEngine::ExprEngine(ExprEngine* root, Table* table)
    : m_types(root->m_types), m_functions(root->m_functions), m_table(table)
{
    m_types->AddRef();
    m_functions->AddRef();
    if (m_table)
        m_table->AddRef();
}

ExprEngine::~ExprEngine()
{
    // Functions go before types, because the function registry points to the type registry without
    // holding a reference of its own.
    m_functions->Release();
    m_types->Release();
    if (m_table)
        m_table->Release();
}

HRESULT ExprEngine::QueryInterface(REFIID iid, void** out)
{
    if (out && IsEqualGUID(iid, IID_IXPREngine)) {
        *out = static_cast<IXPREngine*>(this);
        addRef();
        return S_OK;
    }
    return GInterfaceObject::queryInterface(iid, out);
}

IXPRParser* ExprEngine::createParser()
{
    ParserObject* p = new ParserObject(this);
    p->AddRef();
    return p;
}

IXPRTypeRegistry* ExprEngine::typeRegistry()
{
    m_types->AddRef();
    return m_types;
}

IXPRFunctionRegistry* ExprEngine::functionRegistry()
{
    m_functions->AddRef();
    return m_functions;
}

XPRTextBudget* ExprEngine::exchangeTextBudget(XPRTextBudget* budget)
{
    return expr::exchangeTextBudget(budget);
}

// Roots own one engine; tables hand out engines bound to themselves.
IXPREngine* EngineRoot::expressionEngine()
{
    // The first call takes two references: one for m_engine, given back in the destructor, and one
    // for the caller. Later calls add only the caller's.
    if (!m_engine) {
        m_engine = new ExprEngine;
        m_engine->AddRef();
    }
    m_engine->AddRef();
    return m_engine;
}

EngineRoot::~EngineRoot()
{
    // Gives up only the root's reference; an engine a client still holds lives on.
    if (m_engine)
        m_engine->Release();
}

IXPREngine* Table::expressionEngine()
{
    // Without a model there are no registries to share, so this fails before anything is created.
    if (!m_model)
        fail(msg("Table [%1] belongs to no model", name()));
    IXPREngine* rootEngine = m_model->expressionEngine();
    // The cast relies on the model's engine being the ExprEngine that EngineRoot::expressionEngine
    // creates.
    auto* root = static_cast<ExprEngine*>(rootEngine);
    auto* bound = new ExprEngine(root, this);
    bound->AddRef();
    // The model's engine was needed only to reach its registries; bound has taken its own
    // references by now, so this one can go.
    rootEngine->Release();
    return bound;
}

} // namespace tblengine
