/*
 * Answers interface requests for a variable and derives its data type code from its expression
 * value type.
 */
#include "LVTVar.h"

#include "LVTDataTypes.h"
#include "LVTQueryFace.h"

HRESULT CLVTVar::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTVar, static_cast<ILVTVar*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

int32_t CLVTVar::dataType()
{
    return xprTypeToDataType(valueType());
}
