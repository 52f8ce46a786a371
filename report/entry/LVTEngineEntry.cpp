// The library's only exported symbol.

#include <QByteArray>
#include <QByteArrayList>
#include <QtGlobal>

#include "lvtengine/LVTComPtr.h"
#include "LVTEngineSvr.h"

extern "C" __attribute__((visibility("default"))) HRESULT _GetLVTEngine(ILVTEngine** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    try {
        // Both sides share Qt objects; another minor version could lay them out differently.
        const QByteArrayList runtime = QByteArray(qVersion()).split('.');
        if (runtime.size() < 2 || runtime.at(0).toInt() != QT_VERSION_MAJOR
            || runtime.at(1).toInt() != QT_VERSION_MINOR)
            return E_FAIL;
        *out = lvtShared(LVTEngineSvr::instance());
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
