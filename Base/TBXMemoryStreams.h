#ifndef BASE_TBXMEMORYSTREAMS_H
#define BASE_TBXMEMORYSTREAMS_H

#include <QString>

class QIODevice;

// Copies between a memory stream (any random-access device) and other devices
// or files. None of them throws on a device failure.

// The stream's whole content, from 0, written at the target's position.
bool saveStreamToDevice(QIODevice* stream, QIODevice* target);
// What is left of the source (opened read-only when closed), written at the
// stream's position.
bool loadStreamFromDevice(QIODevice* stream, QIODevice* source);
// A missing file leaves the stream unchanged and gives false.
bool loadStreamFromFile(QIODevice* stream, const QString& fileName);
// Creates the file's folder when needed and replaces the file's content.
bool saveStreamToFile(QIODevice* stream, const QString& fileName);

#endif
