// Test helper: logs like the program through the usage-log server, whose spool lies on
// a file system of its own of KB kilobytes with about FREE bytes left, and ends at once.
//   usage_fullspool KB FREE COUNT
// The file system is mounted over $XDG_DATA_HOME in a mount namespace of this process
// (a user namespace of its own makes that possible without root), so it goes when the
// process ends. Prints "answered N" (the actions answered S_OK), then the spool.
// Exits 77 when no file system can be made here.

#include "ITLMClient.h"
#include "com/ComRuntime.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

bool writeFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return ok;
}

// A mount namespace of its own; without root, inside a user namespace mapping this user to root.
bool ownMountNamespace()
{
    if (::geteuid() == 0)
        return ::unshare(CLONE_NEWNS) == 0;
    const std::string uid = std::to_string(::geteuid());
    const std::string gid = std::to_string(::getegid());
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && writeFile("/proc/self/setgroups", "deny")
        && writeFile("/proc/self/uid_map", "0 " + uid + " 1") && writeFile("/proc/self/gid_map", "0 " + gid + " 1");
}

long long available(const char* folder)
{
    struct statvfs s;
    return ::statvfs(folder, &s) == 0 ? (long long)s.f_bavail * (long long)s.f_frsize : -1;
}

// Takes the space of the file system but about the bytes given.
bool fill(const std::string& folder, long long leave)
{
    const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
    if (fd < 0)
        return false;
    const std::string block(4096, 'x');
    while (available(folder.c_str()) > leave + 4096 && ::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
    return available(folder.c_str()) <= leave + 4096;
}

std::string readAll(const std::string& path)
{
    std::string text;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

}

int main(int argc, char** argv)
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (argc != 4 || !data)
        return 2;
    const long kilobytes = std::strtol(argv[1], nullptr, 10);
    const long long leave = std::strtoll(argv[2], nullptr, 10);
    const long count = std::strtol(argv[3], nullptr, 10);
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    if (!ownMountNamespace() || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount("tmpfs", data, "tmpfs", 0, options.c_str()) != 0) {
        std::fprintf(stderr, "no file system of its own: %s\n", std::strerror(errno));
        return 77;
    }
    if (!fill(data, leave))
        return 3;

    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CLSID clientClass = CLSID_NULL;
    CLSID recordClass = CLSID_NULL;
    CLSIDFromProgID(ProgID_TLMClient, &clientClass);
    CLSIDFromProgID(ProgID_TlmLogBase, &recordClass);
    ITLMClient* client = nullptr;
    ITlmLogBase* record = nullptr;
    if (FAILED(CoCreateInstance(clientClass, nullptr, CLSCTX_ALL, IID_ITLMClient, reinterpret_cast<void**>(&client)))
        || FAILED(CoCreateInstance(recordClass, nullptr, CLSCTX_ALL, IID_ITlmLogBase, reinterpret_cast<void**>(&record))))
        return 4;
    record->InitLog(ScopedBstr(u"Ferrotab"), ScopedBstr(u"1.0.0.488"));
    client->Log(record);
    long answered = 0;
    for (long i = 0; i < count; ++i) {
        // A text of some length, so that a batch needs more room than is left.
        record->LogAction(ScopedBstr(u"TWAddRow"), ScopedBstr(std::to_string(i) + ":" + std::string(100, 'x')));
        answered += client->Log(record) == S_OK;
    }
    // The program ends right away, long before a tick.
    record->Release();
    client->Release();
    CoUninitialize();
    std::printf("answered %ld\n%s", answered, readAll(std::string(data) + "/GTracewell/spool.jsonl").c_str());
    return 0;
}
