/*
 * Gives a benchmark its own temporary program and documents folders, fills them with built or
 * copied tables, and makes the project on demand. The constructor points the application's folder
 * settings at the temporary folders, so it must run before code that looks those folders up.
 * Tables go in through buildTable or copyContent, and project() then ties the project and the
 * recording form to each other.
 */
#include "BenchProject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

#include "STKTCAppFolders.h"
#include "STKTCProject.h"

void BenchProject::prepareEnvironment()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TBLEngine", TBLENGINE_LIBRARY);
}

BenchProject::BenchProject()
{
    STKTCAppFolders::setProgramFolder(m_program.path());
    STKTCAppFolders::setDocumentsFolder(m_documents.path());
}

// The project goes before the main window it reports to.
BenchProject::~BenchProject() = default;

void BenchProject::removeFolders()
{
    m_program.remove();
    m_documents.remove();
}

bool BenchProject::buildTable(const QJsonObject& model, const QString& fileName) const
{
    const QString file = m_program.filePath(fileName);
    QFile out(file + ".json");
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(QJsonDocument(model).toJson(QJsonDocument::Compact));
    out.close();
    QProcess p;
    p.start(TBLBUILD_PROGRAM, {"build", file + ".json", file});
    // The builder gets ten minutes; a timeout, a crash or a non-zero exit code all count as
    // failure.
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool BenchProject::copyInputContent(const QString& folder) const
{
    return copyContent(folder, {"ProjData.tbl", "SysInfo.tbl", "UserInfo.tbl", "report/Report.tbl", "Detail.tbf"});
}

bool BenchProject::copyContent(const QString& folder, const QStringList& files) const
{
    for (const QString& name : files) {
        const QString target = m_program.filePath(name);
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy does not overwrite, so a name already present in the program folder ends the
        // copying with false.
        if (!QFile::copy(QDir(folder).filePath(name), target))
            return false;
    }
    return true;
}

STKTCProject& BenchProject::project()
{
    if (!m_project) {
        // The form gets a plain pointer; m_project keeps the ownership.
        m_project = std::make_unique<STKTCProject>(&m_form);
        m_form.setProject(m_project.get());
    }
    return *m_project;
}

long peakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void BenchPrompt::warning(QWidget*, const QString&, const QString& text)
{
    std::fprintf(stderr, "%s: %s\n", m_program, qPrintable(text));
    std::exit(1);
}

STKTCPrompt::Answer BenchPrompt::question(QWidget*, const QString&, const QString& text, const QStringList&)
{
    std::fprintf(stderr, "%s: asked: %s\n", m_program, qPrintable(text));
    std::exit(1);
}
