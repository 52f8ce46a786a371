#ifndef UPDATER_SRC_INSTALLER_H
#define UPDATER_SRC_INSTALLER_H

#include <functional>
#include <string>

namespace renova {

// How an installer is started: a program in its own folder, or a file the desktop opens.
struct InstallerStarter
{
    std::function<bool(const std::wstring& program, const std::wstring& workingFolder)> startProgram;
    std::function<bool(const std::wstring& file)> openFile;

    // Real processes and the desktop's handler.
    static InstallerStarter system();
};

// Starts the installer by its extension; false when it did not start (".msi" never does here).
bool runInstaller(const std::wstring& path, const InstallerStarter& starter);

}

#endif
