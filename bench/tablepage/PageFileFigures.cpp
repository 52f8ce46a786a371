/*
 * Times opening and saving a project through the window, each beside two baselines on the same
 * data: the engine's own load or save, and plain SQLite. While the window works, a helper thread
 * posts pings to the GUI thread, and the longest wait for an answer becomes the gap value. Results
 * are checked after the clock has been read, so the checks add nothing to the measured time. The
 * memory figure brings up the large table first and then reports the process's memory beside the
 * file's size.
 */
#include "PageFigures.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <time.h>

#include "BenchProject.h"
#include "SqliteBaseline.h"
#include "TBLDatabase.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"

namespace pagerun {

namespace {

// The longest time the GUI thread's event loop leaves an event posted to it
// unanswered over a command: a helper thread posts one every few milliseconds
// and each is timed from its post to its delivery; one still waiting at the end
// counts to the end. Paints of a progress box are counted beside.
class Unanswered : public QObject
{
public:
    ~Unanswered() override { stopPosting(); }

    // The clock and the counters are set before the thread starts, since the thread reads the
    // clock and raises m_posted from its first pass. Afterwards the clock is only read, so both
    // threads can share it.
    void begin()
    {
        m_clock.start();
        m_longest = 0;
        m_paints = 0;
        m_posted = m_answered = 0;
        qApp->installEventFilter(this);
        m_stop = false;
        m_poster = std::thread([this] {
            while (!m_stop) {
                const qint64 at = m_clock.nsecsElapsed();
                m_lastPost = at;
                // Counted before the post, so the GUI thread can't answer a ping that m_posted
                // doesn't hold yet and m_answered never runs ahead.
                ++m_posted;
                QCoreApplication::postEvent(this, new Ping(at));
                std::this_thread::sleep_for(std::chrono::milliseconds(postMs));
            }
        });
    }
    // The longest delay, in milliseconds.
    double end()
    {
        // Read before the join, which can last a whole sleep of the helper, about 5 ms, and would
        // otherwise lengthen the last wait.
        const double now = m_clock.nsecsElapsed() / 1e6;
        stopPosting();
        qApp->removeEventFilter(this);
        // A ping still queued has a wait that event() never saw. With the last answer at 2,000,000
        // ns and now at 10 ms, 8 ms enter the maximum; with no answer at all m_oldestWaiting is
        // still 0 and the whole span since begin() counts.
        if (m_answered < m_posted)
            m_longest = std::max(m_longest, now - m_oldestWaiting / 1e6);
        QCoreApplication::removePostedEvents(this, Ping::kind());
        return m_longest;
    }
    int paints() const { return m_paints; }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != Ping::kind())
            return QObject::event(e);
        const qint64 at = static_cast<Ping*>(e)->at;
        m_longest = std::max(m_longest, (m_clock.nsecsElapsed() - at) / 1e6);
        ++m_answered;
        m_oldestWaiting = m_clock.nsecsElapsed();
        return true;
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // window() climbs to the top-level widget, so a paint of any widget inside the progress
        // dialog counts too. One redraw can add several, which is why the callers test only for
        // more than zero.
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && qobject_cast<QProgressDialog*>(static_cast<QWidget*>(watched)->window()))
            ++m_paints;
        return false;
    }

private:
    struct Ping : QEvent {
        explicit Ping(qint64 at) : QEvent(kind()), at(at) {}
        static Type kind()
        {
            static const Type t = Type(registerEventType());
            return t;
        }
        qint64 at;
    };
    static constexpr int postMs = 5;

    void stopPosting()
    {
        // Called by end() and again by the destructor; joinable() lets the second call, or one
        // without a begin(), pass. A std::thread destroyed while joinable would terminate the
        // process, which matters when a failure leaves the scope before end().
        m_stop = true;
        if (m_poster.joinable())
            m_poster.join();
    }

    QElapsedTimer m_clock;
    std::thread m_poster;
    std::atomic<bool> m_stop{true};
    std::atomic<qint64> m_lastPost{0};
    std::atomic<int> m_posted{0};
    int m_answered = 0;
    // After an answer, the next post waits from no earlier than then.
    qint64 m_oldestWaiting = 0;
    double m_longest = 0;
    int m_paints = 0;
};

// The records of every top-level table of a model.
qint64 recordsOf(const TBLModel& m)
{
    qint64 n = 0;
    for (int d = 0; d < m.databaseCount(); ++d) {
        const TBLTables tables = m.database(d).tables();
        for (int t = 0; t < tables.count(); ++t)
            n += tables.table(t).recordCount();
    }
    return n;
}

// Process CPU time in milliseconds, every thread's.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // 2 s and 500,000,000 ns give 2500 ms. Threads working side by side add up, so this can exceed
    // the wall time.
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}

