// Makes and inspects values with the peer library's own copy of the classes.
#include "XPRDataFactory.h"
#include "XPRException.h"

extern "C" __attribute__((visibility("default"))) IXPRData* xprPeerMakeInteger(int32_t value)
{
    CXPRIntegerData* d = new CXPRIntegerData;
    d->setAsInteger(value);
    d->AddRef();
    return d;
}

extern "C" __attribute__((visibility("default"))) void xprPeerThrow()
{
    throw XPRException(QStringLiteral("peer failure"), 7);
}

extern "C" __attribute__((visibility("default"))) bool xprPeerIsInteger(IXPRData* data)
{
    return dynamic_cast<CXPRIntegerData*>(data) != nullptr;
}
