// tablepage_bench: the table page of the program's main window (floor box, element
// tree and list, input table) on projects shaped like a user's, of 10,000, 100,000
// and 1,000,000 detail rows over ten floors and eight element types, each holding
// the same tables of 5,000 and 2,500 rows. Every command goes through the widgets
// a user touches, and beside it, in the same run, its baseline: a QTableView on a
// QStandardItemModel of the same cells, or the engine's writes, or its load.
//
//   tablepage_bench [--sizes 10k,100k,1m] [--figures NAME,...] [--cap SECONDS]
//                   [--rounds N] [--projects DIR]
//
// --figures takes the ratio names below (or their stems: switch, edit, undo, size,
// paste, delete, paste10k, element10k, shown, firstedit, open, save, memory). Projects of
// 100,000 rows and more hold one element of 10,000 rows; "shown" makes a project of
// the largest size with every element in one table. Each figure's work runs in a
// child process over the saved project; one that passes --cap seconds (300) is
// stopped, and its ratio is printed as the lower bound the cap gives, marked so.
// Without 1m in --sizes, the figures of 1m are taken at the largest size run and
// named NAME@SIZE; without 100k, those of 100k at the smallest, named likewise; a
// figure whose table the sizes run do not hold is printed as "ratio NAME skipped:
// WHY". Projects are made once into --projects (a temporary folder).
// Medians of --rounds rounds (5); the first edit after an open three at 1m, each
// in a child run of its own.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "BenchProject.h"
#include "PageRun.h"
#include "STKTCPrompt.h"
#include "TakeoffProject.h"

#include <QApplication>

namespace {

const char* const program = "tablepage_bench";

void out(const QString& text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

QString sizeName(int rows)
{
    return rows >= 1000000 ? QStringLiteral("%1m").arg(rows / 1000000) : QStringLiteral("%1k").arg(rows / 1000);
}

int parseSize(QString s)
{
    s = s.trimmed().toLower();
    const int factor = s.endsWith('m') ? 1000000 : s.endsWith('k') ? 1000 : 1;
    if (factor > 1)
        s.chop(1);
    return int(s.toDouble() * factor);
}

// What one child run measured of a figure.
struct Measured
{
    std::map<QString, std::vector<double>> values;
    bool capped = false;
    double cappedMs = 0;  // how long the timed command had run when stopped
    QString failure;

    double median(const QString& key) const
    {
        auto it = values.find(key);
        if (it == values.end() || it->second.empty())
            return 0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v.at(v.size() / 2);
    }
    bool has(const QString& key) const { return median(key) > 0; }
};

using Results = QHash<QString, Measured>;  // by "SIZE/figure"

// Runs the figures in child processes over the file, one after another; a figure
// that passes the cap is stopped and the rest go on in a new child.
void runChildren(const QString& file, int rows, QStringList figures, int rounds, int capSeconds, Results& results,
                 const QString& homes)
{
    while (!figures.isEmpty()) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--run"), file, QString::number(rounds), figures.join(','), homes});
        if (!child.waitForStarted()) {
            out(QStringLiteral("failed to start a child run"));
            return;
        }
        QString figure;
        QElapsedTimer sinceBegin, sinceStart;
        QByteArray pending;
        bool stopped = false;
        const auto key = [&](const QString& f) { return sizeName(rows) + '/' + f; };
        while (true) {
            const bool more = child.waitForReadyRead(1000) || child.bytesAvailable() > 0;
            pending += child.readAllStandardOutput();
            int nl;
            while ((nl = pending.indexOf('\n')) >= 0) {
                const QString l = QString::fromUtf8(pending.left(nl));
                pending.remove(0, nl + 1);
                const QStringList w = l.split(' ');
                if (w.value(0) == QLatin1String("begin")) {
                    figure = w.value(1);
                    sinceBegin.start();
                    sinceStart.start();
                    out(QStringLiteral("%1 %2 ...").arg(sizeName(rows), figure));
                } else if (w.value(0) == QLatin1String("start")) {
                    sinceStart.start();
                } else if (w.value(0) == QLatin1String("value")) {
                    results[key(w.value(1))].values[w.value(2)].push_back(w.value(3).toDouble());
                } else if (w.value(0) == QLatin1String("end")) {
                    figures.removeAll(figure);
                    figure.clear();
                } else if (w.value(0) == QLatin1String("fail")) {
                    const QString f = w.value(1);
                    results[key(f)].failure = l.section(' ', 2);
                    out(QStringLiteral("%1 %2 failed: %3").arg(sizeName(rows), f, l.section(' ', 2)));
                    figures.removeAll(f);
                    if (f == QLatin1String("open") && figure.isEmpty()) {
                        // The project itself did not open: nothing else can run.
                        for (const QString& rest : qAsConst(figures))
                            results[key(rest)].failure = QStringLiteral("the project did not open");
                        figures.clear();
                    }
                    figure.clear();
                } else if (w.value(0) == QLatin1String("info")) {
                    out(QStringLiteral("%1 %2").arg(sizeName(rows), l.section(' ', 1)));
                }
            }
            if (child.state() == QProcess::NotRunning && !more)
                break;
            if (!figure.isEmpty() && sinceBegin.elapsed() > capSeconds * 1000LL) {
                Measured& m = results[key(figure)];
                m.capped = true;
                m.cappedMs = sinceStart.elapsed();
                out(QStringLiteral("%1 %2 stopped at the cap of %3 s").arg(sizeName(rows), figure).arg(capSeconds));
                figures.removeAll(figure);
                child.kill();
                child.waitForFinished();
                stopped = true;
                break;
            }
        }
        if (!stopped) {
            child.waitForFinished();
            // Whatever the child left unsaid it could not do.
            for (const QString& f : qAsConst(figures))
                if (results.value(key(f)).failure.isEmpty())
                    results[key(f)].failure = QStringLiteral("the child run ended (exit %1)").arg(child.exitCode());
            figures.clear();
        }
    }
}

struct Ratio
{
    const char* name;
    const char* goal;
};

class Report
{
public:
    Report(const Results& r, const QString& large, int capSeconds) : r(r), large(large), cap(capSeconds) {}

