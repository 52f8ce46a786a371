#ifndef PLATFORM_WIN_WINWAITABLETIMER_H
#define PLATFORM_WIN_WINWAITABLETIMER_H

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace win {

// A periodic waitable timer: first due some time after start(), then once per
// period. wait() sleeps until the next due time that has not been waited for
// (due times missed meanwhile count once) and answers true; cancel() ends every
// wait at once, present and future, with false, until the next start().
class WaitableTimer
{
public:
    WaitableTimer() = default;
    WaitableTimer(const WaitableTimer&) = delete;
    WaitableTimer& operator=(const WaitableTimer&) = delete;

    void start(std::chrono::milliseconds firstDue, std::chrono::milliseconds period);
    bool wait();
    void cancel();

private:
    using Clock = std::chrono::steady_clock;

    std::mutex m_lock;
    std::condition_variable m_changed;
    Clock::time_point m_due;
    std::chrono::milliseconds m_period{0};
    bool m_active = false;
};

}

#endif
