// Registers a COM server library through its exports: DllRegisterServer, or
// with -u DllUnregisterServer; with -user DllInstall for the current user.

#include "com/ComServer.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: regsvr [-u] [-user] LIBRARY\n");
    return 2;
}

}

int main(int argc, char** argv)
{
    bool unregister = false;
    bool perUser = false;
    const char* library = nullptr;
    // Options may stand before or after the library. An unknown option or a second library name
    // ends in the usage text, with exit code 2 instead of the 1 that later failures give.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-u") == 0)
            unregister = true;
        else if (std::strcmp(argv[i], "-user") == 0)
            perUser = true;
        else if (!library && argv[i][0] != '-')
            library = argv[i];
        else
            return usage();
    }
    if (!library)
        return usage();

    // The library records its own path, so it is loaded by its full one.
    const QByteArray path = QFileInfo(QString::fromLocal8Bit(library)).absoluteFilePath().toLocal8Bit();
    // RTLD_NOW resolves the library's functions at once, so an unresolved one is reported here and
    // not in the middle of registration.
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "regsvr: cannot load %s: %s\n", path.constData(), dlerror());
        return 1;
    }
    // -user takes precedence: with both options the entry is still DllInstall, and -u only turns
    // its first argument from 1 to 0.
    const char* entry = perUser ? "DllInstall" : unregister ? "DllUnregisterServer" : "DllRegisterServer";
    // The name chosen here must match the function type used in the cast below, since dlsym gives
    // an untyped pointer.
    void* function = dlsym(handle, entry);
    if (!function) {
        std::fprintf(stderr, "regsvr: %s has no %s\n", path.constData(), entry);
        return 1;
    }
    HRESULT hr;
    if (perUser)
        hr = reinterpret_cast<DllInstallFunction>(function)(unregister ? 0 : 1, u"user");
    else
        hr = reinterpret_cast<DllRegisterServerFunction>(function)();
    // Only failure codes count; a success code other than S_OK still exits with 0.
    if (FAILED(hr)) {
        std::fprintf(stderr, "regsvr: %s of %s failed, HR = %x\n", entry, path.constData(), unsigned(hr));
        return 1;
    }
    std::printf("regsvr: %s of %s succeeded\n", entry, path.constData());
    return 0;
}
