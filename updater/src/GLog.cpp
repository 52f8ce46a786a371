/*
 * Appends time-stamped records to a log file and prints some lines to standard output. info,
 * warning and error lay out their text and hand it to write, which cuts it to size, rotates an
 * oversized log before the first record, and opens and closes the file for each record under one
 * lock. The lines for standard output bypass the file and its lock.
 */
#include "GLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <ctime>

namespace renova {

GLog& GLog::instance()
{
    static GLog log(QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                      + QStringLiteral("/Renova.log"))
                        .toStdString());
    return log;
}

GLog::GLog(const std::string& path)
    : m_path(path)
{
}

void GLog::rotate()
{
    // Set before any check, so the size is looked at once per object; after that the file may grow
    // past kRotateSize.
    m_rotated = true;
    const QString path = QFile::decodeName(m_path.c_str());
    // A missing file has size 0 and returns here too.
    if (QFile(path).size() <= kRotateSize)
        return;
    const QString old = path + QStringLiteral(".old");
    // QFile::rename does not replace an existing file, so the older copy must go first. One
    // earlier log is kept.
    QFile::remove(old);
    QFile::rename(path, old);
}

std::string GLog::capped(const std::string& record)
{
    if (record.size() <= kMaxRecord)
        return record;
    const std::string note = "\n[a record of " + std::to_string(record.size()) + " bytes, cut here]\n";
    // The note counts towards the limit: for 5000 bytes it is 36 long, so 4060 bytes of the record
    // stay and the result is 4096.
    return record.substr(0, kMaxRecord - note.size()) + note;
}

void GLog::write(const std::string& whole)
{
    // A server's answer goes into records: one record must not make the log a copy of it.
    const std::string record = capped(whole);
    // One writer at a time, so that records of several threads never interleave.
    std::lock_guard<std::mutex> lock(m_lock);
    // Checked under the lock, so two threads cannot both rotate.
    if (!m_rotated)
        rotate();
    QDir().mkpath(QFileInfo(QFile::decodeName(m_path.c_str())).path());
    // Opened in binary append mode, so the line ends made below reach the file as they are.
    FILE* file = std::fopen(m_path.c_str(), "ab");
    if (!file)
        return;
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    // localtime_r fills this local struct; localtime would use one shared by all threads.
    std::tm local;
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::string line = std::string(stamp) + "\t" + record + "\n";
    // Text mode of the system: every line feed becomes CR LF.
    std::string out;
    out.reserve(line.size() + 16);
    for (char c : line) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
}

void GLog::info(const std::string& message)
{
    write("GLOG\n" + message + "\n");
}

namespace {

// The source as "folder/file": the full path says nothing more to a reader of the log.
std::string shortSource(const char* source)
{
    const std::string path(source);
    const size_t last = path.rfind('/');
    // Finds the slash before the last one: "/a/src/Main.cpp" gives "src/Main.cpp". A last slash at
    // position 0 is excluded because last - 1 would wrap round to npos and search the whole path
    // again.
    const size_t before = last == std::string::npos || last == 0 ? std::string::npos : path.rfind('/', last - 1);
    return before == std::string::npos ? path : path.substr(before + 1);
}

}

void GLog::warning(const char* source, int line, const char* function, const std::string& message)
{
    write("GLOG_WARNING\n" + shortSource(source) + "\n" + std::to_string(line) + "\t" + function + "\n" + message + "\n");
}

void GLog::error(const char* source, int line, const char* function, const std::string& message)
{
    write("GLOG_ERROR\n" + shortSource(source) + "\n" + std::to_string(line) + "\t" + function + "\n" + message + "\n");
}

void GLog::note(const std::string& token)
{
    std::printf("GLOG_NOTE\t%s\n", token.c_str());
    // Flushed at once, since output to a pipe is otherwise held back until the buffer fills.
    std::fflush(stdout);
}

void GLog::download(const std::string& path)
{
    std::printf("GLOG_DOWNLOAD\t%s\n", path.c_str());
    std::fflush(stdout);
}

}
