#include <gtest/gtest.h>

#include "win/WinWaitableTimer.h"

#include <thread>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(WaitableTimer, FiresPeriodicallyUntilCancelled)
{
    win::WaitableTimer timer;
    const Clock::time_point start = Clock::now();
    timer.start(50ms, 50ms);
    EXPECT_TRUE(timer.wait());
    EXPECT_TRUE(timer.wait());
    EXPECT_GE(Clock::now() - start, 100ms);

    // Due times missed while nobody waits count once.
    std::this_thread::sleep_for(180ms);
    const Clock::time_point late = Clock::now();
    EXPECT_TRUE(timer.wait());
    EXPECT_LT(Clock::now() - late, 45ms);
    EXPECT_TRUE(timer.wait());

    // A cancel ends a wait of another thread at once, and every later one.
    timer.start(60s, 60s);
    std::thread canceller([&] {
        std::this_thread::sleep_for(50ms);
        timer.cancel();
    });
    const Clock::time_point waiting = Clock::now();
    EXPECT_FALSE(timer.wait());
    EXPECT_LT(Clock::now() - waiting, 5s);
    canceller.join();
    EXPECT_FALSE(timer.wait());
}
