#ifndef APP_STKTCELEMENTGUARD_H
#define APP_STKTCELEMENTGUARD_H

#include <functional>

class QWidget;

// Runs the body of a slot; an engine error is shown in a warning instead of
// crossing the event loop.
void runGuarded(QWidget* parent, const std::function<void()>& body);

#endif
