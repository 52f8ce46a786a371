#ifndef UPDATER_DOWNLOAD_LASTFAILURE_H
#define UPDATER_DOWNLOAD_LASTFAILURE_H

#include <string>

// Why the engine's last call on this thread failed (or, inside a callback, why the task
// in hand ended), for the caller's log; empty when the engine has nothing to add.
void SetLastFailure(const std::string& text);
const std::string& LastFailure();

#endif
