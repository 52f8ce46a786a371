// A long engine call under the progress box of an open or a save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "STKTCProgressWork.h"
#include "TestWait.h"

namespace {

struct Boxed {
    QWidget window;
    QPushButton* button = new QPushButton(QStringLiteral("x"), &window);
    QProgressDialog box{&window};
    std::vector<int> values;
    std::atomic<int> shown{-1};
    int clicks = 0;

    Boxed()
    {
        window.resize(200, 100);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.show();
        box.setCancelButton(nullptr);
        box.setAutoReset(false);
        box.setRange(0, 300);
        box.setMinimumDuration(0);
        box.setValue(100);
        box.show();
        QObject::connect(box.findChild<QProgressBar*>(), &QProgressBar::valueChanged, [this](int v) {
            values.push_back(v);
            shown = v;
        });
        EXPECT_TRUE(testwait::waitFor("the box shown", [&] { return box.isVisible(); }));
    }
};

}

// The bar moves by the part of the work done, not by a clock, and ends at its
// step's end; meanwhile posted calls run, while clicks and close requests to
// the window are refused, and a run asked for inside runs at once.
TEST(ProgressWork, TheBarFollowsTheWorkDoneAndTheWindowAnswersButRefusesInput)
{
    Boxed b;
    std::atomic<double> part{0};
    std::atomic<bool> posted{false};
    bool innerRan = false, innerSawRunning = false, stillShown = false;
    STKTCProgressWork::run(&b.box, 200, [&] {
        for (int step = 1; step <= 4; ++step) {
            part = step / 4.0;
            EXPECT_TRUE(testwait::pollFor("the bar at the part done", [&] { return b.shown == 100 + 25 * step; }));
        }
        QMetaObject::invokeMethod(&b.window, [&] {
            QTest::mouseClick(b.button, Qt::LeftButton);
            b.window.close();
            stillShown = b.window.isVisible();
            STKTCProgressWork::run(&b.box, 300, [&] {
                innerRan = true;
                innerSawRunning = STKTCProgressWork::isRunning();
            });
            posted = true;
        }, Qt::QueuedConnection);
        EXPECT_TRUE(testwait::pollFor("the posted call run", [&] { return bool(posted); }));
    }, [&] { return part.load(); });

    EXPECT_EQ(b.box.value(), 200);
    EXPECT_EQ(b.values, std::vector<int>({125, 150, 175, 200}));
    EXPECT_EQ(b.clicks, 0);
    EXPECT_TRUE(stillShown);
    EXPECT_TRUE(innerRan);
    EXPECT_TRUE(innerSawRunning);
    EXPECT_FALSE(STKTCProgressWork::isRunning());

    // Input reaches the window again afterwards.
    QTest::mouseClick(b.button, Qt::LeftButton);
    EXPECT_EQ(b.clicks, 1);
}

// What the work threw reaches the caller, and the window takes input again.
TEST(ProgressWork, AFailureOfTheWorkReachesTheCaller)
{
    Boxed b;
    EXPECT_THROW(STKTCProgressWork::run(&b.box, 200, [] { throw std::runtime_error("disk full"); }, [] { return 0.5; }),
                 std::runtime_error);
    EXPECT_FALSE(STKTCProgressWork::isRunning());
    QTest::mouseClick(b.button, Qt::LeftButton);
    EXPECT_EQ(b.clicks, 1);
}

// Long work of the GUI thread lets the window answer between its steps as under
// a run: posted calls run, clicks and close requests are refused, timers wait
// for the work's end, and a turn asked for inside one does nothing.
TEST(ProgressWork, WorkOfTheGuiThreadLetsPostedCallsInButNoInputNorTimer)
{
    Boxed b;
    bool posted = false, timerFired = false, stillShown = false, sawRunning = false;
    int nested = 0;
    // Due before the work lets the window in (a zero-time one is a posted call).
    QTimer::singleShot(1, &b.window, [&] { timerFired = true; });
    QElapsedTimer due;
    due.start();
    while (due.elapsed() < 10) {
    }
    QMetaObject::invokeMethod(&b.window, [&] {
        QTest::mouseClick(b.button, Qt::LeftButton);
        b.window.close();
        stillShown = b.window.isVisible();
        sawRunning = STKTCProgressWork::isRunning();
        QMetaObject::invokeMethod(&b.window, [&] { ++nested; }, Qt::QueuedConnection);
        // Inside a turn the call posted just now waits for the next turn.
        STKTCProgressWork::answerEvents();
        posted = true;
    }, Qt::QueuedConnection);
    STKTCProgressWork::answerEvents();

    EXPECT_TRUE(posted);
    EXPECT_FALSE(timerFired);
    EXPECT_EQ(b.clicks, 0);
    EXPECT_TRUE(stillShown);
    EXPECT_TRUE(sawRunning);
    EXPECT_EQ(nested, 0);
    EXPECT_FALSE(STKTCProgressWork::isRunning());

    STKTCProgressWork::answerEvents();
    EXPECT_EQ(nested, 1);
    EXPECT_TRUE(testwait::waitFor("the timer fired after the work", [&] { return timerFired; }));
    QTest::mouseClick(b.button, Qt::LeftButton);
    EXPECT_EQ(b.clicks, 1);
}

// Without a bar the work still runs beside the window: posted calls run while
// clicks are refused, and what the work threw reaches the caller.
TEST(ProgressWork, WorkWithoutABarRunsBesideTheAnsweringWindow)
{
    Boxed b;
    std::atomic<bool> posted{false};
    std::thread::id worker;
    STKTCProgressWork::runAnswering([&] {
        worker = std::this_thread::get_id();
        QMetaObject::invokeMethod(&b.window, [&] {
            QTest::mouseClick(b.button, Qt::LeftButton);
            posted = true;
        }, Qt::QueuedConnection);
        EXPECT_TRUE(testwait::pollFor("the posted call run", [&] { return bool(posted); }));
    });
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(b.clicks, 0);
    EXPECT_THROW(STKTCProgressWork::runAnswering([] { throw std::runtime_error("disk full"); }), std::runtime_error);
    EXPECT_FALSE(STKTCProgressWork::isRunning());
    QTest::mouseClick(b.button, Qt::LeftButton);
    EXPECT_EQ(b.clicks, 1);
}
