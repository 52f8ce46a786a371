#ifndef PLATFORM_WIN_WINPROCESS_H
#define PLATFORM_WIN_WINPROCESS_H

#include <QString>
#include <QStringList>

#include <functional>

namespace win {

// Starts the program as a process of its own that the caller never waits for; it
// inherits the environment and the current folder.
bool startDetached(const QString& program, const QStringList& arguments);

// Tests take the starts instead of running them; an empty function restores them.
using DetachedStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
void setDetachedStarter(DetachedStarter starter);

}

#endif
