// A large file from a private nginx over loopback: the engine single-part and in
// 4 parts against curl -o into the same folder, runs alternating, median of 5.
// Our time runs from XF_CreateTask to the final report; curl's is its total time.

#include "Download.h"
#include "DownloadSettings.h"
#include "NginxFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

// Shared by the waiting thread in engineRun and the callback report. The lock guards status and
// nanoseconds; a status of -1 means no final report yet, which is what the wait tests for.
struct Finish
{
    std::mutex lock;
    std::condition_variable done;
    int status = -1;
    qint64 nanoseconds = 0;
    QElapsedTimer clock;
};

void report(DOWNLOAD_SOFTWARE_INFO* info)
{
    Finish* finish = static_cast<Finish*>(info->userData);
    // A finished status below 100 percent is still treated as progress, while an interruption or a
    // checksum mismatch ends the run at whatever percent it reached.
    const bool final = info->status == DOWNLOAD_INTERRUPTED || info->status == DOWNLOAD_MD5_MISMATCH
        || (info->status == DOWNLOAD_FINISHED && info->percent == 100);
    if (!final)
        return;
    // Time and status are stored under one lock, so a waiter that sees the status also sees the
    // time belonging to it.
    std::lock_guard<std::mutex> guard(finish->lock);
    finish->nanoseconds = finish->clock.nsecsElapsed();
    finish->status = info->status;
    // Notified with the lock still held: finish is a local of engineRun, which cannot leave its
    // wait and destroy the condition variable before this guard lets go.
    finish->done.notify_all();
}

// Seconds for one engine download, negative on failure.
double engineRun(const QString& url, const QString& target, int parts)
{
    Finish finish;
    DOWNLOAD_PARAM param;
    param.url = url.toStdWString();
    param.savePath = target.toStdWString();
    // One part gives multiPart 0 and partCount 0; four parts give 1 and 4.
    param.multiPart = parts > 1 ? 1 : 0;
    param.partCount = parts > 1 ? parts : 0;
    param.userData = &finish;
    param.callback = report;
    // Started before the task exists, so that task creation is timed and report never reads a
    // clock that is not running.
    finish.clock.start();
    if (XF_CreateTask(param).status != DOWNLOAD_CREATED)
        return -1;
    std::unique_lock<std::mutex> guard(finish.lock);
    // The predicate covers a final report that arrives before the wait begins, as well as spurious
    // wake-ups.
    finish.done.wait(guard, [&] { return finish.status >= 0; });
    return finish.status == DOWNLOAD_FINISHED ? finish.nanoseconds / 1e9 : -1;
}

// The body goes to target, so standard output holds just the total time. Without -f curl exits
// with 0 even on an HTTP error page; the size check in main catches that case.
double curlRun(const QString& url, const QString& target)
{
    QProcess curl;
    curl.start("curl", {"-s", "-o", target, "-w", "%{time_total}", url});
    curl.waitForFinished(-1);
    if (curl.exitCode() != 0)
        return -1;
    return QString::fromLatin1(curl.readAllStandardOutput()).trimmed().toDouble();
}

// Takes a copy, so the caller's order is kept. Needs at least one value; an even count gives the
// upper middle, index 2 of 4.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool writeBigFile(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    uint64_t x = 88172645463325252ull;
    for (qint64 done = 0; done < size; done += block.size()) {
        for (int i = 0; i < block.size(); i += 8) {
            // An xorshift step: the state must not be zero or it would stay zero. It runs on
            // across blocks, so they differ, and the fixed seed gives the same file each time.
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            memcpy(block.data() + i, &x, 8);
        }
        if (file.write(block.constData(), std::min<qint64>(block.size(), size - done)) < 0)
            return false;
    }
    return true;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mib = argc > 1 ? QString(argv[1]).toLongLong() : 512;
    const int rounds = argc > 2 ? QString(argv[2]).toInt() : 5;
    const qint64 size = mib << 20;

    // Without the server or the baseline there is nothing to measure: the figures say so.
    NginxFixture nginx;
    const bool curl = !QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty();
    // With curl absent nginx is never started. A start that fails though nginx is installed falls
    // through to the port check, which returns 1 instead of reporting a skip.
    if (!curl || (!nginx.start() && nginx.missing())) {
        const char* why = curl ? "nginx is not installed" : "curl is not installed";
        std::printf("ratio download_single skipped: %s\n", why);
        std::printf("ratio download_parts skipped: %s\n", why);
        return 0;
    }
    if (nginx.port() == 0) {
        std::fprintf(stderr, "download_bench: nginx does not start: %s\n", qPrintable(nginx.error()));
        return 1;
    }
    if (!writeBigFile(nginx.root() + "/big.bin", size)) {
        std::fprintf(stderr, "download_bench: cannot write the served file\n");
        return 1;
    }
    DownloadSettings& settings = DownloadSettings::instance();
    settings.firstAttemptWaitMs = 0;
    settings.notifyIntervalMs = 50;

    // All three kinds write to the same target, so they share one disk; the folder goes away with
    // this object.
    QTemporaryDir out(QDir::currentPath() + "/download-bench-XXXXXX");
    const QString url = nginx.url("/big.bin");
    const QString target = out.path() + "/big.bin";
    std::vector<double> curlTimes, singleTimes, multiTimes;
    for (int round = 0; round < rounds; ++round) {
        for (int kind = 0; kind < 3; ++kind) {
            // A file left by the previous kind would have the right size and let a run that wrote
            // nothing pass the check below.
            QFile::remove(target);
            double seconds = kind == 0 ? curlRun(url, target) : engineRun(url, target, kind == 1 ? 1 : 4);
            if (seconds <= 0 || QFileInfo(target).size() != size) {
                std::fprintf(stderr, "download_bench: run %d of kind %d failed\n", round, kind);
                return 1;
            }
            (kind == 0 ? curlTimes : kind == 1 ? singleTimes : multiTimes).push_back(seconds);
        }
    }
    const double mb = double(size) / (1 << 20);
    const double curlRate = mb / median(curlTimes);
    const double singleRate = mb / median(singleTimes);
    const double multiRate = mb / median(multiTimes);
    std::printf("download_bench: %lld MiB over loopback, median of %d alternating runs\n", (long long)mib, rounds);
    std::printf("  curl -o          %8.1f MiB/s\n", curlRate);
    std::printf("  engine, 1 part   %8.1f MiB/s  ratio %.2f x curl\n", singleRate, singleRate / curlRate);
    std::printf("  engine, 4 parts  %8.1f MiB/s  ratio %.2f x curl\n", multiRate, multiRate / curlRate);
    QFile::remove(target);
    // Rates are divided, so above 1 the engine is faster: 400 against 500 MiB/s gives 0.80, which
    // just meets the goal.
    std::printf("ratio download_single %.2f goal >= 0.8\n", singleRate / curlRate);
    std::printf("ratio download_parts %.2f goal >= 0.8\n", multiRate / curlRate);
    return 0;
}
