/*
 * Takes three timings of the report pages and prints each: a page built in steps against one built
 * in one go, a page visited again against its first visit, and the longest wait of a posted event
 * as a share of a batch export. The work runs inside measuredInChild, a forked process that sends
 * doubles back through a pipe, so widgets and settings made for one measurement do not reach the
 * parent or the next. Waiting goes through untilTrue, which pumps the event loop. The parent takes
 * medians and stores a ratio only on success; on failure the ratio is left untouched.
 */
#include "ReportPageFigures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchProject.h"
#include "LVTReportWidget.h"
#include "ReportBenchData.h"
#include "STKTCProject.h"
#include "STKTCReportExport.h"
#include "STKTCReportFrame.h"
#include "STKTCReportPages.h"
#include "STKTCReportState.h"
#include "lvtengine/LVTPageContainerIntf.h"

namespace reportbench {

namespace {

// Confirms the batch dialog at once with every report checked, into one folder;
// counts what it was told.
class ExportPrompt : public QuietPrompt
{
public:
    explicit ExportPrompt(const QString& folder) : m_folder(folder) {}
    // Texts of the choice prompts in the order asked. The export's check compares the whole list,
    // so an extra or a missing prompt fails the round.
    QStringList choices;
    int execDialog(QDialog* dialog) override
    {
        // onConfirm() is called straight from here and no modal loop is started. A dialog of
        // another class fails the cast and is dismissed with 0, the value of QDialog::Rejected.
        if (auto* batch = qobject_cast<STKTCReportExport*>(dialog))
            batch->onConfirm();
        return 0;
    }
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return m_folder; }
    int choice(QWidget*, const QString&, const QString& text, const QStringList&, int) override
    {
        choices << text;
        return -1;
    }

private:
    QString m_folder;
};

} // namespace

bool measuredInChild(const std::function<bool(double*)>& work, double* out, int count)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    // Text still buffered here would be copied into the child and printed a second time by the
    // child's own flush.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        std::vector<double> values(count, -1);
        const bool ok = work(values.data());
        // The callers' few doubles are far below PIPE_BUF, so one write and one read carry them
        // whole: for a count of 2, 16 bytes.
        if (ok && write(pipeEnds[1], values.data(), sizeof(double) * count) < 0)
            _exit(1);
        std::fflush(nullptr);
        // _exit skips the static destructors and exit handlers inherited from the parent. It skips
        // the stdio flush too, hence the explicit one before it.
        _exit(ok ? 0 : 1);
    }
    // While the parent held this end open, read would never see end of file, and a child that
    // exits without writing would block it forever.
    close(pipeEnds[1]);
    const ssize_t read = ::read(pipeEnds[0], out, sizeof(double) * count);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal fails WIFEXITED; a short or empty read fails the size test.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && read == ssize_t(sizeof(double) * count);
}

long long longestGap(const std::function<bool()>& done)
{
    QElapsedTimer t, pass;
    t.start();
    pass.start();
    qint64 longest = 0;
    while (!done()) {
        // Checked between passes only, so a single handler that never returns is not cut off by
        // the limit.
        if (t.elapsed() > 600000)
            return -1;
        // The 5 ms bound stops further events from being taken, but does not interrupt a running
        // handler: one that takes 40 ms makes a pass of about 40 ms, and that is the gap recorded.
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        longest = qMax(longest, pass.restart());
    }
    return longest;
}

bool untilTrue(const std::function<bool()>& done)
{
    return longestGap(done) >= 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // Five values give index 2, the middle one; four also give index 2, the upper of the two
    // middle ones, with no averaging. An empty vector makes at() throw.
    return v.at(v.size() / 2);
}

bool firstPageVsUnstepped(const QString& boltTemplate, const QString& database, int rounds, double* ratio)
{
    // out: the first page's time, the pages of the whole build.
    const auto shown = [&](bool stepped, double* out) {
        STKTCReportWidget widget;
        widget.resize(1000, 800);
        widget.show();
        // Handles the events of showing the empty window before the clock starts, so neither way
        // of building is charged for them.
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        if (stepped)
            widget.startLoad(boltTemplate, database);
        else
            widget.load(boltTemplate, database);
        if (!untilTrue([&] { return widget.shownPageCount() > 0; }))
            return false;
        // Lets the pending paint of the first page happen inside the measured time.
        QApplication::processEvents();
        out[0] = t.nsecsElapsed() / 1e6;
        if (!untilTrue([&] { return !widget.isBuilding(); }))
            return false;
        out[1] = widget.pageContainer()->pageCount();
        return widget.shownPageCount() == out[1];
    };
    std::vector<double> stepped, whole;
    double pages = 0;
    for (int i = 0; i < rounds; ++i) {
        double s[2], w[2];
        // Both ways must end with the same page count, and with at least two pages: with a single
        // page there would be nothing left to build after the first.
        if (!measuredInChild([&](double* out) { return shown(true, out); }, s, 2)
            || !measuredInChild([&](double* out) { return shown(false, out); }, w, 2) || s[1] != w[1] || s[1] < 2)
            return false;
        stepped.push_back(s[0]);
        whole.push_back(w[0]);
        pages = s[1];
    }
    std::printf("bolt table page 1: stepped %.0f ms, in one go %.0f ms (%.0f pages, medians of %d)\n",
                median(stepped), median(whole), pages, rounds);
    *ratio = median(stepped) / median(whole);
    return true;
}

