#include "LVTExtendMatrix.h"

#include "LVTQueryFace.h"

HRESULT CLVTExtendMatrix::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTExtendMatrix2, static_cast<ILVTExtendMatrix2*>(this), out))
        return S_OK;
    return GInterfaceObject::queryInterface(iid, out);
}
