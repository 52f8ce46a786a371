#ifndef TESTS_SUPPORT_TESTWAIT_H
#define TESTS_SUPPORT_TESTWAIT_H

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

// Waiting for what the program does, never for a fixed time: a busy or a small
// machine only makes the wait longer. One deadline serves every wait of the
// suite; STKT_TEST_DEADLINE (seconds) raises it on a machine slower still.
namespace testwait {

constexpr int defaultDeadlineSeconds = 120;

// The deadline of one wait, in milliseconds.
int deadlineMs();
std::chrono::milliseconds deadline();

// Runs this thread's event loop until holds() is true; false once ms have passed.
bool waitUntil(const std::function<bool()>& holds, int ms = deadlineMs());
// The same without an event loop, for work done by other threads or processes.
bool pollUntil(const std::function<bool()>& holds, int ms = deadlineMs());

// As the two above, failing with what was waited for and for how long:
// ASSERT_TRUE(testwait::waitFor("the list of the floor box open", [&] { ... }));
::testing::AssertionResult waitFor(const std::string& what, const std::function<bool()>& holds, int ms = deadlineMs());
::testing::AssertionResult pollFor(const std::string& what, const std::function<bool()>& holds, int ms = deadlineMs());

} // namespace testwait

#endif
