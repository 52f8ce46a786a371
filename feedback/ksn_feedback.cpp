// Reports one event of an installation to the usage service:
//   ksn_feedback -i|other  _  name  _  version
// registers the name and version, prints the identifier the service gives and
// reports state 0 ("-i", exactly) or 1 for it.

#include "ITracewellService.h"
#include "com/ComRuntime.h"

#include <QString>
#include <QTextCodec>

#include <clocale>
#include <cstdio>
#include <cstring>

namespace {

// A COM string of a command-line argument, decoded with the locale's code page.
BSTR argumentText(const char* argument)
{
    const QString text = QTextCodec::codecForLocale()->toUnicode(argument);
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), unsigned(text.size()));
}

int report(ITracewellService* service, const char* name, const char* version, LONG state)
{
    BSTR appName = argumentText(name);
    BSTR appVersion = argumentText(version);
    LONG id = 0;
    HRESULT hr = service->Register(appName, appVersion, &id);
    SysFreeString(appName);
    SysFreeString(appVersion);
    if (FAILED(hr)) {
        std::printf("Failed to register with GTracewell. HR = %x\n", unsigned(hr));
        return 1;
    }
    std::printf("AppId=%ld\n", long(id));
    hr = service->ReportState(id, state);
    if (FAILED(hr)) {
        std::printf("Failed to report state. HR = %x\n", unsigned(hr));
        return 1;
    }
    return 0;
}

}

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::printf("Failed to feedback product. too few arguments.");
        return 1;
    }
    std::setlocale(LC_ALL, "");
    const LONG state = std::strcmp(argv[1], "-i") == 0 ? 0 : 1;

    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        std::printf("Unable to initialize COM\n");
        return 1;
    }
    void* object = nullptr;
    const HRESULT hr = CoCreateInstance(CLSID_GTracewell, nullptr, CLSCTX_LOCAL_SERVER, IID_ITracewellService, &object);
    if (FAILED(hr)) {
        std::printf("Failed to create server instance GTracewell. HR = %x\n", unsigned(hr));
        CoUninitialize();
        return 1;
    }
    std::printf("Create Service COM succeed.\n");
    auto* service = static_cast<ITracewellService*>(object);
    const int code = report(service, argv[3], argv[5], state);
    service->Release();
    CoUninitialize();
    return code;
}
