/*
 * Starts soffice and a Python interpreter as child processes and blocks until they end or a time
 * limit runs out. The two availability checks let a test skip itself before it calls convert or
 * runXlrd. Nothing is kept from one call to the next.
 */
#include "Converter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace converter {

bool available()
{
    return !QStandardPaths::findExecutable("soffice").isEmpty();
}

bool convert(const QStringList& files, const QString& filter, const QString& outDir)
{
    // Declared before the process, so it is destroyed after it and the profile folder is still
    // there while soffice runs.
    QTemporaryDir profile;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{"--headless", "--norestore", "--nologo",
                     "-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(),
                     "--convert-to", filter, "--outdir", outDir};
    p.start("soffice", args + files);
    if (!p.waitForFinished(180000)) {
        // The second wait lets the killed process end before p is destroyed.
        p.kill();
        p.waitForFinished();
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool xlrdAvailable()
{
    QProcess p;
    p.start(LIBXL_PYTHON, {"-c", "import xlrd"});
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

QString runXlrd(const QString& script, const QStringList& args, int* exitCode)
{
    QProcess p;
    // Puts a Python traceback into the answer, next to what the script prints.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // A script read from its file and run by -c finds the shared readers by the path.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PYTHONPATH"), QStringLiteral(STKT_TEST_SUPPORT_DIR));
    p.setProcessEnvironment(env);
    p.start(LIBXL_PYTHON, QStringList{"-c", script} + args);
    p.waitForFinished(120000);
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

} // namespace converter
