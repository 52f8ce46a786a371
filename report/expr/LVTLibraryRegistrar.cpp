/*
 * Adds the report functions and record factories to an engine's registries and takes them out
 * again, at the latest in the destructor. The references to both registries are kept in between
 * because removal goes through them.
 */
#include "LVTLibraryRegistrar.h"

#include "LVTExpressionEngine.h"
#include "LVTRecordFactories.h"
#include "tblengine/XPREngine.h"

CLVTLibraryRegistrar::~CLVTLibraryRegistrar()
{
    unregisterAll();
}

bool CLVTLibraryRegistrar::registerOnce(IXPRFunctionRegistry* functions, IXPRTypeRegistry* types)
{
    bool registered = false;
    // Once this has run to its end, later calls return false, even after unregisterAll, as a
    // once_flag can't be reset.
    std::call_once(m_once, [&] {
        registered = true;
        m_functionRegistry.reset(functions);
        if (functions) {
            createReportFunctions(m_functions);
            for (const auto& f : qAsConst(m_functions))
                functions->add(f.get());
        }
        m_typeRegistry.reset(types);
        if (types) {
            createRecordFactories(m_factories);
            for (const auto& f : qAsConst(m_factories)) {
                if (!types->contains(f->typeCode()))
                    types->add(f.get());
            }
        }
    });
    return registered;
}

void CLVTLibraryRegistrar::unregisterAll()
{
    // Entries are removed while m_functions still holds them. A second call finds both registry
    // pointers null and has nothing to remove.
    if (m_functionRegistry) {
        for (const auto& f : qAsConst(m_functions))
            m_functionRegistry->remove(f.get());
        m_functionRegistry.reset();
    }
    m_functions.clear();
    if (m_typeRegistry) {
        for (uint8_t code = 100; code <= 114; ++code) {
            if (m_typeRegistry->contains(code))
                m_typeRegistry->remove(code);
        }
        m_typeRegistry.reset();
    }
    m_factories.clear();
}
