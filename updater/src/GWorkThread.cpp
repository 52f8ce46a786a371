/*
 * Runs an update from start to end on a worker thread: fetch and parse the configuration, look for
 * a package already on disk, download if needed, unpack, ask the user, verify and start the
 * installer. Progress and outcomes go to the window as messages, since run's return value is
 * dropped when start launches it. The download engine calls downloadCallback, which passes
 * progress on and records one final status under m_lock; run sleeps on m_reported until that
 * status or stop arrives. Paths and configuration are set by run before downloadFinished uses
 * them.
 */
#include "GWorkThread.h"

#include "CommandLine.h"
#include "GLog.h"
#include "GZip.h"
#include "PackageFiles.h"
#include "RenovaUtil.h"
#include "UpdateQuery.h"
#include "WindowMessages.h"

#include <cstdio>

namespace renova {

namespace {

std::wstring slashed(std::wstring path)
{
    for (wchar_t& c : path)
        if (c == L'\\')
            c = L'/';
    return path;
}

}

// The window and the settings are kept by reference, so both must outlive this object.
GWorkThread::GWorkThread(UpdateWindowLink& window, const UpdateSettings& settings, InstallerStarter starter)
    : m_window(window)
    , m_settings(settings)
    , m_starter(std::move(starter))
{
}

GWorkThread::~GWorkThread()
{
    // The order matters: stop releases a wait for the final report, and without it join could
    // block forever. It does not interrupt a fetch, an unpacking or an open message box; join
    // waits for those to end.
    stop();
    if (m_thread.joinable())
        m_thread.join();
}

void GWorkThread::start()
{
    // Call this once per object: assigning over a thread that is still joinable terminates the
    // program.
    m_thread = std::thread([this] { run(); });
}

void GWorkThread::stop()
{
    {
        // Set under the lock, so the change cannot fall between the waiter's test of the flag and
        // its going to sleep, where the wake-up would be lost.
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopped = true;
    }
    m_reported.notify_all();
}

void GWorkThread::failure(StringId text)
{
    // The 1 marks a failure and the last argument is the id of the text to show; run posts the
    // same message with 0 when it has already shown its own box.
    m_window.postMessage(MsgStatusOrFailure, 1, text);
}

GWorkThread::Result GWorkThread::run()
{
    GLog& log = GLog::instance();
    const std::wstring url = m_settings.usesFullQuery() ? buildQueryUrl(m_settings) : plainConfigUrl(m_settings);
    std::string text;
    if (!XF_DownloadTextFile(url, text)) {
        RENOVA_ERROR("下载config.xml失败");
        RENOVA_ERROR(toNarrow(url));
        const std::string reason = XF_GetLastFailure();
        if (!reason.empty())
            RENOVA_ERROR(reason);
        failure(StrConfigNotFetched);
        return ConfigNotFetched;
    }
    log.info(toNarrow(url));
    log.info(text);
    log.info("成功下载了conf.xml");
    if (!readConfigXml(text, m_settings, m_config)) {
        RENOVA_ERROR("解析config.xml失败");
        failure(StrConfigNotParsed);
        return ConfigNotParsed;
    }
    log.info("成功解析了conf.xml");
    // Only the full query compares versions here; with the plain address, a configuration that
    // parses always leads on to the package.
    if (m_settings.usesFullQuery() && !compareFileVersion(m_settings.version, m_config.productVersion)) {
        log.info("不需要更新");
        m_window.postMessage(MsgDone);
        return NoUpdateNeeded;
    }
    if (!m_settings.hide)
        m_window.postMessage(MsgShow);

    DOWNLOAD_PARAM param;
    param.url = m_config.uri + m_config.packFile.webName;
    // Ranged parts keep a state file, so an interrupted update goes on where it stopped.
    param.multiPart = 1;
    param.partCount = 4;
    // The callback is static, so the object travels in userData and is cast back there.
    param.userData = this;
    param.callback = &GWorkThread::downloadCallback;
    m_downloadFolder = slashed(expandEnvironmentPath(m_config.downloadPath));
    // The folder comes from the fetched configuration, so it is checked before any path is built
    // from it.
    if (!isSafeDownloadFolder(m_downloadFolder)) {
        RENOVA_WARNING("refused the download folder " + toNarrow(m_downloadFolder));
        failure(StrConfigNotParsed);
        return ConfigNotParsed;
    }
    const std::wstring localConfig = m_downloadFolder + L"/config.xml";
    const PackFileInfo& pack = m_config.packFile;
    // A zip has two names and two checksums: webName is what is downloaded, localName what is run
    // after unpacking. With webName "pack.zip" and localName "bin\setup.exe", the archive goes to
    // folder/pack.zip and the installer is expected at folder/bin/setup.exe. Any other package is
    // its own installer.
    m_isZip = endsWith(pack.webName, L".zip", true);
    std::wstring local = m_downloadFolder + L"/";
    std::wstring expected;
    if (m_isZip) {
        m_installerPath = local + slashed(pack.localName);
        local += pack.webName;
        // Without a checksum of its own, the archive is compared with the installer's.
        expected = pack.zipMd5.empty() ? pack.fileMd5 : pack.zipMd5;
    } else {
        local += pack.webName;
        m_installerPath = local;
        expected = pack.fileMd5;
    }
    // This may change local: if setup.exe exists with other contents, local becomes setup(1).exe.
    // That is why both branches set m_packPath again, and m_installerPath too when the package is
    // the installer. A match skips the download entirely.
    if (compareFiles(local, expected)) {
        m_packPath = local;
        if (!m_isZip)
            m_installerPath = local;
        m_window.postMessage(MsgProgress, 100);
        downloadFinished();
        return Handled;
    }
    m_packPath = local;
    if (!m_isZip)
        m_installerPath = local;
    m_window.sendStatus(loadString(StrDownloadStarting));
    GLog::download(toNarrow(local));
    makeParentDirs(local);
    // Checked once the parent folders exist, so the test sees the real directories the download
    // will be written into.
    if (!isLinkFree(m_downloadFolder, local)) {
        RENOVA_WARNING("refused a link on the way to " + toNarrow(local));
        failure(StrConfigNotParsed);
        return ConfigNotParsed;
    }
    // Only a full query keeps a copy of the configuration beside the package. storeXml and
    // startDownload post their own messages on failure, so nothing is added here.
    if (m_settings.usesFullQuery() && !storeXml(text, localConfig))
        return StartFailed;
    param.savePath = local;
    param.md5 = expected;
    if (!startDownload(param))
        return StartFailed;

    // The engine's thread only reports; the rest of the work happens here.
    int status;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_reported.wait(lock, [this] { return m_finalStatus >= 0 || m_stopped; });
        // Stopped before any final report: leave without a message. If a status did arrive, it is
        // still handled even when stop was called as well.
        if (m_finalStatus < 0)
            return Handled;
        status = m_finalStatus;
    }
    if (status == DOWNLOAD_FINISHED) {
        downloadFinished();
        return Handled;
    }
    std::string reason;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        reason = m_finalReason;
    }
    if (status == DOWNLOAD_MD5_MISMATCH) {
        // A package that is not what the server described is of no use to a later run either.
        std::remove(toNarrow(m_packPath).c_str());
        reason = "the package differs from its MD5 and was deleted";
    } else if (reason.empty()) {
        reason = "interrupted; the next run continues where it stopped";
    }
    RENOVA_ERROR("the download ended with status " + std::to_string(status) + ": " + reason);
    wchar_t message[96];
    std::swprintf(message, 96, L"Renova has encounterd an error : %u", unsigned(status));
    m_window.showMessageBox(false, message + (L"\n" + toWide(reason)), loadString(StrTitle), MB_ICONEXCLAMATION);
    // The box above said why: the window ends without a second one.
    m_window.postMessage(MsgStatusOrFailure, 1, 0);
    return Handled;
}

