/*
 * Keeps a due time and an active flag under one lock; start() and cancel() change them and wake
 * the waiters, which then check the state again.
 */
#include "WinWaitableTimer.h"

namespace win {

void WaitableTimer::start(std::chrono::milliseconds firstDue, std::chrono::milliseconds period)
{
    std::lock_guard<std::mutex> locker(m_lock);
    m_due = Clock::now() + firstDue;
    m_period = period;
    m_active = true;
    m_changed.notify_all();
}

bool WaitableTimer::wait()
{
    std::unique_lock<std::mutex> locker(m_lock);
    while (m_active && Clock::now() < m_due)
        m_changed.wait_until(locker, m_due);
    if (!m_active)
        return false;
    // The next due time after now; a timer without a period fires once.
    if (m_period.count() <= 0) {
        m_active = false;
        return true;
    }
    const Clock::time_point now = Clock::now();
    // Steps past missed times on the original grid: due at 200 ms, period 100 and now 450 give
    // 500.
    while (m_due <= now)
        m_due += m_period;
    return true;
}

void WaitableTimer::cancel()
{
    std::lock_guard<std::mutex> locker(m_lock);
    m_active = false;
    m_changed.notify_all();
}

}
