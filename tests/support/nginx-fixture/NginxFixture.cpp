/*
 * Runs an nginx for a test by calling a bash script with "start" or "stop" and a temporary folder.
 * start() makes the folder and reads the port from the script's output; the paths and URLs are
 * built from these two. A port other than 0 marks a running server, which is what stop() checks.
 */
#include "NginxFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

NginxFixture::NginxFixture() = default;

NginxFixture::~NginxFixture()
{
    // Runs before m_dir is destroyed, so the script still finds the folder it has to stop.
    stop();
}

QString NginxFixture::scriptPath()
{
    return QStringLiteral(NGINX_FIXTURE_SCRIPT);
}

bool NginxFixture::start()
{
    m_dir.reset(new QTemporaryDir);
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QProcess process;
    process.start(QStringLiteral("bash"), {scriptPath(), QStringLiteral("start"), m_dir->path()});
    process.waitForFinished(30000);
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        // The script's own code for an nginx not installed.
        m_missing = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 2;
        return false;
    }
    // The output has to be the port number alone: with other text toInt() gives 0 and the start
    // counts as failed.
    m_port = out.toInt();
    return m_port > 0;
}

void NginxFixture::stop()
{
    if (!m_dir || m_port == 0)
        return;
    QProcess::execute(QStringLiteral("bash"), {scriptPath(), QStringLiteral("stop"), m_dir->path()});
    // The folder is kept, so the access log can still be read after the stop.
    m_port = 0;
}

QString NginxFixture::folder() const
{
    return m_dir ? m_dir->path() : QString();
}

QString NginxFixture::root() const
{
    return folder() + QStringLiteral("/www");
}

QString NginxFixture::accessLog() const
{
    return folder() + QStringLiteral("/access.log");
}

QString NginxFixture::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

bool NginxFixture::writeFile(const QString& path, const QByteArray& bytes) const
{
    const QString full = root() + QLatin1Char('/') + path;
    // WriteOnly creates the file but not its folders. A file already there is replaced.
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