    // A ratio of two medians; a capped numerator gives a lower bound.
    void print(const char* name, const char* goal, const QString& numFig, const QString& numKey,
               const QString& denFig, const QString& denKey, double denScale = 1)
    {
        QString label = QLatin1String(name);
        const QString size = numFig.section('/', 0, 0);
        if (label.contains(QLatin1String("_100k"))) {
            if (size != QLatin1String("100k"))
                label = label.remove(QLatin1String("_100k")) + '@' + size;
        } else if (large != QLatin1String("1m") && (numFig.startsWith(large) || denFig.startsWith(large))) {
            label = label.remove(QLatin1String("_1m")) + '@' + large;
        }
        const Measured n = r.value(numFig), d = r.value(denFig);
        if (!n.failure.isEmpty() || !d.failure.isEmpty()) {
            out(QStringLiteral("failed %1: %2").arg(label, n.failure.isEmpty() ? d.failure : n.failure));
            return;
        }
        // A capped baseline of another figure would bound the ratio from above only.
        if ((d.capped && denFig != numFig) || !d.has(denKey)) {
            out(QStringLiteral("not measured %1: its baseline %2 %3").arg(label, denFig, d.capped ? "passed the cap" : "has no value"));
            return;
        }
        double num = n.median(numKey);
        QString note;
        if (n.capped) {
            // What ran before the cap bounds the median from below.
            const auto it = n.values.find(numKey);
            double low = n.cappedMs;
            if (it != n.values.end())
                for (double v : it->second)
                    low = std::min(low, v);
            num = low;
            note = QStringLiteral(" # lower bound: %1 stopped at the cap of %2 s").arg(numFig).arg(cap);
        } else if (!n.has(numKey)) {
            out(QStringLiteral("not measured %1: %2 has no value").arg(label, numFig));
            return;
        }
        out(QStringLiteral("ratio %1 %2 goal %3%4").arg(label).arg(num / (d.median(denKey) * denScale), 0, 'f', 2)
                .arg(QLatin1String(goal), note));
    }

