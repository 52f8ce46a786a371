/*
 * Runs the updater from its command line to its exit. runUpdater reads the options, takes a
 * per-user lock, creates a hidden window and checks the server, and only then starts the work
 * thread and the event loop. The lock comes before the window, so a second instance leaves without
 * creating one. On the way out the downloads are ended, the thread is stopped, the window is
 * deleted and the lock is released, in that order. Every path returns 0, so the exit code does not
 * tell failure from success.
 */
#include "Startup.h"

#include "CommandLine.h"
#include "GLog.h"
#include "GMessageBox.h"
#include "GWorkThread.h"
#include "RenovaDlg.h"
#include "RenovaUtil.h"
#include "WindowMessages.h"

#include "Download.h"
#include "Http.h"
#include "UrlMutexMap.h"

#include <QApplication>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/file.h>
#include <unistd.h>

namespace renova {

namespace {

bool anyInterfaceUp()
{
    ifaddrs* list = nullptr;
    // When the interfaces cannot be listed, the check passes and the real request decides.
    if (::getifaddrs(&list) != 0)
        return true;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next)
        up = (i->ifa_flags & IFF_UP) != 0;
    ::freeifaddrs(list);
    return up;
}

// One updater a user: a lock held until the process ends. -1 when another holds it,
// -2 when none could be made.
int takeInstanceLock()
{
    const std::string folder = CUrlMutexMap::markFolder();
    if (folder.empty())
        return -2;
    // O_CLOEXEC keeps a program started from here from inheriting the descriptor, which would hold
    // the lock after the updater has ended.
    const int fd = ::open((folder + "/Renova.lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -2;
    // LOCK_NB makes the call return at once instead of waiting for the other updater to finish.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return errno == EWOULDBLOCK ? -1 : -2;
    }
    // The lock lives as long as this descriptor, so the caller must keep it open until its work is
    // done.
    return fd;
}

}

void printUsage()
{
    std::fputs("Renova Usage:\n"
               "Renova -help \n"
               "\t-appid\t应用程序ID\n"
               "\t-version\t软件版本号\n"
               "\t[-hide|-show]\t是否隐藏升级窗口\n"
               "\t-productid\t产品的唯一标识名\n"
               "\t-areaid\t地区编号\n"
               "\t-serverurl\t服务器下载基地址\n"
               "\t-global_id\t用户标志的唯一id\t(由账号服务给出)\n"
               "\t-login_name\t用户登录名\t(由账号服务给出)\n"
               "\t-user_name\t用户真实姓名\t(由账号服务给出)\n"
               "\t-save=tempPath\t用户下载保存地址\n"
               "\t-ip\t用户的ip\n",
               stdout);
    std::fflush(stdout);
}

bool checkNetworkState(const std::wstring& serverUrl)
{
    if (!anyInterfaceUp()) {
        RENOVA_ERROR("dwFlags & INTERNET_CONNECTION_OFFLINE");
        return false;
    }
    CHttp http;
    http.setConnectTimeout(5000);
    // The steps depend on each other and stop at the first that fails: address, connection,
    // request.
    if (!http.ParseUrl(serverUrl) || !http.Connect() || !http.SendGetRequest()) {
        RENOVA_ERROR("!hConnect");
        return false;
    }
    const int status = http.ReadStatus();
    // This case differs only in its log message; any status other than 200 fails the check.
    if (status == 406 && http.head().empty()) {
        RENOVA_ERROR("无法确认http请求是否正确");
        return false;
    }
    if (status == 200) {
        GLog::instance().info("检查网络正常");
        return true;
    }
    RENOVA_ERROR("HTTP请求失败");
    return false;
}

int runUpdater(int argc, char** argv)
{
    const std::wstring title = loadString(102);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // CommandLine parses a single line, so the separate arguments are joined again first.
    const std::wstring line = commandLineOf(arguments);
    GLog::instance().info(toNarrow(line));
    CommandLine commandLine;
    commandLine.parse(line);
    if (commandLine.tokenCount() == 0 || commandLine.has(L"-help")) {
        printUsage();
        return 0;
    }
    UpdateSettings& s = settings();
    parseSettings(commandLine, s);

    const int lock = takeInstanceLock();
    if (lock == -2) {
        RENOVA_WARNING("Failed to create mutex");
        return 0;
    }
    if (lock == -1) {
        // Two updaters would share one package and could start the installer twice.
        RENOVA_WARNING("another updater is running");
        return 0;
    }
    QApplication app(argc, argv);
    initSkinResource();
    RenovaDlg* dialog = createUpdateDialog(false);
    if (!dialog) {
        RENOVA_ERROR("the window's skin cannot be read");
        ::close(lock);
        return 0;
    }
    if (checkNetworkState(s.serverUrl)) {
        // The thread object holds on to the window, so its scope ends before the window is deleted
        // below.
        GWorkThread work(*dialog, s);
        work.start();
        app.exec();
        // Closing the window ends the downloads, which ends the work thread's wait.
        XF_DeleteAllTask();
        work.stop();
    } else {
        // The work thread never started, so the box is shown from here, and only when the updater
        // is not hidden.
        if (!s.hide)
            showMessageBox(nullptr, loadString(110), title, MB_ICONHAND);
        RENOVA_ERROR("无法访问XML服务器");
    }
    delete dialog;
    ::close(lock);
    return 0;
}

}
