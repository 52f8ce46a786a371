// Test helper: calls the usage service COUNT times, as fast as it can.
//   tracewell_writer COUNT

#include "ITracewellService.h"
#include "com/ComRuntime.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const long count = std::strtol(argv[1], nullptr, 10);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    void* object = nullptr;
    if (FAILED(CoCreateInstance(CLSID_GTracewell, nullptr, CLSCTX_LOCAL_SERVER, IID_ITracewellService, &object)))
        return 1;
    auto* service = static_cast<ITracewellService*>(object);
    BSTR name = utf8ToBstr("TWAddRow");
    int failures = 0;
    for (long i = 0; i < count; ++i) {
        // A long text makes torn lines likely if appends were not whole.
        BSTR data = utf8ToBstr(std::to_string(i) + ":" + std::string(300, 'x'));
        failures += FAILED(service->PostAction(7, name, data));
        SysFreeString(data);
    }
    SysFreeString(name);
    service->Release();
    CoUninitialize();
    return failures ? 1 : 0;
}
