#ifndef UPDATER_DOWNLOAD_URLMUTEXMAP_H
#define UPDATER_DOWNLOAD_URLMUTEXMAP_H

#include <map>
#include <mutex>
#include <string>

// Marks of the URLs being downloaded, seen by all processes of the user. A mark is a
// lock file named by a hash of the exact URL text, in the user's runtime folder; the
// marking process holds its lock, so a mark ends with its process.
class CUrlMutexMap
{
public:
    static CUrlMutexMap& GetInstance();

    bool IsLocked(const std::wstring& url);
    void Lock(const std::wstring& url);
    void Unlock(const std::wstring& url);

    // The folder of the marks (made with mode 0700 when needed); empty when none is usable.
    static std::string markFolder();

private:
    CUrlMutexMap() = default;
    ~CUrlMutexMap();

    std::recursive_mutex m_lock;
    std::map<std::wstring, int> m_marks;
};

#endif
