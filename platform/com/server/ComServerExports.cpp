// The five exports of a COM server library, serving the classes it lists in
// comserver::moduleClasses. Compiled into each server library.

#include "com/ComServer.h"

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    return comserver::classObject(comserver::moduleClasses, comserver::moduleClassCount, clsid, iid, out);
}

HRESULT DllCanUnloadNow()
{
    return comserver::canUnloadNow();
}

HRESULT DllRegisterServer()
{
    return comserver::registerClasses(comserver::moduleClasses, comserver::moduleClassCount, false);
}

HRESULT DllUnregisterServer()
{
    return comserver::unregisterClasses(comserver::moduleClasses, comserver::moduleClassCount, false);
}

HRESULT DllInstall(BOOL install, LPCOLESTR command)
{
    return comserver::installClasses(comserver::moduleClasses, comserver::moduleClassCount, install, command);
}
