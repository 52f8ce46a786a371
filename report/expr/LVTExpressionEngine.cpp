#include "LVTExpressionEngine.h"

#include <cstdlib>
#include <new>

#include "LVTLibraryRegistrar.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"

namespace {

CLVTLibraryRegistrar& registrar()
{
    // Never destroyed, so it outlives every static destructor; it lives in the
    // library's own storage, not on the heap, so unloading the library leaves
    // nothing allocated that no one can reach.
    alignas(CLVTLibraryRegistrar) static unsigned char storage[sizeof(CLVTLibraryRegistrar)];
    static CLVTLibraryRegistrar* r = new (storage) CLVTLibraryRegistrar;
    return *r;
}

}

XPREngine getExpressionEngine()
{
    XPREngine engine = tbl::getEngine().expressionEngine();
    IXPREngine* face = engine.interfacePtr();
    const auto functions = LVTComPtr<IXPRFunctionRegistry>::adopt(face->functionRegistry());
    const auto types = LVTComPtr<IXPRTypeRegistry>::adopt(face->typeRegistry());
    // Registered after the engine loader's own statics, so it runs before them.
    if (registrar().registerOnce(functions.get(), types.get()))
        std::atexit(unregisterReportLibrary);
    return engine;
}

void unregisterReportLibrary()
{
    registrar().unregisterAll();
}
