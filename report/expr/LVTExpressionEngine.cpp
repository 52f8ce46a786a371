#include "LVTExpressionEngine.h"

#include <cstdlib>

#include "LVTLibraryRegistrar.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"

namespace {

CLVTLibraryRegistrar& registrar()
{
    static auto* r = new CLVTLibraryRegistrar; // outlives every static destructor
    return *r;
}

}

XPREngine getExpressionEngine()
{
    XPREngine engine = tbl::getEngine().expressionEngine();
    IXPREngine* face = engine.interfacePtr();
    IXPRFunctionRegistry* functions = face->functionRegistry();
    IXPRTypeRegistry* types = face->typeRegistry();
    // Registered after the engine loader's own statics, so it runs before them.
    if (registrar().registerOnce(functions, types))
        std::atexit(unregisterReportLibrary);
    functions->Release();
    types->Release();
    return engine;
}

void unregisterReportLibrary()
{
    registrar().unregisterAll();
}
