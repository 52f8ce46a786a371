#ifndef UPDATER_SRC_GWORKTHREAD_H
#define UPDATER_SRC_GWORKTHREAD_H

#include "Installer.h"
#include "UpdateConfig.h"
#include "WindowMessages.h"

#include "Download.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace renova {

struct UpdateSettings;

// What the work thread needs of the update window. Sent calls block until the window
// thread has handled them; a message box runs on the window thread too.
class UpdateWindowLink
{
public:
    virtual ~UpdateWindowLink() = default;
    virtual void postMessage(int message, int64_t wParam = 0, int64_t lParam = 0) = 0;
    virtual void sendStatus(const std::wstring& text) = 0;
    virtual void sendPackageComplete(const std::wstring& path) = 0;
    virtual int showMessageBox(bool withParent, const std::wstring& text, const std::wstring& caption, unsigned flags) = 0;
};

// Fetches config.xml, decides, downloads, verifies, unpacks and starts the installer.
class GWorkThread
{
public:
    GWorkThread(UpdateWindowLink& window, const UpdateSettings& settings,
                InstallerStarter starter = InstallerStarter::system());
    ~GWorkThread();

    void start();
    // Ends a wait for the download's final report (the window closed).
    void stop();
    // How the work on the calling thread ended.
    enum Result : int {
        ConfigNotFetched = 1,
        ConfigNotParsed = 2, // or its download folder refused
        NoUpdateNeeded = 3,
        Handled = 4,         // done, handed on, or its failure already shown
        StartFailed = 9,     // config.xml not stored or the download not started
    };
    Result run();

    bool compareFiles(std::wstring& path, const std::wstring& expectedMd5);
    bool storeXml(const std::string& text, const std::wstring& path);
    bool startDownload(const DOWNLOAD_PARAM& param);
    void downloadFinished();
    bool onUserCancel();
    static void downloadCallback(DOWNLOAD_SOFTWARE_INFO* info);

    const std::wstring& packPath() const { return m_packPath; }
    const std::wstring& installerPath() const { return m_installerPath; }

private:
    void failure(StringId text);

    UpdateWindowLink& m_window;
    const UpdateSettings& m_settings;
    InstallerStarter m_starter;
    std::wstring m_packPath;
    std::wstring m_installerPath;
    std::wstring m_downloadFolder;
    bool m_isZip = false;
    UpdateConfig m_config;
    std::thread m_thread;

    std::mutex m_lock;
    std::condition_variable m_reported;
    int m_finalStatus = -1;
    std::string m_finalReason;
    bool m_stopped = false;
};

}

#endif
