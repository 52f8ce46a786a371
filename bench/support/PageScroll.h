#ifndef BENCH_SUPPORT_PAGESCROLL_H
#define BENCH_SUPPORT_PAGESCROLL_H

// Timings shared by the view benchmarks.

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <vector>

inline double medianMs(std::vector<qint64> &samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2] / 1e6;
}

// Median time of one page down, with the paint it causes.
inline double timePageScroll(QAbstractScrollArea *view, int rounds)
{
    std::vector<qint64> samples;
    QScrollBar *bar = view->verticalScrollBar();
    bar->setValue(0);
    QApplication::processEvents();
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QApplication::processEvents();
        samples.push_back(timer.nsecsElapsed());
    }
    return medianMs(samples);
}

#endif