bool GWorkThread::compareFiles(std::wstring& path, const std::wstring& expectedMd5)
{
    // The qualification is needed: a plain compareFiles would find this member and call itself
    // without end.
    return renova::compareFiles(path, expectedMd5);
}

bool GWorkThread::storeXml(const std::string& text, const std::wstring& path)
{
    GLog::download(toNarrow(path));
    GLog::instance().info("开始存储xml");
    makeParentDirs(path);
    // m_downloadFolder is empty until run has set it; a direct call then uses the file's own
    // folder, so "/tmp/a/config.xml" is checked from "/tmp/a".
    if (!isLinkFree(m_downloadFolder.empty() ? path.substr(0, path.rfind(L'/')) : m_downloadFolder, path)
        || !writeTextFile(text, path)) {
        GLog::instance().info("写入xml失败！");
        m_window.postMessage(MsgError, 100);
        failure(StrConfigNotStored);
        return false;
    }
    return true;
}

bool GWorkThread::startDownload(const DOWNLOAD_PARAM& param)
{
    GLog::instance().info("开始下载更新" + toNarrow(param.url));
    // Tests only the beginning, so https addresses pass as well.
    if (!startsWith(param.url, L"http", true)) {
        GLog::instance().info("错误的协议开头");
        failure(StrUnknownDownloadError);
        return false;
    }
    // Success means only that the task exists; how the download ends is reported later through
    // downloadCallback.
    const DOWNLOAD_SOFTWARE_INFO info = XF_CreateTask(param);
    if (info.status == DOWNLOAD_CREATED) {
        m_window.postMessage(MsgTaskStarted, info.taskId);
        return true;
    }
    // The engine's last failure text tells two cases apart: when it is empty the file is simply
    // missing, otherwise the answer was refused and the message carries a 1.
    if (info.status == DOWNLOAD_NO_FILE) {
        const std::string reason = XF_GetLastFailure();
        if (reason.empty()) {
            GLog::instance().info("无法找到更新文件" + toNarrow(param.url));
            m_window.postMessage(MsgNotOnServer);
        } else {
            RENOVA_ERROR("refused the server's answer for " + toNarrow(param.url) + ": " + reason);
            m_window.postMessage(MsgNotOnServer, 1);
        }
        return false;
    }
    m_window.postMessage(MsgError, info.status);
    failure(StrUnknownDownloadError);
    return false;
}

