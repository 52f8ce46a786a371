#ifndef APP_STKTCCOMMANDLINE_H
#define APP_STKTCCOMMANDLINE_H

#include <QString>

// The project path of the command line: decoded from the local 8-bit form, and a
// name ending in the short extension "STK" (capitals only) ends in "stkt".
QString projectPathArgument(const char* argument);

#endif