    // A figure the sizes run cannot take.
    void skip(const char* name, const char* why) { out(QStringLiteral("ratio %1 skipped: %2").arg(QLatin1String(name), QLatin1String(why))); }

private:
    const Results& r;
    QString large;
    int cap;
};

int makeProject(int rows, const QString& file, TakeoffProject::Shape shape)
{
    BenchPrompt prompt(program);
    STKTCPrompt::setInstance(&prompt);
    BenchProject setup;
    if (!setup.copyInputContent(STKT_CONTENT_DIR)) {
        std::fprintf(stderr, "%s: the content could not be copied\n", program);
        return 1;
    }
    const QString error = TakeoffProject::write(setup, rows, file, shape);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", program, qPrintable(error));
        return 1;
    }
    setup.removeFolders();
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    BenchProject::prepareEnvironment();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--make"))
        return makeProject(args.value(2).toInt(), args.value(3),
                           args.value(4) == QLatin1String("onetable") ? TakeoffProject::OneTable : TakeoffProject::Spread);
    if (args.value(1) == QLatin1String("--run"))
        return runPage(args.value(2), args.value(4).split(','), args.value(3).toInt(), args.value(5));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"sizes", "Project sizes.", "list", "10k,100k,1m"});
    parser.addOption({"figures", "Figures to measure (names or stems).", "list", "all"});
    parser.addOption({"cap", "Seconds a figure may take.", "seconds", "300"});
    parser.addOption({"rounds", "Rounds of each figure.", "n", "5"});
    parser.addOption({"projects", "Folder of the generated projects, kept between runs.", "dir"});
    parser.process(app);
    QList<int> sizes;
    for (const QString& s : parser.value("sizes").split(','))
        sizes << parseSize(s);
    std::sort(sizes.begin(), sizes.end());
    const int cap = parser.value("cap").toInt(), rounds = qMax(1, parser.value("rounds").toInt());
    QStringList wanted = parser.value("figures").split(',');
    const auto want = [&](const char* stem) { return wanted.contains("all") || wanted.contains(stem); };
    const QHash<QString, QString> stems{
        {"switch_growth", "switch"}, {"switch_vs_qtableview", "switch"}, {"edit_vs_qtableview_1m", "edit"},
        {"undo_vs_qtableview_1m", "undo"}, {"size_edit_vs_length_edit", "size"}, {"paste_1k_growth", "paste"},
        {"delete_1k_growth", "delete"}, {"delete_1k_vs_paste_1k", "delete"}, {"paste_10k_into_1m", "paste10k"},
        {"first_edit_after_open", "firstedit"}, {"open_1m_vs_engine_load", "open"}, {"memory_1m_tablepage", "memory"},
        {"edit_vs_tuned_qtableview_1m", "edit"}, {"delete_element_10k_vs_paste", "element10k"},
        {"undo_paste_10k_vs_paste", "paste10k"}, {"paste_1k_into_1m_shown", "shown"}, {"undo_1k_into_1m_shown", "shown"},
        {"save_1m_vs_engine_save", "save"}, {"open_100k_vs_sqlite_scan", "open"}, {"open_1m_vs_sqlite_scan", "open"},
        {"open_1m_cpu_vs_sqlite_scan", "open"}, {"save_100k_vs_sqlite_write", "save"},
        {"save_1m_vs_sqlite_write", "save"}, {"open_1m_longest_unanswered", "open"},
        {"save_1m_longest_unanswered", "save"}};
    for (const QString& w : QStringList(wanted))
        if (stems.contains(w))
            wanted << stems.value(w);
    if (wanted.contains("delete_1k_vs_paste_1k") || wanted.contains("shown"))
        wanted << "paste";

    QTemporaryDir temporary;
    const QString folder = parser.isSet("projects") ? parser.value("projects") : temporary.path();
    QDir().mkpath(folder);
    const int largest = sizes.last(), smallest = sizes.first();
    // The figures of 100k: at 100k, else at the smallest size run.
    const int middle = sizes.contains(100000) ? 100000 : smallest;
    Results results;
    const auto made = [&](int rows, const QString& file, const char* shape) {
        if (QFileInfo::exists(file))
            return true;
        QElapsedTimer t;
        t.start();
        QProcess make;
        make.setProcessChannelMode(QProcess::ForwardedChannels);
        make.start(QCoreApplication::applicationFilePath(), {"--make", QString::number(rows), file, QLatin1String(shape)});
        if (!make.waitForFinished(3600000) || make.exitCode() != 0) {
            out(QStringLiteral("the project of %1 rows could not be made").arg(rows));
            return false;
        }
        out(QStringLiteral("made %1 (%2 MB) in %3 s").arg(QFileInfo(file).fileName())
                .arg(QFileInfo(file).size() / 1048576.0, 0, 'f', 1).arg(t.elapsed() / 1000.0, 0, 'f', 1));
        return true;
    };
    for (int rows : qAsConst(sizes)) {
        const QString file = QStringLiteral("%1/takeoff-%2.stkt").arg(folder, sizeName(rows));
        if (!made(rows, file, "spread"))
            return 1;
        const bool isLarge = rows == largest && sizes.size() > 1, isSmall = rows == smallest;
        QStringList figures;
        if (want("switch"))
            figures << "switch";
        if ((want("edit") || want("undo") || want("size")) && !isSmall)
            figures << "edit";
        if (want("paste"))
            figures << "paste1k";
        if (want("delete"))
            figures << "delete1k";
        if (want("paste10k") && rows >= 500000)
            figures << "paste10k";
        if (want("element10k") && rows >= 100000)
            figures << "element10k";
        // The children's homes lie in the temporary folder, a stopped child's too.
        const QString homes = temporary.path();
        runChildren(file, rows, figures, rounds, cap, results, homes);
        // One first edit per opened window: a child each.
        if (want("firstedit") && isLarge)
            for (int i = 0; i < (rows >= 1000000 ? qMin(rounds, 3) : rounds); ++i)
                runChildren(file, rows, {"firstedit"}, 1, cap, results, homes);
        const bool openAndSave = sizes.size() > 1 && (isLarge || rows == middle);
        if (openAndSave && want("open"))
            runChildren(file, rows, {"open"}, rounds, cap, results, homes);
        if (isLarge && want("memory"))
            runChildren(file, rows, {"memory"}, 1, cap, results, homes);
        if (openAndSave && want("save"))
            runChildren(file, rows, {"save"}, rounds, cap, results, homes);
        // The same paste into a table of every row of a project of one floor and type.
        if (isLarge && want("shown")) {
            const QString one = QStringLiteral("%1/takeoff-%2-onetable.stkt").arg(folder, sizeName(rows));
            if (!made(rows, one, "onetable"))
                return 1;
            runChildren(one, rows, {"paste1kshown"}, rounds, cap, results, homes);
        }
    }

    // The medians each ratio is made of.
    for (auto it = results.cbegin(); it != results.cend(); ++it)
        for (const auto& v : it.value().values) {
            Measured m;
            m.values[v.first] = v.second;
            out(QStringLiteral("%1 %2: median %3 of %4 rounds").arg(it.key(), v.first)
                    .arg(m.median(v.first), 0, 'f', 3).arg(v.second.size()));
        }

    const QString big = sizeName(largest), small = sizeName(smallest), mid = sizeName(middle);
    Report report(results, big, cap);
    const auto at = [](const QString& size, const char* figure) { return size + '/' + QLatin1String(figure); };
    if (sizes.size() > 1) {
        if (want("switch")) {
            report.print("switch_growth", "<= 1.5", at(big, "switch"), "page", at(small, "switch"), "page");
            report.print("switch_vs_qtableview", "<= 3", at(big, "switch"), "page", at(big, "switch"), "qtableview");
        }
        if (want("edit")) {
            report.print("edit_vs_qtableview_1m", "<= 2", at(big, "edit"), "page", at(big, "edit"), "qtableview");
            report.print("edit_vs_tuned_qtableview_1m", "<= 2", at(big, "edit"), "page", at(big, "edit"),
                         "qtableview_tuned");
        }
        if (want("undo"))
            report.print("undo_vs_qtableview_1m", "<= 3", at(big, "edit"), "undo", at(big, "edit"), "qtableview_undo");
        if (want("size"))
            report.print("size_edit_vs_length_edit", "<= 3", at(big, "edit"), "size", at(big, "edit"), "page");
        if (want("paste"))
            report.print("paste_1k_growth", "<= 1.5", at(big, "paste1k"), "page", at(small, "paste1k"), "page");
        if (want("delete")) {
            report.print("delete_1k_growth", "<= 1.5", at(big, "delete1k"), "page", at(small, "delete1k"), "page");
            report.print("delete_1k_vs_paste_1k", "<= 2", at(big, "delete1k"), "page", at(big, "paste1k"), "page");
        }
        if (want("paste10k") && largest >= 500000) {
            report.print("paste_10k_into_1m", "<= 3", at(big, "paste10k"), "page", at(big, "paste10k"), "engine");
            report.print("undo_paste_10k_vs_paste", "<= 2", at(big, "paste10k"), "undo", at(big, "paste10k"), "page");
        } else if (want("paste10k")) {
            report.skip("paste_10k_into_1m", "its table is in projects of 500k rows and more");
            report.skip("undo_paste_10k_vs_paste", "its table is in projects of 500k rows and more");
        }
        if (want("element10k") && largest >= 100000)
            report.print("delete_element_10k_vs_paste", "<= 2", at(big, "element10k"), "delete", at(big, "element10k"),
                         "paste");
        else if (want("element10k"))
            report.skip("delete_element_10k_vs_paste", "its element is in projects of 100k rows and more");
        if (want("shown")) {
            report.print("paste_1k_into_1m_shown", "<= 3", at(big, "paste1kshown"), "page", at(big, "paste1k"), "page");
            report.print("undo_1k_into_1m_shown", "<= 3", at(big, "paste1kshown"), "undo", at(big, "paste1k"), "undo");
        }
        if (want("firstedit")) {
            report.print("first_edit_after_open", "<= 3", at(big, "firstedit"), "first", at(big, "firstedit"), "next");
        }
        if (want("open") && results.value(at(big, "open")).has("first"))
            out(QStringLiteral("info: the first edit after each close and open again in one window (a changed project closed unsaved after the first round): %1 ms (median of %2)")
                    .arg(results.value(at(big, "open")).median("first"), 0, 'f', 1)
                    .arg(results.value(at(big, "open")).values.at("first").size()));
        if (want("open")) {
            report.print("open_1m_vs_engine_load", "<= 3", at(big, "open"), "page", at(big, "open"), "engine");
            report.print("open_100k_vs_sqlite_scan", "<= 2.5", at(mid, "open"), "page", at(mid, "open"), "sqlite");
            report.print("open_1m_vs_sqlite_scan", "<= 2.5", at(big, "open"), "page", at(big, "open"), "sqlite");
            report.print("open_1m_cpu_vs_sqlite_scan", "<= 2.5", at(big, "open"), "page_cpu", at(big, "open"),
                         "sqlite_cpu");
            report.print("open_1m_longest_unanswered", "<= 0.1", at(big, "open"), "gap", at(big, "open"), "page");
        }
        if (want("save")) {
            report.print("save_1m_vs_engine_save", "<= 1.5", at(big, "save"), "page", at(big, "save"), "engine");
            report.print("save_100k_vs_sqlite_write", "<= 2", at(mid, "save"), "page", at(mid, "save"), "sqlite");
            report.print("save_1m_vs_sqlite_write", "<= 2", at(big, "save"), "page", at(big, "save"), "sqlite");
            report.print("save_1m_longest_unanswered", "<= 0.1", at(big, "save"), "gap", at(big, "save"), "page");
        }
        if (want("memory"))
            report.print("memory_1m_tablepage", "<= 8", at(big, "memory"), "rss_kb", at(big, "memory"), "file_bytes",
                         1.0 / 1024);
    }
    return 0;
}
