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
    std::call_once(m_once, [&] {
        registered = true;
        m_functionRegistry = functions;
        if (functions) {
            functions->AddRef();
            createReportFunctions(m_functions);
            for (IXPRCustomFunction* f : m_functions)
                functions->add(f);
        }
        m_typeRegistry = types;
        if (types) {
            types->AddRef();
            createRecordFactories(m_factories);
            for (IXPRDataFactory* f : m_factories) {
                if (!types->contains(f->typeCode()))
                    types->add(f);
            }
        }
    });
    return registered;
}

void CLVTLibraryRegistrar::unregisterAll()
{
    if (m_functionRegistry) {
        for (IXPRCustomFunction* f : m_functions)
            m_functionRegistry->remove(f);
        m_functionRegistry->Release();
        m_functionRegistry = nullptr;
    }
    for (IXPRCustomFunction* f : m_functions)
        f->Release();
    m_functions.clear();
    if (m_typeRegistry) {
        for (uint8_t code = 100; code <= 114; ++code) {
            if (m_typeRegistry->contains(code))
                m_typeRegistry->remove(code);
        }
        m_typeRegistry->Release();
        m_typeRegistry = nullptr;
    }
    for (IXPRDataFactory* f : m_factories)
        f->Release();
    m_factories.clear();
}
