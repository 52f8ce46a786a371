#ifndef APP_STKTCAPPFOLDERS_H
#define APP_STKTCAPPFOLDERS_H

#include <QString>

// The program folder (with a trailing separator) and the user's Documents folder
// that the project and its command log work in. Both default to the platform's
// answers; tests point them at folders of their own.
namespace STKTCAppFolders {

QString programFolder();
QString documentsFolder();
void setProgramFolder(const QString& folder);
void setDocumentsFolder(const QString& folder);
// Back to the platform's answers.
void reset();

}

#endif
