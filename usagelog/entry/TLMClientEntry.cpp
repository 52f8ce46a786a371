// The classes of the usage-log server's library. "CompReg" is listed in the
// registry only; it has no objects.

#include "CTLMClient.h"
#include "CTlmLogBase.h"
#include "com/ComServer.h"

namespace {
constexpr const char16_t* typeLib = u"{64FF58CF-8C81-41B6-96DC-199719FA97C5}";
}

const comserver::ClassInfo comserver::moduleClasses[] = {
    {CLSID_TLMClient, CTLMClient::create, u"TLMClient Class", ProgID_TLMClient, ProgID_TLMClientCurrent, u"Both",
     typeLib, u"1.0", false},
    {CLSID_TlmLogBase, CTlmLogBase::create, u"TlmLogBase Class", ProgID_TlmLogBase, ProgID_TlmLogBaseCurrent, u"Both",
     typeLib, u"1.0", false},
    {CLSID_CompReg, nullptr, u"CompReg Class", nullptr, nullptr, u"Apartment", typeLib, u"1.0", false},
};
const int comserver::moduleClassCount = 3;
