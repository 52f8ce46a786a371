#ifndef TBLENGINE_EXPRENGINE_H
#define TBLENGINE_EXPRENGINE_H

// The expression engine object of a root, or bound to a table: parsers, the
// type registry and the function registry (shared by every engine of a root).

#include <QVector>

#include "GInterfaceObject.h"
#include "tblengine/XPREngine.h"

namespace tblengine {

class Table;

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

class FunctionRegistry final : public GInterfaceObject, public IXPRFunctionRegistry
{
public:
    explicit FunctionRegistry(TypeRegistry* types) : m_types(types) {}
    ~FunctionRegistry() override;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }
    void add(IXPRCustomFunction* function) override;
    void remove(IXPRCustomFunction* function) override;
    // Registered objects of that name (ignoring case) and kind, in registration order.
    QVector<IXPRCustomFunction*> candidates(const QString& name, int kind) const;
private:
    TypeRegistry* m_types;
    QVector<IXPRCustomFunction*> m_functions;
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