bool revisitAfterOthers(BenchProject& bench, int rounds, double* ratio)
{
    // Page numbers start at 1 while frames is indexed from 0, so page 4 is frames.at(3).
    const int bolts = 4;
    const auto visits = [&](double* out) {
        std::vector<std::unique_ptr<STKTCReportFrame>> frames;
        for (int n = 1; n <= stktcReportPageCount; ++n) {
            frames.emplace_back(new STKTCReportFrame(&bench.mainForm(), n));
            frames.back()->initFrame();
            frames.back()->resize(1000, 800);
        }
        const auto visit = [&](STKTCReportFrame* frame, bool firstPage) {
            QElapsedTimer t;
            t.start();
            frame->show();
            frame->activate();
            STKTCReportWidget* widget = frame->reportWidget();
            // With firstPage false the wait is over at once, so such a visit needs only a widget
            // and a finished build, not a page shown.
            if (!widget || !untilTrue([&] { return !firstPage || widget->shownPageCount() > 0; }))
                return -1.0;
            QApplication::processEvents();
            const double ms = t.nsecsElapsed() / 1e6;
            // The time is already taken; the build is still finished here so that its remaining
            // steps do not run into the next visit's time.
            if (!untilTrue([&] { return !widget->isBuilding(); }))
                return -1.0;
            frame->deactivate();
            frame->hide();
            QApplication::processEvents();
            return ms;
        };
        std::vector<double> first, again;
        for (int i = 0; i < rounds; ++i) {
            // What a calculation leaves: the tables new, every page to be built.
            setReportsOutdated(false);
            STKTCReportFrame* bolt = frames.at(bolts - 1).get();
            first.push_back(visit(bolt, true));
            STKTCReportWidget* built = bolt->reportWidget();
            for (const auto& frame : frames)
                if (frame.get() != bolt && visit(frame.get(), false) < 0)
                    return false;
            int kept = 0;
            for (const auto& frame : frames)
                kept += frame->reportWidget() ? 1 : 0;
            again.push_back(visit(bolt, true));
            // The visit shows the pages built the first time, every report kept.
            if (first.back() < 0 || again.back() < 0 || bolt->reportWidget() != built || kept != stktcReportPageCount)
                return false;
        }
        out[0] = median(first);
        out[1] = median(again);
        return true;
    };
    double figures[2];
    if (!measuredInChild(visits, figures, 2))
        return false;
    std::printf("bolt table page after the other nine: first %.0f ms, again %.1f ms (medians of %d)\n", figures[0],
                figures[1], rounds);
    *ratio = figures[1] / figures[0];
    return true;
}

bool batchExportLongestUnanswered(BenchProject& bench, int rounds, double* ratio)
{
    std::vector<double> longest, whole;
    for (int i = 0; i < rounds; ++i) {
        double figures[2];
        const bool exported = measuredInChild(
            [&](double* out) {
                const QString folder = bench.programFolder() + QStringLiteral("/batch");
                // Removes what an earlier round wrote, so the files counted below come from this
                // run alone.
                QDir(folder).removeRecursively();
                QDir().mkpath(folder);
                ExportPrompt prompt(folder);
                STKTCPrompt::setInstance(&prompt);
                AnswerProbe probe;
                QElapsedTimer t;
                t.start();
                probe.start();
                { STKTCReportExport run(&bench.mainForm()); }
                out[0] = probe.stop();
                out[1] = t.nsecsElapsed() / 1e6;
                // The prompt is a local of this child's work, so it is uninstalled before it goes
                // out of scope.
                STKTCPrompt::setInstance(nullptr);
                int files = 0;
                // Counts .xls files exactly one folder down; files directly in the batch folder do
                // not count.
                for (const QString& sub : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                    files += QDir(folder + u'/' + sub).entryList({QStringLiteral("*.xls")}, QDir::Files).size();
                // Every report written and told so.
                return files == stktcReportPageCount && prompt.warnings == 0
                       && prompt.choices == QStringList{QStringLiteral("导出成功！")};
            },
            figures, 2);
        if (!exported)
            return false;
        longest.push_back(figures[0]);
        whole.push_back(figures[1]);
    }
    std::printf("batch export of the ten reports: %.0f ms, the longest unanswered %.0f ms (medians of %d)\n",
                median(whole), median(longest), rounds);
    // Each wait is divided by its own round's time before the median is taken. Waits of 50, 80 and
    // 60 ms in exports of 1000, 1000 and 2000 ms give 0.05, 0.08 and 0.03, so 0.05; dividing the
    // medians would give 0.06.
    std::vector<double> shares;
    for (size_t i = 0; i < longest.size(); ++i)
        shares.push_back(longest[i] / whole[i]);
    *ratio = median(shares);
    return true;
}

} // namespace reportbench
