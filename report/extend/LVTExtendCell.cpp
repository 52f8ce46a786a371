#include "LVTExtendCell.h"

#include "LVTQueryFace.h"

HRESULT CLVTExtendCell::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTExtendCell2, static_cast<ILVTExtendCell2*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}
