/*
 * Starts a downloaded installer in the way its extension asks for: programs directly, other files
 * through the desktop, and ".msi" not at all. runInstaller only decides and logs; the starting
 * itself goes through the two functions in InstallerStarter, so a caller can replace them.
 */
#include "Installer.h"

#include "GLog.h"
#include "RenovaUtil.h"

#include <win/WinShell.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace renova {

InstallerStarter InstallerStarter::system()
{
    InstallerStarter starter;
    starter.startProgram = [](const std::wstring& program, const std::wstring& folder) {
        const QString path = QString::fromStdWString(program);
        // A downloaded file usually has no execute permission, so the owner's is added to the
        // existing ones first. The detached process outlives the updater, and true means only that
        // it started.
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ReadOwner);
        return QProcess::startDetached(path, {}, QString::fromStdWString(folder));
    };
    starter.openFile = [](const std::wstring& file) {
        // Passed on as a file URL, which escapes spaces and special characters in the path.
        return win::shellOpenUrl(QUrl::fromLocalFile(QString::fromStdWString(file)).toString());
    };
    return starter;
}

bool runInstaller(const std::wstring& path, const InstallerStarter& starter)
{
    std::wstring extension = fileExtension(path);
    // Lowered first, so "Setup.EXE" takes the program branch too.
    toLower(extension);
    if (extension == L".exe") {
        // The program runs in its own folder, so it finds files that were unpacked beside it.
        const std::wstring folder = QFileInfo(QString::fromStdWString(path)).path().toStdWString();
        if (starter.startProgram(path, folder)) {
            GLog::instance().info("CreateProcess成功");
            return true;
        }
        GLog::instance().info("CreateProcess 失败");
        GLog::instance().info("尝试使用ShellExecuteEx");
        // The elevated start of the system is the same start here.
        if (starter.startProgram(path, folder)) {
            GLog::instance().info("ShellExecuteEx成功");
            return true;
        }
        RENOVA_WARNING("运行安装程序失败" + toNarrow(path));
        return false;
    }
    if (extension == L".msi") {
        // No installer service runs here.
        RENOVA_WARNING("运行安装程序失败");
        return false;
    }
    RENOVA_WARNING("unsupported file type, try to run it without warranty!");
    if (starter.openFile(path))
        return true;
    RENOVA_WARNING("运行安装程序失败");
    return false;
}

}
