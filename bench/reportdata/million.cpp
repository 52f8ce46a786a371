// At a million detail rows (the benchmark project repeated to 100,000 elements):
// the report calculation (nine steps, one save), the first page of the bolt table
// shown and the rest built under the event loop, and its PDF export asked for at
// once, each with its time and the peak resident size of the process that ran it. Each figure comes from a child forked with the project
// loaded, as the program holds it while the user does these.
// Then, medians of five: the bolt table's page (the largest report) opened on its
// tab at 100,000 and at 1,000,000 detail rows, and opened again with nothing
// changed; the bill export at 1,000,000 rows against libxlsxwriter writing the
// same cells, with the peak memory the export adds over its file's size. At
// 100,000 rows: the bolt table's first page built in steps against in one go,
// its page visited again after the other nine, and the longest wait of the
// window during the batch export.
// --first-page measures only the bolt table's page at both sizes (and its visit
// again); --bill only the bill export; --databases DIR keeps the two report databases there and takes them
// from there on the next run, so that neither calculation runs again.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchProject.h"
#include "LVTReportWidget.h"
#include "ReportBenchData.h"
#include "ReportDataBuilder_p.h"
#include "ReportPageFigures.h"
#include "STKTCBillExport.h"
#include "STKTCProject.h"
#include "STKTCReportFrame.h"
#include "STKTCReportState.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "lvtengine/LVTPageContainerIntf.h"

using namespace reportbench;

namespace {

// Under --smoke, the suite's run that only checks the figures are made: 40,000 and 20,000 rows, one round.
int copies = 50, smallCopies = 5, rounds = 5;

// The elements and details of the project again, copies - 1 times, each copy's
// parts under its own parents.
void repeat(const TBLModel& project, int copies)
{
    const TBLTable elements = project.findTable("Element", "DB"), details = project.findTable("Detail", "DB");
    const int elementRows = elements.recordCount(), detailRows = details.recordCount();
    QHash<int, QVector<int>> detailsOf;
    for (int i = 0; i < detailRows; ++i)
        detailsOf[details.record(i).asInteger("ElementID")].append(i);
    for (int c = 1; c < copies; ++c) {
        for (int i = 0; i < elementRows; ++i) {
            const TBLRecord source = elements.record(i);
            const TBLRecord e = elements.newRecord();
            e.assign(source);
            elements.append(e);
            QHash<int, int> parentOf;
            for (int d : detailsOf.value(source.id())) {
                const TBLRecord sd = details.record(d);
                const TBLRecord r = details.newRecord();
                r.assign(sd);
                r.setAsInteger("ElementID", e.id());
                if (!sd.isNull("pID"))
                    r.setAsInteger("pID", parentOf.value(sd.asInteger("pID")));
                details.append(r);
                parentOf.insert(sd.id(), r.id());
            }
        }
    }
}

long peakKilobytes()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs work in a child; work prints its own figure line.
bool inChild(const std::function<bool()>& work)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const bool ok = work();
        std::fflush(nullptr);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Resident and peak resident sizes in KiB, from /proc/self/status.
long statusKb(const char* key)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0)
            kb = std::atol(line + n);
    std::fclose(f);
    return kb;
}

// The peak resident size starts again from the present one.
bool resetPeak()
{
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f)
        return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

void figure(const char* what, double ms)
{
    std::printf("%s: %.2f s, peak RSS %.0f MB\n", what, ms / 1000, peakKilobytes() / 1024.0);
    std::fflush(stdout);
}

