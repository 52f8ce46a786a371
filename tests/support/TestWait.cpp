/*
 * Waits for a condition up to a time limit, either running the Qt event loop or sleeping between
 * checks. waitFor() and pollFor() wrap the two and pass the outcome to verdict(), which turns it
 * into a gtest result.
 */
#include "TestWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <thread>

namespace testwait {

int deadlineMs()
{
    static const int ms = [] {
        bool ok = false;
        const int seconds = qEnvironmentVariableIntValue("STKT_TEST_DEADLINE", &ok);
        // The variable can only raise the limit: 300 gives 300000 ms, while 30 or text that is no
        // number leaves 120000.
        return 1000 * std::max(defaultDeadlineSeconds, ok ? seconds : 0);
    }();
    return ms;
}

std::chrono::milliseconds deadline()
{
    return std::chrono::milliseconds(deadlineMs());
}

bool waitUntil(const std::function<bool()>& holds, int ms)
{
    return QTest::qWaitFor(holds, ms);
}

bool pollUntil(const std::function<bool()>& holds, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!holds()) {
        // The condition is asked once more at the deadline, as it may have come true since the
        // last check.
        if (clock.elapsed() >= ms)
            return holds();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

namespace {

::testing::AssertionResult verdict(bool held, const std::string& what, int ms)
{
    if (held)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << ms / 1000.0 << " s for " << what
                                         << " (STKT_TEST_DEADLINE raises the deadline)";
}

}

::testing::AssertionResult waitFor(const std::string& what, const std::function<bool()>& holds, int ms)
{
    return verdict(waitUntil(holds, ms), what, ms);
}

::testing::AssertionResult pollFor(const std::string& what, const std::function<bool()>& holds, int ms)
{
    return verdict(pollUntil(holds, ms), what, ms);
}

} // namespace testwait
