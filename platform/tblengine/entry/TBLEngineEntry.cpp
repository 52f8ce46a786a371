// The library's only exported symbol.

#include <QByteArray>
#include <QByteArrayList>
#include <QtGlobal>

#include "EngineRoot.h"

extern "C" __attribute__((visibility("default"))) HRESULT _GetTBLEngine(ITBLEngineRoot** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    try {
        // Both sides share QString and QVariant objects: a Qt of another minor
        // version could lay them out differently. Patch releases keep the layout.
        const QByteArrayList runtime = QByteArray(qVersion()).split('.');
        if (runtime.size() < 2 || runtime.at(0).toInt() != QT_VERSION_MAJOR
            || runtime.at(1).toInt() != QT_VERSION_MINOR)
            return E_FAIL;
        *out = tblengine::EngineRoot::create();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
