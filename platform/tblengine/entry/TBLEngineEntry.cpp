// The library's only exported symbol.

#include <QtGlobal>

#include "EngineRoot.h"

extern "C" __attribute__((visibility("default"))) HRESULT _GetTBLEngine(ITBLEngineRoot** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    try {
        // Both sides share QString and QVariant objects: a different Qt would corrupt them.
        if (qstrcmp(qVersion(), QT_VERSION_STR) != 0)
            return E_FAIL;
        *out = tblengine::EngineRoot::create();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
