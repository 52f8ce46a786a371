#ifndef APP_REPORTGUARD_H
#define APP_REPORTGUARD_H

#include <QString>

#include <functional>

// Runs report work that may throw, so nothing leaves a slot for the event loop:
// the empty text on success, else the failure's message.
QString runGuarded(const std::function<void()>& work);

#endif
