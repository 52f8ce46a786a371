// The classes of the usage service's library.

#include "CTracewellService.h"
#include "com/ComServer.h"

const comserver::ClassInfo comserver::moduleClasses[] = {
    {CLSID_GTracewell, CTracewellService::create, u"GTracewell Service", nullptr, nullptr, nullptr, nullptr, nullptr,
     true},
};
const int comserver::moduleClassCount = 1;
