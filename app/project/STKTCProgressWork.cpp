#include "STKTCProgressWork.h"

#include <QElapsedTimer>
#include <QProgressDialog>

#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// How often the box is drawn, and how fast its bar closes on the step's end.
constexpr int frameMs = 100;
constexpr double approachMs = 1500;

}

void STKTCProgressWork::run(QProgressDialog* box, int end, const std::function<void()>& work)
{
    if (!box || !box->isVisible()) {
        work();
        return;
    }
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard<std::mutex> guard(lock);
        done = true;
        finished.notify_one();
    });
    const int start = box->value();
    QElapsedTimer clock;
    clock.start();
    std::unique_lock<std::mutex> waiting(lock);
    while (!finished.wait_for(waiting, std::chrono::milliseconds(frameMs), [&] { return done; })) {
        waiting.unlock();
        // Half the rest of the way each approachMs: it moves and never arrives.
        const double share = 1 - std::pow(0.5, clock.elapsed() / approachMs);
        const int value = start + int((end - start) * share);
        if (value != box->value())
            box->setValue(value);
        box->repaint();
        waiting.lock();
    }
    waiting.unlock();
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}
