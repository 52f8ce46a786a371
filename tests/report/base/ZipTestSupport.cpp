/*
 * Gives the archive tests a shell runner and helpers that carry a CTBXZipFile to and from plain
 * bytes through a QBuffer.
 */
#include "ZipTestSupport.h"

#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>

#include "TBXException.h"

bool toolsPresent()
{
    return !QStandardPaths::findExecutable("zip").isEmpty() && !QStandardPaths::findExecutable("unzip").isEmpty();
}

ToolResult runTool(const QString& folder, const QString& commandLine)
{
    ToolResult r;
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("sh", {"-c", commandLine});
    // A command still running after 30 seconds, or one that never starts, leaves exitCode at -1
    // and out empty.
    if (!p.waitForFinished(30000))
        return r;
    r.exitCode = p.exitCode();
    r.out = p.readAll();
    return r;
}

QString zipErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const TBXException& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

CTBXZipFile* loadArchive(const QByteArray& bytes, const QString& password)
{
    auto* zip = new CTBXZipFile;
    // This count is the one handed to the caller; when loading throws, the catch below gives it
    // back before passing the error on.
    zip->AddRef();
    zip->setPassword(password);
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    try {
        zip->loadFromStream(&buffer);
    } catch (...) {
        zip->Release();
        throw;
    }
    return zip;
}

QByteArray saveArchive(CTBXZipFile* zip)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    zip->saveToStream(&buffer);
    return bytes;
}
