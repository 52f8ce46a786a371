// usagelog_bench [BURSTS] [ROUNDS]
// Logs BURSTS bursts of 1000 action records through the usage-log server into
// the real service's spool, each burst awaited until the spool holds it, and
// appends the same lines in a plain loop with the same lock and append. Prints
// records per second of both, their ratio (median of the rounds) and the median
// time of one Log call.

#include "ITLMClient.h"
#include "TracewellSpool.h"
#include "com/ComRuntime.h"
#include "com/ComServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int burstSize = 1000;

// Loads the library and calls its DllInstall export with the install flag and u"user". A library
// that does not load, a missing export and a failing call all give false.
bool installForUser(const char* library)
{
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    auto install = handle ? reinterpret_cast<DllInstallFunction>(dlsym(handle, "DllInstall")) : nullptr;
    return install && SUCCEEDED(install(1, u"user"));
}

// Counts the spool's lines as they arrive, reading only what is new.
class SpoolReader
{
public:
    explicit SpoolReader(const QString& path) : m_file(path) {}
    size_t lines()
    {
        // The open is tried again on each call until it succeeds, so a spool file that does not
        // exist yet counts as 0 lines.
        if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly))
            return 0;
        // The file stays open between calls, so readAll carries on from where the last call
        // stopped.
        const QByteArray fresh = m_file.readAll();
        // Counting newlines leaves a half-written line out until its end arrives; its first part
        // already sits in m_text and the rest is joined to it there.
        m_count += size_t(fresh.count('\n'));
        m_text += fresh;
        return m_count;
    }
    // Polls with no time limit, so count must be a number of lines that the spool will reach.
    void waitFor(size_t count)
    {
        while (lines() < count)
            std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    QList<QByteArray> all() const { return m_text.split('\n'); }

private:
    QFile m_file;
    size_t m_count = 0;
    QByteArray m_text;
};

// Sorts its own copy, so the caller's order stays. An even count gives the upper middle value: 1,
// 2, 3, 4 gives index 2, which is 3.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Round {
    double ours = 0;     // records per second
    double baseline = 0; // lines per second
    double submitShare = 0; // of our time, the part spent in the logging calls
};

Round runRound(int bursts, const QString& dataHome, std::vector<double>* logTimes)
{
    Round round;
    // Must come before defaultFolder, because the reader keeps the path it is given here for the
    // whole round.
    qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
    SpoolReader reader(TracewellSpool::defaultFolder() + QStringLiteral("/spool.jsonl"));

    CLSID clientClass;
    CLSID recordClass;
    CLSIDFromProgID(ProgID_TLMClient, &clientClass);
    CLSIDFromProgID(ProgID_TlmLogBase, &recordClass);
    ITLMClient* client = nullptr;
    ITlmLogBase* record = nullptr;
    if (FAILED(CoCreateInstance(clientClass, nullptr, CLSCTX_ALL, IID_ITLMClient, reinterpret_cast<void**>(&client)))
        || FAILED(CoCreateInstance(recordClass, nullptr, CLSCTX_ALL, IID_ITlmLogBase,
                                   reinterpret_cast<void**>(&record)))) {
        std::fprintf(stderr, "usagelog_bench: the server cannot be created\n");
        std::exit(1);
    }
    BSTR name = utf8ToBstr("Ferrotab");
    BSTR version = utf8ToBstr("1.0.0.488");
    record->InitLog(name, version);
    client->Log(record);
    // Two lines must be in the spool before the clock starts. The same 2 is added to each later
    // wait and skipped when the lines are copied for the baseline.
    reader.waitFor(2);
    BSTR action = utf8ToBstr("TWAddRow");
    BSTR data = utf8ToBstr("H300x150x6.5x9+Q235B;1");

    const Clock::time_point start = Clock::now();
    double submitting = 0;
    for (int b = 0; b < bursts; ++b) {
        const Clock::time_point burstStart = Clock::now();
        for (int i = 0; i < burstSize; ++i) {
            // One record object is refilled for each call. This step counts towards submitting but
            // not towards the single Log time taken below.
            record->LogAction(action, data);
            const Clock::time_point before = Clock::now();
            client->Log(record);
            logTimes->push_back(std::chrono::duration<double, std::micro>(Clock::now() - before).count());
        }
        submitting += std::chrono::duration<double>(Clock::now() - burstStart).count();
        // The total expected so far: 1002 after the first burst, 2002 after the second. The wait
        // falls outside submitting but inside ours, which makes submitShare a fraction of 1.
        reader.waitFor(2 + size_t(b + 1) * burstSize);
    }
    const double ours = std::chrono::duration<double>(Clock::now() - start).count();
    round.ours = bursts * burstSize / ours;
    round.submitShare = submitting / ours;
    for (BSTR text : {name, version, action, data})
        SysFreeString(text);
    record->Release();
    client->Release();

    // The same lines, appended by a plain loop into a spool of their own.
    QList<QByteArray> lines = reader.all();
    // Skips the two opening lines and, by the length limit, the empty piece that split leaves
    // after the last newline.
    lines = lines.mid(2, bursts * burstSize);
    // Converted before the clock starts, so the baseline times the appends alone.
    std::vector<std::string> texts;
    for (const QByteArray& line : lines)
        texts.emplace_back(line.constData(), size_t(line.size()));
    TracewellSpool plain(dataHome + QStringLiteral("/plain"));
    const Clock::time_point plainStart = Clock::now();
    for (const std::string& text : texts)
        plain.append(text);
    const double baseline = std::chrono::duration<double>(Clock::now() - plainStart).count();
    round.baseline = texts.size() / baseline;
    return round;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is no number, and max turns that into 1, so medians and ratios
    // have at least one round to work on.
    const int bursts = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    if (!installForUser(STKT_TLMCLIENT_LIB) || !installForUser(STKT_GTRACEWELL_LIB)) {
        std::fprintf(stderr, "usagelog_bench: registration failed\n");
        return 1;
    }
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::vector<double> ours;
    std::vector<double> baseline;
    std::vector<double> ratios;
    std::vector<double> logTimes;
    for (int r = 0; r < rounds; ++r) {
        // A new folder for each round: the reader counts from the start of the file, so lines left
        // from an earlier round would end its waits too soon.
        QTemporaryDir data;
        const Round round = runRound(bursts, data.path(), &logTimes);
        ours.push_back(round.ours);
        baseline.push_back(round.baseline);
        // Paired within the round, so the median printed below is that of the ratios and can
        // differ from the ratio of the two medians.
        ratios.push_back(round.ours / round.baseline);
        std::printf("round %d: Log to spool %.0f records/s (%.0f %% of it in the logging calls), plain append %.0f "
                    "lines/s, ratio %.3f\n",
                    r + 1, round.ours, 100 * round.submitShare, round.baseline, round.ours / round.baseline);
    }
    std::printf("usagelog: %d bursts of %d records, median of %d rounds\n", bursts, burstSize, rounds);
    std::printf("  Log through queue and worker into the spool: %.0f records/s\n", median(ours));
    std::printf("  baseline, plain loop with the same lock and append: %.0f lines/s\n", median(baseline));
    std::printf("  ratio: %.3f (goal >= 0.5)\n", median(ratios));
    // Taken over the calls of all rounds together, 600000 samples with the default 200 bursts and
    // 3 rounds.
    std::printf("  median time of one Log call: %.2f us\n", median(logTimes));
    std::printf("ratio usagelog_rate %.3f goal >= 0.5\n", median(ratios));
    CoUninitialize();
    return 0;
}
