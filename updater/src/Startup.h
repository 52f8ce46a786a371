#ifndef UPDATER_SRC_STARTUP_H
#define UPDATER_SRC_STARTUP_H

#include <string>

namespace renova {

void printUsage();
// True when the update server answers serverUrl with 200; false offline or on any other answer.
bool checkNetworkState(const std::wstring& serverUrl);
// The whole program: options, instance check, window, network check, work thread, loop.
int runUpdater(int argc, char** argv);

}

#endif
