#include "DownloadTestSupport.h"

#include "DownloadSettings.h"

#include <QFile>

#include <memory>

NginxFixture* sharedNginx(QString* reason)
{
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
    s.receiveTimeoutMs = 5000;
    s.connectTimeoutMs = 5000;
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
