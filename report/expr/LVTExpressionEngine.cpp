#include "LVTExpressionEngine.h"

#include <cstdlib>
#include <mutex>

#include "LVTRecordFactories.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"

namespace {

struct Registrations
{
    IXPRFunctionRegistry* functionRegistry = nullptr;
    IXPRTypeRegistry* typeRegistry = nullptr;
    QList<IXPRCustomFunction*> functions;
    QList<IXPRDataFactory*> factories;
};

Registrations& registrations()
{
    static Registrations* r = new Registrations; // outlives every static destructor
    return *r;
}

void registerAll(const XPREngine& engine)
{
    Registrations& r = registrations();
    r.functionRegistry = engine.interfacePtr()->functionRegistry();
    createReportFunctions(r.functions);
    for (IXPRCustomFunction* f : r.functions)
        r.functionRegistry->add(f);

    r.typeRegistry = engine.interfacePtr()->typeRegistry();
    createRecordFactories(r.factories);
    for (IXPRDataFactory* f : r.factories) {
        if (!r.typeRegistry->contains(f->typeCode()))
            r.typeRegistry->add(f);
    }
}

}

XPREngine getExpressionEngine()
{
    XPREngine engine = tbl::getEngine().expressionEngine();
    static std::once_flag once;
    std::call_once(once, [&engine] {
        registerAll(engine);
        // Registered after the engine loader's own statics, so it runs before them.
        std::atexit(unregisterReportLibrary);
    });
    return engine;
}

void unregisterReportLibrary()
{
    Registrations& r = registrations();
    if (r.functionRegistry) {
        for (IXPRCustomFunction* f : r.functions)
            r.functionRegistry->remove(f);
        r.functionRegistry->Release();
        r.functionRegistry = nullptr;
    }
    for (IXPRCustomFunction* f : r.functions)
        f->Release();
    r.functions.clear();
    if (r.typeRegistry) {
        for (uint8_t code = 100; code <= 114; ++code) {
            if (r.typeRegistry->contains(code))
                r.typeRegistry->remove(code);
        }
        r.typeRegistry->Release();
        r.typeRegistry = nullptr;
    }
    for (IXPRDataFactory* f : r.factories)
        f->Release();
    r.factories.clear();
}
