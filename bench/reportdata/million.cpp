// At a million detail rows (the benchmark project repeated to 100,000 elements):
// the report calculation (nine steps, one save), the first page of the bolt table
// shown, and its PDF export, each with its time and the peak resident size of the
// process that ran it. Each figure comes from a child forked with the project
// loaded, as the program holds it while the user does these.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchProject.h"
#include "LVTReportWidget.h"
#include "ReportBenchData.h"
#include "ReportDataBuilder_p.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "lvtengine/LVTPageContainerIntf.h"

using namespace reportbench;

namespace {

constexpr int copies = 50;

// The elements and details of the project again, copies - 1 times, each copy's
// parts under its own parents.
void repeat(const TBLModel& project)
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

void figure(const char* what, double ms)
{
    std::printf("%s: %.2f s, peak RSS %.0f MB\n", what, ms / 1000, peakKilobytes() / 1024.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    BenchProject::prepareEnvironment();
    QApplication app(argc, argv);
    BenchProject bench;
    const QDir dir(bench.programFolder());
    if (!buildTables(bench, "reportmillion_bench"))
        return 1;
    const TBLModel project = load(dir.filePath("project.tbl")), sysInfo = load(dir.filePath("SysInfo.tbl"));
    repeat(project);
    const TBLModel report = load(REPORT_DATABASE);
    QList<int> floors;
    for (int f = 1; f <= floorCount; ++f)
        floors << f;
    const QString database = dir.filePath("Report.tbl");
    std::printf("project: %d elements, %d detail rows; peak RSS with it loaded %.0f MB\n",
                project.findTable("Element", "DB").recordCount(), project.findTable("Detail", "DB").recordCount(),
                peakKilobytes() / 1024.0);

    const bool calculated = inChild([&] {
        QElapsedTimer t;
        t.start();
        ReportDataBuilderPrivate builder(project, sysInfo, report, floors, [&](const TBLModel& m) { save(m, database); });
        builder.buildAll();
        figure("report calculation", t.nsecsElapsed() / 1e6);
        return true;
    });
    if (!calculated || !QFileInfo::exists(database)) {
        std::fprintf(stderr, "reportmillion_bench: the calculation failed\n");
        return 1;
    }
    // The engine is found the way the program finds it, in the program folder.
    QDir::setCurrent(QFileInfo(LVTENGINE_LIBRARY).path());
    const QString boltTemplate = QStringLiteral(REPORT_TEMPLATES "/ReportBolt.lvt");
    const auto showBolts = [&](STKTCReportWidget& widget) {
        widget.resize(1000, 800);
        widget.show();
        widget.load(boltTemplate, database);
        QApplication::processEvents();
        return widget.pageContainer() && widget.pageContainer()->pageCount() > 0;
    };
    bool ok = inChild([&] {
        QElapsedTimer t;
        t.start();
        STKTCReportWidget widget;
        const bool shown = showBolts(widget);
        figure("first page of the bolt table shown", t.nsecsElapsed() / 1e6);
        if (shown)
            std::printf("bolt table: %d pages\n", widget.pageContainer()->pageCount());
        return shown;
    });
    ok = inChild([&] {
        STKTCReportWidget widget;
        if (!showBolts(widget))
            return false;
        const QString pdf = dir.filePath("bolts.pdf");
        QElapsedTimer t;
        t.start();
        const bool written = widget.exportTo("Provider=pdfwriter;path=" + pdf + ";type=new");
        figure("PDF export of the bolt table", t.nsecsElapsed() / 1e6);
        std::printf("bolt table PDF: %.1f MB\n", QFileInfo(pdf).size() / 1048576.0);
        return written;
    }) && ok;
    return ok ? 0 : 1;
}
