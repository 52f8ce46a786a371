#include "LVTParserContext.h"

#include "LVTQueryFace.h"

HRESULT CLVTParserContext::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTParserContext, static_cast<ILVTParserContext*>(this), out))
        return S_OK;
    return GInterfaceObject::queryInterface(iid, out);
}
