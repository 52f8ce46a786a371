/*
 * Answers folder questions from one static pair of overrides; an empty override falls back to the
 * platform's answer, asked anew at each call.
 */
#include "STKTCAppFolders.h"

#include "TBXFileUtils.h"
#include "win/WinShell.h"

namespace {

struct Folders {
    QString program;
    QString documents;
};

Folders& folders()
{
    static Folders f;
    return f;
}

}

namespace STKTCAppFolders {

QString programFolder()
{
    return folders().program.isEmpty() ? exePath() : folders().program;
}

QString documentsFolder()
{
    return folders().documents.isEmpty() ? win::documentsFolder() : folders().documents;
}

void setProgramFolder(const QString& folder)
{
    QString f = folder;
    // Callers append file names directly: "C:/app" becomes "C:/app/", while empty stays empty and
    // means no override.
    if (!f.isEmpty() && !f.endsWith(u'/') && !f.endsWith(u'\\'))
        f += u'/';
    folders().program = f;
}

void setDocumentsFolder(const QString& folder)
{
    folders().documents = folder;
}

void reset()
{
    folders() = Folders();
}

}
