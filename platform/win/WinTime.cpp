/*
 * Supplies clock, debug text, temporary file and processor count calls from Qt, the C++ library
 * and POSIX open(). The functions share no state.
 */
#include "WinTime.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <thread>
#include <unistd.h>

namespace win {

void GetLocalTime(SYSTEMTIME* time)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    time->wYear = uint16_t(d.year());
    time->wMonth = uint16_t(d.month());
    // Qt counts Monday 1 to Sunday 7; the remainder turns Sunday into 0 and leaves the rest.
    time->wDayOfWeek = uint16_t(d.dayOfWeek() % 7);
    time->wDay = uint16_t(d.day());
    time->wHour = uint16_t(t.hour());
    time->wMinute = uint16_t(t.minute());
    time->wSecond = uint16_t(t.second());
    time->wMilliseconds = uint16_t(t.msec());
}

uint32_t GetTickCount()
{
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so subtract ticks as unsigned: 0x10 - 0xFFFFFFF0 gives 32
    // across the wrap.
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void OutputDebugStringA(const char* text)
{
    if (text)
        std::fputs(text, stderr);
}

unsigned GetTempFileNameW(const std::wstring& folder, const std::wstring& prefix, unsigned unique,
                          std::wstring& out)
{
    QString dir = QString::fromStdWString(folder);
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    const QString pre = QString::fromStdWString(prefix).left(3);
    std::random_device seed;
    std::mt19937 gen(seed());
    for (int attempt = 0; attempt < 1000; ++attempt) {
        unsigned number = unique ? unique : (gen() & 0xffff);
        // 0 is the failure answer, so it can't serve as a file number.
        if (number == 0)
            continue;
        const QString path = dir + pre + QString::number(number, 16).toUpper() + QStringLiteral(".tmp");
        // O_EXCL makes the check for an existing file and its creation one step, so two callers
        // can't get the same file.
        const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            out = path.toStdWString();
            return number;
        }
        // Only a taken random name is worth another try; a number given by the caller gets a
        // single attempt.
        if (errno != EEXIST || unique)
            return 0;
    }
    return 0;
}

std::wstring GetTempPathW()
{
    QString dir = QDir::tempPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir.toStdWString();
}

unsigned processorCount()
{
    const unsigned n = std::thread::hardware_concurrency();
    // 0 means the count is unknown.
    return n ? n : 1;
}

}
