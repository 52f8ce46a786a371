#ifndef APP_STKTCCOMMANDLINE_H
#define APP_STKTCCOMMANDLINE_H

#include <QString>

// The project path of the command line: decoded from the local 8-bit form, and a
// name ending in the short extension "STK" (capitals only) ends in "stkt". A
// relative path is taken in startFolder, the folder the program was started in
// (the program works in its own folder).
QString projectPathArgument(const char* argument, const QString& startFolder = QString());

#endif