void Run::openRounds()
{
    for (int round = 0; round < rounds; ++round) {
        qint64 engineRows = 0;
        {
            const TBLModel m = tbl::getEngine().createModel(1);
            QElapsedTimer t;
            t.start();
            TBLModelStorage(m).loadFromFile(file, 0, 0);
            value("engine", ms(t));
            engineRows = recordsOf(m);
        }
        {
            const double cpu = cpuMs();
            QElapsedTimer t;
            t.start();
            const QVector<SqliteBaseline::Table> scanned = SqliteBaseline::scan(file);
            value("sqlite", ms(t));
            value("sqlite_cpu", cpuMs() - cpu);
            // The scan covers every table of the file, the engine's count only the top-level ones,
            // so the scan may find more rows but not fewer.
            require(SqliteBaseline::rowCount(scanned) >= engineRows, QStringLiteral("the scan read too few rows"));
        }
        page.close();
        require(!page.project()->isLoaded(), QStringLiteral("the project did not close"));
        start();
        Unanswered gaps;
        gaps.begin();
        const double cpu = cpuMs();
        QElapsedTimer t;
        t.start();
        page.open();
        value("page", ms(t));
        value("page_cpu", cpuMs() - cpu);
        value("gap", gaps.end());
        require(page.project()->isLoaded(), QStringLiteral("the project did not open"));
        require(gaps.paints() > 0, QStringLiteral("the open painted no progress box"));
        const GElementInfo info = page.list()->elementInfo();
        // Turns the list's floor id into the floor's position, which is what a choice takes; -1
        // remains when no position has that id.
        int order = -1;
        for (int o = 0; o < TakeoffProject::floorCount; ++o)
            if (page.floorId(o) == info.floorId)
                order = o;
        require(order >= 0, QStringLiteral("after the open the element list is on floor %1 type %2, the floor box on %3 "
                                           "(floor %4): the table shows %5 rows, that floor and type hold %6")
                                .arg(info.floorId).arg(info.typeId).arg(page.floorBox()->currentText())
                                .arg(page.floorId(page.floorBox()->currentData().toInt()))
                                .arg(page.grid()->model()->rowCount())
                                .arg(page.databaseRows({page.floorBox()->currentData().toInt(), info.typeId, 0})));
        page.checkShown({order, info.typeId, 0}, QStringLiteral("the opened project"));
        TBLRecord element;
        const TBLRecord row = editedRow(element);
        start();
        // The length changes with the round, 4000 and then 4001, so no round types the value the
        // one before it typed.
        value("first", page.type(row, lengthColumn, QString::number(4000 + round)));
        checkRolled(row, 4000 + round, QStringLiteral("first edit"));
        page.checkElement(element, QStringLiteral("first edit"));
    }
}

void Run::saves()
{
    const TakeoffChoice c = TakeoffProject::largeChoice();
    page.choose(c);
    page.checkShown(c, QStringLiteral("the large table"));
    const QString path = page.project()->filePath();
    QTemporaryDir plain;
    for (int round = 0; round < rounds; ++round) {
        // Set by hand because nothing was edited; finding the flag cleared afterwards shows that
        // Ctrl+S reached the save.
        page.project()->setModified();
        const QDateTime startedAt = QDateTime::currentDateTime();
        page.activate();
        start();
        Unanswered gaps;
        gaps.begin();
        QElapsedTimer t;
        t.start();
        QTest::keyClick(page.grid()->viewport(), Qt::Key_S, Qt::ControlModifier);
        Page::settle();
        value("page", ms(t));
        value("gap", gaps.end());
        require(page.prompt.messages.isEmpty(), QStringLiteral("the save said ") + page.prompt.messages.join(" / "));
        require(!page.project()->isModified(), QStringLiteral("the project is still modified after Ctrl+S"));
        // The second of slack covers file times coarser than the clock: a start at 12:00:05.7
        // still accepts a file stamped 12:00:05.0.
        require(QFileInfo(path).lastModified() >= startedAt.addSecs(-1) && QFileInfo(path).size() > 0,
                QStringLiteral("the file was not written"));
        require(gaps.paints() > 0, QStringLiteral("the save painted no progress box"));
        QElapsedTimer e;
        e.start();
        TBLModelStorage(page.model()).saveToFile(plain.filePath(QStringLiteral("plain.stkt")), 1, 1);
        value("engine", ms(e));
        // The same rows and columns the save wrote, through SQLite into a new file.
        const QVector<SqliteBaseline::Table> scanned = SqliteBaseline::scan(path);
        require(SqliteBaseline::rowCount(scanned) >= recordsOf(page.model()),
                QStringLiteral("the save's file holds too few rows"));
        // Started after the scan, so that only the write is timed and not the reading.
        QElapsedTimer w;
        w.start();
        require(SqliteBaseline::write(scanned, plain.filePath(QStringLiteral("sqlite.db"))),
                QStringLiteral("SQLite could not write the rows"));
        value("sqlite", ms(w));
        page.checkShown(c, QStringLiteral("after the save"));
    }
}

void Run::memory()
{
    const TakeoffChoice c = TakeoffProject::largeChoice();
    page.choose(c);
    page.checkShown(c, QStringLiteral("the large table"));
    value("rss_kb", peakRssKb());
    value("file_bytes", QFileInfo(file).size());
}

}
