#ifndef TBLENGINE_EXPRENGINE_H
#define TBLENGINE_EXPRENGINE_H

// The expression engine object of a root, or bound to a table: parsers, the
// type registry and the function registry (shared by every engine of a root).

#include <QHash>
#include <QVector>

#include "GInterfaceObject.h"
#include "tblengine/XPREngine.h"

namespace tblengine {

class Table;

namespace expr {

// A function or operator the language knows without registration.
struct BuiltinInfo
{
    const char* name;
    int kind;          // 3 call, 2 binary, 1 prefix
    int priority;
    const char* group;
    uint8_t resultType; // 0 when it follows the arguments
};

// Every built-in function (aliases included) and operator.
const QVector<BuiltinInfo>& builtinCatalogue();

} // namespace expr

class TypeRegistry final : public GInterfaceObject, public IXPRTypeRegistry
{
public:
    TypeRegistry();
    ~TypeRegistry() override;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }
    void add(IXPRDataFactory* factory) override;
    void remove(uint8_t type) override;
    bool contains(uint8_t type) override;
    int32_t conversionLevel(uint8_t from, uint8_t to) override;
    bool nullRule() override { return true; }
    IXPRData* createData(uint8_t type) override;
private:
    IXPRDataFactory* m_factories[256] = {};
};

// Registered objects in registration order; the built-ins beside them cannot be removed.
class FunctionRegistry final : public GInterfaceObject, public IXPRFunctionRegistry
{
public:
    explicit FunctionRegistry(TypeRegistry* types);
    ~FunctionRegistry() override;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }
    void add(IXPRCustomFunction* function) override;
    void remove(IXPRCustomFunction* function) override;
    // Registered objects of that name (ignoring case) and kind, in registration order.
    QVector<IXPRCustomFunction*> candidates(const QString& name, int kind) const;
    const QVector<IXPRCustomFunction*>& registered() const { return m_functions; }
    // The built-in object of that name (ignoring case) and kind; null when none.
    IXPRCustomFunction* builtin(const QString& name, int kind) const;
private:
    TypeRegistry* m_types;
    QVector<IXPRCustomFunction*> m_functions;
    QHash<QString, IXPRCustomFunction*> m_builtins; // by kind and lower-case name
};

class ExprEngine final : public GInterfaceObject, public IXPREngine
{
public:
    ExprEngine();
    // Bound to a table, sharing the registries of root.
    ExprEngine(ExprEngine* root, Table* table);
    ~ExprEngine() override;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }
    IXPRParser* createParser() override;
    IXPRTypeRegistry* typeRegistry() override;
    IXPRFunctionRegistry* functionRegistry() override;
    XPRTextBudget* exchangeTextBudget(XPRTextBudget* budget) override;

    TypeRegistry* types() const { return m_types; }
    FunctionRegistry* functions() const { return m_functions; }
    Table* table() const { return m_table; }
private:
    TypeRegistry* m_types;
    FunctionRegistry* m_functions;
    Table* m_table = nullptr;
};

} // namespace tblengine

#endif
