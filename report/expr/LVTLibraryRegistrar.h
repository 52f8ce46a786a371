#ifndef LVT_LVTLIBRARYREGISTRAR_H
#define LVT_LVTLIBRARYREGISTRAR_H

#include <QList>
#include <mutex>

#include "lvtengine/LVTComPtr.h"

struct IXPRCustomFunction;
struct IXPRDataFactory;
struct IXPRFunctionRegistry;
struct IXPRTypeRegistry;

// Puts the report function library and the record value factories into an
// engine's registries and takes them out again. Only the first registration
// of an object does anything; a factory whose type the registry knows
// already is left out.
class CLVTLibraryRegistrar
{
public:
    CLVTLibraryRegistrar() = default;
    ~CLVTLibraryRegistrar();

    // Holds a reference to each registry; true when this call registered.
    bool registerOnce(IXPRFunctionRegistry* functions, IXPRTypeRegistry* types);
    // Removes what was registered and lets the objects go.
    void unregisterAll();

private:
    Q_DISABLE_COPY(CLVTLibraryRegistrar)

    std::once_flag m_once;
    LVTComPtr<IXPRFunctionRegistry> m_functionRegistry;
    LVTComPtr<IXPRTypeRegistry> m_typeRegistry;
    QList<LVTComPtr<IXPRCustomFunction>> m_functions;
    QList<LVTComPtr<IXPRDataFactory>> m_factories;
};

#endif
