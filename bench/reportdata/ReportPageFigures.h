#ifndef BENCH_REPORTDATA_REPORTPAGEFIGURES_H
#define BENCH_REPORTDATA_REPORTPAGEFIGURES_H

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class BenchProject;

namespace reportbench {

// An event posted again each time it arrives: the longest wait of one is the
// longest the event loop did not answer.
class AnswerProbe : public QObject
{
public:
    void start()
    {
        m_clock.start();
        m_on = true;
        post();
    }
    qint64 stop()
    {
        m_on = false;
        return qMax(m_longest, m_clock.elapsed() - m_posted);
    }

protected:
    void customEvent(QEvent*) override
    {
        m_longest = qMax(m_longest, m_clock.elapsed() - m_posted);
        if (m_on)
            post();
    }

private:
    void post()
    {
        m_posted = m_clock.elapsed();
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }

    QElapsedTimer m_clock;
    qint64 m_posted = 0;
    qint64 m_longest = 0;
    bool m_on = false;
};

// Runs work in a child that hands back what it measured; false when the child
// failed or measured nothing.
bool measuredInChild(const std::function<bool(double*)>& work, double* out, int count);
// Runs the event loop until done answers true; the longest time between two of
// its passes, or -1 after ten minutes.
long long longestGap(const std::function<bool()>& done);
bool untilTrue(const std::function<bool()>& done);
double median(std::vector<double> v);

// The bolt table's first page shown as the report page shows it, built in steps
// under the event loop, over the same page built in one go; medians of the rounds.
bool firstPageVsUnstepped(const QString& boltTemplate, const QString& database, int rounds, double* ratio);
// The ten report pages visited in turn from the report tables at the project's
// report path, then the bolt table's again: that visit over its first; medians of the rounds.
bool revisitAfterOthers(BenchProject& bench, int rounds, double* ratio);
// The batch export of the ten reports: the longest a posted event waited, over
// the export's time; medians of the rounds.
bool batchExportLongestUnanswered(BenchProject& bench, int rounds, double* ratio);

} // namespace reportbench

#endif
