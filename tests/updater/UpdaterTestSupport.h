/*
 * Lets updater tests run the real work thread without a window or a started program.
 * RecordingWindow keeps what the thread sends and answers its questions, Starts keeps what it
 * would have launched, and the free functions make and read the files involved. The thread adds
 * messages while the test reads them, so the list is reached under a lock.
 */
#ifndef TESTS_UPDATER_UPDATERTESTSUPPORT_H
#define TESTS_UPDATER_UPDATERTESTSUPPORT_H

#include "GWorkThread.h"
#include "Installer.h"
#include "WindowMessages.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

#include <minizip/zip.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The window as the work thread sees it: every message recorded, questions answered by script.
class RecordingWindow : public renova::UpdateWindowLink
{
public:
    struct Message
    {
        // -1 marks a message box, whose flags then lie in wParam.
        int code;
        int64_t wParam, lParam;
        std::wstring text;
    };
    void postMessage(int message, int64_t wParam, int64_t lParam) override { add({message, wParam, lParam, L""}); }
    void sendStatus(const std::wstring& text) override { add({1026, 0, 0, text}); }
    void sendPackageComplete(const std::wstring& path) override { add({2026, 0, 0, path}); }
    int showMessageBox(bool, const std::wstring& text, const std::wstring&, unsigned flags) override
    {
        add({-1, flags, 0, text});
        return answer;
    }
    // Runs of 1025 are folded into one, since their number depends on timing: 1025, 1025, 1026,
    // 1025 becomes 1025, 1026, 1025.
    std::vector<int> codes()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<int> out;
        for (const Message& m : m_messages)
            if (m.code != 1025 || out.empty() || out.back() != 1025)
                out.push_back(m.code);
        return out;
    }
    std::vector<Message> messages()
    {
        // The caller gets a copy and can walk it while the thread goes on adding.
        std::lock_guard<std::mutex> lock(m_lock);
        return m_messages;
    }
    // Read without the lock, so set it before the thread starts.
    int answer = renova::IDYES;

private:
    void add(const Message& m)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_messages.push_back(m);
    }
    std::mutex m_lock;
    std::vector<Message> m_messages;
};

inline QByteArray md5(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

// Writes an archive of (name, bytes) entries.
inline bool writeZip(const QString& path, const std::vector<std::pair<std::string, QByteArray>>& entries)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    for (const auto& entry : entries) {
        zip_fileinfo info = {};
        if (zipOpenNewFileInZip64(zip, entry.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0) != ZIP_OK)
            return false;
        zipWriteInFileInZip(zip, entry.second.constData(), unsigned(entry.second.size()));
        zipCloseFileInZip(zip);
    }
    return zipClose(zip, nullptr) == ZIP_OK;
}

// A file that cannot be opened and an empty one both give an empty array.
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The callbacks hold a pointer to this object, so it must outlive the starter and stay where it
// is.
struct Starts
{
    std::vector<std::wstring> programs, files;
    bool ok = true;
    renova::InstallerStarter starter()
    {
        renova::InstallerStarter s;
        s.startProgram = [this](const std::wstring& p, const std::wstring&) {
            programs.push_back(p);
            return ok;
        };
        s.openFile = [this](const std::wstring& f) {
            files.push_back(f);
            return ok;
        };
        return s;
    }
};

#endif
