/*
 * Gives download tests their shared ground: one nginx for the whole process, shortened engine
 * waits, byte patterns and file helpers, a capture of standard error, and a registry kept in a
 * temporary folder. The registry folder is chosen through an environment variable, which has to be
 * set before the registry is first read; a namespace-level constant sees to that during static
 * initialisation.
 */
#include "DownloadTestSupport.h"

#include "DownloadSettings.h"
#include "TestWait.h"

#include <QFile>
#include <QTemporaryDir>

#include <win/WinRegistry.h>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

NginxFixture* sharedNginx(QString* reason)
{
    // The outcome of the first call is kept for the process: after a failed start, later calls
    // return null with the same stored reason instead of trying again.
    static std::unique_ptr<NginxFixture> nginx;
    static bool tried = false;
    static QString error;
    if (!tried) {
        tried = true;
        nginx.reset(new NginxFixture);
        if (!nginx->start()) {
            error = nginx->error();
            nginx.reset();
        }
    }
    if (reason)
        *reason = error;
    return nginx.get();
}

FastSettings::FastSettings()
{
    DownloadSettings& s = DownloadSettings::instance();
    s.notifyIntervalMs = 100;
    s.firstAttemptWaitMs = 0;
    s.retryWaitMs = 50;
    // Only the waits between attempts are shortened: a receive or a connect ends by
    // what the peer does, and a starved machine must not end one for it.
    s.receiveTimeoutMs = testwait::deadlineMs();
    s.connectTimeoutMs = testwait::deadlineMs();
}

FastSettings::~FastSettings()
{
    DownloadSettings::instance().reset();
}

std::wstring wide(const QString& text)
{
    return text.toStdWString();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray pattern(qint64 size, int seed)
{
    // A xorshift generator: the same size and seed give the same bytes, so a test can rebuild the
    // expected content. The size has to fit an int.
    QByteArray bytes(int(size), Qt::Uninitialized);
    uint32_t x = 2463534242u + uint32_t(seed);
    for (int i = 0; i < bytes.size(); ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x);
    }
    return bytes;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

namespace {

HKEY hive(bool machine)
{
    return machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// Points the registry at a folder of this process before anything reads it.
struct PrivateRegistry
{
    QTemporaryDir dir;
    PrivateRegistry() { qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit()); }
};

const bool registryReady = ensurePrivateRegistry();

}

bool ensurePrivateRegistry()
{
    // Built on the first call, whoever makes it, so the variable is set once; the folder is
    // removed at process exit.
    static PrivateRegistry registry;
    return registry.dir.isValid();
}

std::string captureStandardError(const std::function<void()>& work)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/stderr";
    // Text still buffered from before must reach the old target, not the capture file. Descriptor
    // 2 belongs to the process, so output of other threads is captured too.
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int file = ::open(path.toLocal8Bit().constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ::dup2(file, 2);
    ::close(file);
    work();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    return readAll(path).toStdString();
}

void setRegistryDword(bool machine, const std::wstring& key, const std::wstring& name, uint32_t value)
{
    RegSetKeyValueW(hive(machine), key.c_str(), name.c_str(), REG_DWORD, &value, sizeof value);
}

void setRegistryString(bool machine, const std::wstring& key, const std::wstring& name, const std::wstring& value)
{
    // The size is in bytes and counts the terminating null: with a four-byte wchar_t, "ab" gives
    // (2 + 1) * 4 = 12.
    RegSetKeyValueW(hive(machine), key.c_str(), name.c_str(), REG_SZ, value.c_str(),
                    DWORD((value.size() + 1) * sizeof(wchar_t)));
}

void deleteRegistryKey(bool machine, const std::wstring& key)
{
    RegDeleteTreeW(hive(machine), key.c_str());
    RegDeleteKeyW(hive(machine), key.c_str());
}

bool registryKeyExists(bool machine, const std::wstring& key)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(hive(machine), key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}
