#include "STKTCProgressWork.h"

#include "STKTCEventTurns.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// How often the bar is moved to the work's share.
constexpr int frameMs = 100;

bool running = false;

// Set by a test on the GUI thread while runs' threads read it.
std::mutex gateLock;
std::function<void()> workGate;

std::function<void()> currentGate()
{
    const std::lock_guard<std::mutex> guard(gateLock);
    return workGate;
}

// Refuses the user's input and the window system's close requests to every
// window while the work runs.
class InputRefusal : public QObject
{
public:
    InputRefusal() { qApp->installEventFilter(this); }
    ~InputRefusal() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A modal box opened meanwhile takes its answers; Qt keeps them from the rest.
        if (QApplication::activeModalWidget())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
        case QEvent::Wheel: case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::ShortcutOverride:
        case QEvent::Shortcut: case QEvent::ContextMenu: case QEvent::TouchBegin: case QEvent::TouchUpdate:
        case QEvent::TouchEnd: case QEvent::TabletPress: case QEvent::TabletRelease: case QEvent::Drop:
        case QEvent::DragEnter: case QEvent::DragMove:
            return true;
        case QEvent::Close:
            event->ignore();
            return true;
        default:
            return false;
        }
    }
};

// Calls tick on the GUI thread every frame until stopped. The thread asks
// for it by a slot's name: a function handed to the GUI thread would be freed
// by whichever thread lets go of it last, under Qt's count, which the thread
// sanitizer cannot see.
class Ticker
{
public:
    Ticker(QObject* context, std::function<void()> tick)
        : m_thread([this] {
              std::unique_lock<std::mutex> lock(m_lock);
              while (!m_wake.wait_for(lock, std::chrono::milliseconds(frameMs), [this] { return m_stopped; }))
                  QMetaObject::invokeMethod(&m_relay, "trigger", Qt::QueuedConnection);
          })
    {
        QObject::connect(&m_relay, &QAction::triggered, context, std::move(tick));
    }
    ~Ticker()
    {
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_stopped = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

private:
    // Made before the thread that asks it, and freed after it.
    QAction m_relay;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stopped = false;
    std::thread m_thread;
};

}

void STKTCProgressWork::setWorkGate(std::function<void()> gate)
{
    const std::lock_guard<std::mutex> guard(gateLock);
    workGate = std::move(gate);
}

bool STKTCProgressWork::isRunning()
{
    return running;
}

void STKTCProgressWork::answerEvents()
{
    if (running)
        return;
    running = true;
    struct Reset {
        ~Reset() { running = false; }
    } reset;
    const STKTCEventTurns::Scope turn("progress work");
    const InputRefusal refusal;
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
}

namespace {

// Runs work on a thread of its own while the GUI thread's loop answers,
// calling tick every frame when given one; rethrows what work threw.
void runOnThread(const std::function<void()>& work, QObject* tickContext, std::function<void()> tick)
{
    running = true;
    struct Reset {
        ~Reset() { running = false; }
    } reset;
    const STKTCEventTurns::Scope turn("progress work");
    QEventLoop loop;
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    const InputRefusal refusal;
    std::thread worker([&, gate = currentGate()] {
        try {
            if (gate)
                gate();
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    {
        const std::unique_ptr<Ticker> ticker(tickContext ? new Ticker(tickContext, std::move(tick)) : nullptr);
        // A nested loop of an event handler may have taken the quit: done says.
        while (!done)
            loop.exec(QEventLoop::X11ExcludeTimers);
    }
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

}

void STKTCProgressWork::run(QProgressDialog* box, int end, const std::function<void()>& work,
                            const std::function<double()>& share)
{
    if (!box || !box->isVisible() || running) {
        work();
        return;
    }
    // What a tick still queued after the run finds: the run over.
    struct Bar {
        QPointer<QProgressDialog> box;
        std::function<double()> share;
        int start = 0, end = 0;
        bool over = false;
    };
    const auto bar = std::make_shared<Bar>(Bar{box, share, box->value(), end});
    struct Over {
        Bar* bar;
        ~Over() { bar->over = true; }
    } over{bar.get()};
    runOnThread(work, box, [bar] {
        if (bar->over || !bar->share || !bar->box)
            return;
        const double part = std::clamp(bar->share(), 0.0, 1.0);
        const int value = bar->start + int((bar->end - bar->start) * part);
        if (value > bar->box->value())
            bar->box->setValue(value);
    });
    if (share) {
        // A modal box turns the event loop in its setValue.
        const STKTCEventTurns::Scope turn("progress work");
        box->setValue(end);
    }
}

void STKTCProgressWork::runAnswering(const std::function<void()>& work)
{
    if (running) {
        work();
        return;
    }
    runOnThread(work, nullptr, {});
}
