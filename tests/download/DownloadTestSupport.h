#ifndef TESTS_DOWNLOAD_DOWNLOADTESTSUPPORT_H
#define TESTS_DOWNLOAD_DOWNLOADTESTSUPPORT_H

#include "NginxFixture.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

// The binary's one nginx, started on first use; null (with the reason) when it cannot run.
NginxFixture* sharedNginx(QString* reason = nullptr);

#define REQUIRE_NGINX(nginx)                                                         \
    QString nginxReason_;                                                            \
    NginxFixture* nginx = sharedNginx(&nginxReason_);                                \
    if (!nginx)                                                                      \
        GTEST_SKIP() << "nginx is not available (install nginx-light or nginx): "    \
                     << nginxReason_.toStdString()

// Engine timings short enough for tests, restored afterwards.
class FastSettings
{
public:
    FastSettings();
    ~FastSettings();
};

std::wstring wide(const QString& text);
QByteArray readAll(const QString& path);
QByteArray pattern(qint64 size, int seed = 0);
bool writeBytes(const QString& path, const QByteArray& bytes);

#endif

bool ensurePrivateRegistry();
// Runs work with standard error going to a file; answers what was written.
std::string captureStandardError(const std::function<void()>& work);

// The test binary's registry lives in a temporary folder (XDG_CONFIG_HOME), set before main.
void setRegistryDword(bool machine, const std::wstring& key, const std::wstring& name, uint32_t value);
void setRegistryString(bool machine, const std::wstring& key, const std::wstring& name, const std::wstring& value);
void deleteRegistryKey(bool machine, const std::wstring& key);
bool registryKeyExists(bool machine, const std::wstring& key);
