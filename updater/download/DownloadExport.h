#ifndef UPDATER_DOWNLOAD_DOWNLOADEXPORT_H
#define UPDATER_DOWNLOAD_DOWNLOADEXPORT_H

// The engine's entry points stay visible when it is linked into a program built with hidden symbols.
#define DOWNLOAD_EXPORT __attribute__((visibility("default")))

#endif
