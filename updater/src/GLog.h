#ifndef UPDATER_SRC_GLOG_H
#define UPDATER_SRC_GLOG_H

#include <mutex>
#include <string>

namespace renova {

// Renova.log in the user's Documents folder: one record per write, each with its time.
class GLog
{
public:
    static GLog& instance();
    // A log at a path of its own, for tests; it rotates on its first record as the real one does.
    explicit GLog(const std::string& path);

    const std::string& path() const { return m_path; }
    void write(const std::string& record);

    void info(const std::string& message);
    void warning(const char* source, int line, const char* function, const std::string& message);
    void error(const char* source, int line, const char* function, const std::string& message);

    // Lines for standard output only.
    static void note(const std::string& token);
    static void download(const std::string& path);

    static const long long kRotateSize = 1048576;
    static const size_t kMaxRecord = 4096;
    // The record, cut to kMaxRecord bytes with a note of what was left out.
    static std::string capped(const std::string& record);

private:
    void rotate();

    std::string m_path;
    std::mutex m_lock;
    bool m_rotated = false;
};

}

#define RENOVA_WARNING(message) ::renova::GLog::instance().warning(__FILE__, __LINE__, __PRETTY_FUNCTION__, (message))
#define RENOVA_ERROR(message) ::renova::GLog::instance().error(__FILE__, __LINE__, __PRETTY_FUNCTION__, (message))

#endif