// The bill of the million rows: the export and libxlsxwriter, each in a child
// of its own per round, the export's added peak and its longest unanswered
// wait; ratios prints their figures.
bool billExportFigures(const TBLModel& project, const QDir& dir, std::function<void()>* ratios)
{
    QuietPrompt quiet;
    STKTCPrompt::setInstance(&quiet);
    TBLTable floorsT = project.findTable("Floor", "DB"), elementsT = project.findTable("Element", "DB"),
             detailsT = project.findTable("Detail", "DB"), coloursT = project.findTable("CellColor", "DB");
    const QString xls = dir.filePath("bill.xls"), xlsx = dir.filePath("bill.xlsx");
    const long long expectedCells = 21LL * (elementsT.recordCount() + detailsT.recordCount());
    std::vector<double> exportMs, xlsxMs, addedKb, fileBytes, unansweredMs, unansweredShares;
    for (int i = 0; i < rounds; ++i) {
        double e[4], x[1];
        const bool exported = measuredInChild(
            [&](double* out) {
                QFile::remove(xls);
                const long before = statusKb("VmRSS:");
                if (!resetPeak())
                    return false;
                // The longest a posted event waited for the window meanwhile.
                AnswerProbe probe;
                QElapsedTimer t;
                t.start();
                probe.start();
                exportBillToXls(nullptr, floorsT, elementsT, detailsT, coloursT, billColumns(), xls);
                out[3] = probe.stop();
                out[0] = t.nsecsElapsed() / 1e6;
                out[1] = statusKb("VmHWM:") - before;
                out[2] = QFileInfo(xls).size();
                // Written and told so, nothing refused.
                return quiet.informations == 1 && quiet.warnings == 0 && out[2] > 0;
            },
            e, 4);
        const bool baseline = measuredInChild(
            [&](double* out) {
                QElapsedTimer t;
                t.start();
                const long long cells = xlsxBill(project, xlsx.toUtf8().constData());
                out[0] = t.nsecsElapsed() / 1e6;
                return cells == expectedCells && QFileInfo(xlsx).size() > 0;
            },
            x, 1);
        if (!exported || !baseline) {
            std::fprintf(stderr, "reportmillion_bench: the bill export failed\n");
            return false;
        }
        exportMs.push_back(e[0]);
        unansweredShares.push_back(e[3] / e[0]);
        unansweredMs.push_back(e[3]);
        addedKb.push_back(e[1]);
        fileBytes.push_back(e[2]);
        xlsxMs.push_back(x[0]);
    }
    STKTCPrompt::setInstance(nullptr);
    const double exportMedian = median(exportMs), xlsxMedian = median(xlsxMs);
    const double addedMb = median(addedKb) / 1024, fileMb = median(fileBytes) / 1048576;
    std::printf("bill export at 1M rows: %lld cells, .xls %.0f ms, %.0f MB file, +%.0f MB peak, the longest "
                "unanswered %.0f ms; libxlsxwriter .xlsx %.0f ms (medians of %d)\n",
                expectedCells, exportMedian, fileMb, addedMb, median(unansweredMs), xlsxMedian, rounds);
    *ratios = [=] {
        std::printf("ratio bill_1m_vs_libxlsxwriter %.2f goal <= 0.5\n", exportMedian / xlsxMedian);
        std::printf("ratio bill_memory_1m %.2f goal <= 2\n", addedMb / fileMb);
        std::printf("ratio bill_export_1m_longest_unanswered %.3f goal <= 0.1\n", median(unansweredShares));
    };
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    BenchProject::prepareEnvironment();
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.contains(QStringLiteral("--smoke"))) {
        copies = 2;
        smallCopies = 1;
        rounds = 1;
    }
    const bool firstPageOnly = arguments.contains(QStringLiteral("--first-page"));
    const bool billOnly = arguments.contains(QStringLiteral("--bill"));
    const int databasesAt = arguments.indexOf(QStringLiteral("--databases"));
    const QString kept = databasesAt > 0 && databasesAt + 1 < arguments.size() ? arguments.at(databasesAt + 1) : QString();
    BenchProject bench;
    const QDir dir(bench.programFolder());
    if (!buildTables(bench, "reportmillion_bench"))
        return 1;
    const TBLModel project = load(dir.filePath("project.tbl")), sysInfo = load(dir.filePath("SysInfo.tbl"));
    const TBLModel smallProject = load(dir.filePath("project.tbl"));
    repeat(project, copies);
    repeat(smallProject, smallCopies);
    const TBLModel report = load(REPORT_DATABASE);
    QList<int> floors;
    for (int f = 1; f <= floorCount; ++f)
        floors << f;
    const QString database = dir.filePath("Report.tbl");
    std::printf("project: %d elements, %d detail rows; peak RSS with it loaded %.0f MB\n",
                project.findTable("Element", "DB").recordCount(), project.findTable("Detail", "DB").recordCount(),
                peakKilobytes() / 1024.0);
    if (billOnly) {
        std::function<void()> billRatios;
        if (!billExportFigures(project, dir, &billRatios))
            return 1;
        billRatios();
        return 0;
    }

    const QString smallDatabase = dir.filePath("Report100k.tbl");
    const auto keptCopy = [&](const QString& file) { return kept.isEmpty() ? QString() : QDir(kept).filePath(QFileInfo(file).fileName()); };
    const auto fromKept = [&](const QString& file) {
        return !kept.isEmpty() && QFileInfo::exists(keptCopy(file)) && QFile::copy(keptCopy(file), file);
    };
    const bool smallCalculated = fromKept(smallDatabase) || inChild([&] {
        ReportDataBuilderPrivate builder(smallProject, sysInfo, load(REPORT_DATABASE), floors,
                                         [&](const TBLModel& m) { save(m, smallDatabase); });
        builder.buildAll();
        return true;
    });
    const bool calculated = smallCalculated && (fromKept(database) || inChild([&] {
        QElapsedTimer t;
        t.start();
        ReportDataBuilderPrivate builder(project, sysInfo, report, floors, [&](const TBLModel& m) { save(m, database); });
        builder.buildAll();
        figure("report calculation", t.nsecsElapsed() / 1e6);
        return true;
    }));
    if (!calculated || !QFileInfo::exists(database)) {
        std::fprintf(stderr, "reportmillion_bench: the calculation failed\n");
        return 1;
    }
    if (!kept.isEmpty()) {
        QDir().mkpath(kept);
        for (const QString& file : {smallDatabase, database})
            if (!QFileInfo::exists(keptCopy(file)))
                QFile::copy(file, keptCopy(file));
    }
    // The engine is found the way the program finds it, in the program folder.
    QDir::setCurrent(QFileInfo(LVTENGINE_LIBRARY).path());
    const QString boltTemplate = QStringLiteral(REPORT_TEMPLATES "/ReportBolt.lvt");
    const auto showBolts = [&](STKTCReportWidget& widget) {
        widget.resize(1000, 800);
        widget.show();
        widget.startLoad(boltTemplate, database);
        return untilTrue([&] { return widget.shownPageCount() > 0; });
    };
    bool ok = firstPageOnly || inChild([&] {
        QElapsedTimer t;
        t.start();
        STKTCReportWidget widget;
        const bool shown = showBolts(widget);
        QApplication::processEvents();
        figure("first page of the bolt table shown", t.nsecsElapsed() / 1e6);
        // The rest is made under the event loop: the longest time it kept the loop.
        const qint64 gap = longestGap([&] { return !widget.isBuilding(); });
        figure("every page of the bolt table built", t.nsecsElapsed() / 1e6);
        if (shown)
            std::printf("bolt table: %d pages; the longest step kept the window %lld ms\n",
                        widget.pageContainer()->pageCount(), gap);
        return shown && gap >= 0 && widget.shownPageCount() == widget.pageContainer()->pageCount();
    });
    ok = (firstPageOnly || inChild([&] {
        STKTCReportWidget widget;
        if (!showBolts(widget))
            return false;
        const QString pdf = dir.filePath("bolts.pdf");
        QElapsedTimer t;
        t.start();
        // Right after page one: the export waits for the rest.
        const bool written = widget.exportTo("Provider=pdfwriter;path=" + pdf + ";type=new");
        figure("PDF export of the bolt table from its first page shown", t.nsecsElapsed() / 1e6);
        std::printf("bolt table PDF: %.1f MB\n", QFileInfo(pdf).size() / 1048576.0);
        return written && !widget.isBuilding();
    })) && ok;
    if (!ok)
        return 1;

    // The bolt table's page as the user opens it: its tab shown, the page built
    // and painted; then the table page and back, nothing changed.
    const QString reportFolder = bench.programFolder() + QStringLiteral("/report");
    QDir().mkpath(reportFolder);
    for (const QString& name : QDir(QStringLiteral(REPORT_TEMPLATES)).entryList({QStringLiteral("*.lvt")}, QDir::Files))
        QFile::copy(QStringLiteral(REPORT_TEMPLATES "/") + name, reportFolder + u'/' + name);
    const QString shownDatabase = bench.project().getReportFilePath();
    QDir().mkpath(QFileInfo(shownDatabase).path());
    const auto boltPage = [&](const QString& source, double* out) {
        QFile::remove(shownDatabase);
        if (!QFile::copy(source, shownDatabase))
            return false;
        STKTCReportFrameN<4> frame(&bench.mainForm());
        frame.initFrame();
        frame.resize(1000, 800);
        frame.show();
        QApplication::processEvents();
        std::vector<double> first, again;
        int pages = 0;
        for (int i = 0; i < rounds; ++i) {
            // What a calculation leaves: the tables new, the pages to be built.
            setReportsOutdated(false);
            QElapsedTimer t;
            t.start();
            frame.activate();
            STKTCReportWidget* built = frame.reportWidget();
            const qint64 toFirst = built ? longestGap([&] { return built->shownPageCount() > 0; }) : -1;
            if (toFirst < 0)
                return false;
            QApplication::processEvents();
            first.push_back(t.nsecsElapsed() / 1e6);
            // The rest of the pages, before the table page and back.
            const qint64 toLast = longestGap([&] { return !built->isBuilding(); });
            if (toLast < 0 || built->pageContainer()->pageCount() < 2
                || built->shownPageCount() != built->pageContainer()->pageCount())
                return false;
            pages = built->pageContainer()->pageCount();
            frame.deactivate();
            QApplication::processEvents();
            t.restart();
            frame.activate();
            QApplication::processEvents();
            again.push_back(t.nsecsElapsed() / 1e6);
            // The visit shows the pages already built, on page one.
            if (frame.reportWidget() != built || built->pageContainer()->pageCount() != pages)
                return false;
            frame.deactivate();
        }
        // Once more, the longest a posted event waited from the tab click to the last page.
        setReportsOutdated(false);
        AnswerProbe probe;
        probe.start();
        frame.activate();
        STKTCReportWidget* built = frame.reportWidget();
        if (!built || !untilTrue([&] { return !built->isBuilding(); }))
            return false;
        const qint64 gap = probe.stop();
        frame.deactivate();
        out[0] = median(first);
        out[1] = median(again);
        out[2] = pages;
        out[3] = gap;
        return true;
    };
    double small[4], large[4];
    if (!measuredInChild([&](double* out) { return boltPage(smallDatabase, out); }, small, 4)
        || !measuredInChild([&](double* out) { return boltPage(database, out); }, large, 4)) {
        std::fprintf(stderr, "reportmillion_bench: the bolt table's page did not show\n");
        return 1;
    }
    std::printf("bolt table page, tab to first page painted: 100k rows %.0f ms (%.0f pages), 1M rows %.0f ms "
                "(%.0f pages); again with nothing changed %.1f ms, %.1f ms (medians of %d)\n",
                small[0], small[2], large[0], large[2], small[1], large[1], rounds);
    std::printf("bolt table page: the longest a posted event waited during a first visit, from the tab "
                "click to the last page: 100k rows %.0f ms, 1M rows %.0f ms\n",
                small[3], large[3]);
    const auto pageRatios = [&] {
        std::printf("ratio report_first_page_growth %.2f goal <= 1.5\n", large[0] / small[0]);
        std::printf("ratio report_revisit_vs_first %.3f goal <= 0.05\n", large[1] / large[0]);
    };
    if (firstPageOnly) {
        pageRatios();
        return 0;
    }

    // The smaller project's report tables as the program shows and exports them.
    double firstPage = 0, revisit = 0, batch = 0;
    QFile::remove(shownDatabase);
    if (!QFile::copy(smallDatabase, shownDatabase) || !firstPageVsUnstepped(boltTemplate, smallDatabase, rounds, &firstPage)
        || !revisitAfterOthers(bench, rounds, &revisit)
        || !batchExportLongestUnanswered(bench, rounds, &batch)) {
        std::fprintf(stderr, "reportmillion_bench: the report pages of the smaller project failed\n");
        return 1;
    }

    std::function<void()> billRatios;
    if (!billExportFigures(project, dir, &billRatios))
        return 1;
    pageRatios();
    std::printf("ratio report_first_page_100k_vs_unstepped %.2f goal <= 1.1\n", firstPage);
    std::printf("ratio report_revisit_after_others_100k %.3f goal <= 0.05\n", revisit);
    std::printf("ratio batch_export_100k_longest_unanswered %.3f goal <= 0.1\n", batch);
    billRatios();
    return 0;
}