void GWorkThread::downloadCallback(DOWNLOAD_SOFTWARE_INFO* info)
{
    GWorkThread* self = static_cast<GWorkThread*>(info->userData);
    switch (info->status) {
    // These are steps on the way; run must keep waiting through them.
    case DOWNLOAD_PREPARING:
    case DOWNLOAD_CHECKING:
    case DOWNLOAD_MD5_MATCH:
        return;
    case DOWNLOAD_RUNNING:
        self->m_window.postMessage(MsgProgress, info->percent);
        return;
    case DOWNLOAD_FINISHED:
        self->m_window.postMessage(MsgProgress, info->percent);
        // Only the final report finishes, and only once.
        if (info->percent != 100)
            return;
        break;
    // Any status not named above counts as final and ends the wait in run as a failure.
    default:
        break;
    }
    std::lock_guard<std::mutex> lock(self->m_lock);
    // The first final status wins, so a late report cannot change what run is already acting on.
    if (self->m_finalStatus >= 0)
        return;
    self->m_finalStatus = info->status;
    self->m_finalReason = XF_GetLastFailure();
    // Under the lock: an owner that destroys the object once it sees the status must not
    // destroy the condition variable under this call.
    self->m_reported.notify_all();
}

// Reached both after a fresh download and when a good copy was already on disk. Each step returns
// on failure, so the installer starts only after unpacking, consent and verification have all
// succeeded.
void GWorkThread::downloadFinished()
{
    GLog& log = GLog::instance();
    m_window.sendPackageComplete(m_packPath);
    log.info("下载完成");
    if (m_isZip) {
        log.info("开始解压缩");
        m_window.sendStatus(loadString(StrUnpacking));
        // No folder is passed, so the archive is unpacked beside itself in the download folder,
        // where m_installerPath expects the program.
        GZip zip(m_packPath);
        if (!zip.isOpen() || !zip.unzipFile()) {
            RENOVA_WARNING("解压缩失败");
            failure(StrUpdateFailed);
            return;
        }
    }
    // Despite the name, true means the user agreed to install.
    if (!onUserCancel()) {
        log.info("用户取消了安装");
        m_window.postMessage(MsgDeclined);
        return;
    }
    // What runs must be what the server described, and lie where it was put.
    if (!isLinkFree(m_downloadFolder, m_installerPath) || !checkFileMD5(m_installerPath, m_config.packFile.fileMd5)) {
        RENOVA_ERROR("the installer does not match its MD5, nothing is started: " + toNarrow(m_installerPath));
        failure(StrUnknownDownloadError);
        return;
    }
    log.info("开始运行更新安装程序");
    m_window.postMessage(MsgInstalling);
    if (!runInstaller(m_installerPath, m_starter)) {
        failure(StrUpdateFailed);
        return;
    }
    log.info("已经开始安装");
    m_window.postMessage(MsgDone);
}

bool GWorkThread::onUserCancel()
{
    return m_window.showMessageBox(true, loadString(StrReadyToInstall), loadString(StrTitle), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}
