#ifndef APP_STKTCOWNFILES_H
#define APP_STKTCOWNFILES_H

#include <QString>
#include <QStringList>

#include "TBLModel.h"
#include "TBXException.h"

// A file of the program folder that cannot be read: nothing the user has can stand in
// for it, so the start stops with this message.
class STKTCDamagedProgramFile : public TBXException
{
public:
    explicit STKTCDamagedProgramFile(const QString& path);
    QString path() const { return m_path; }

private:
    QString m_path;
};

// The program's own databases: the shipped files of the program folder and the working
// copies made from them for the user.
namespace STKTCOwnFiles {

// The tables one of the program's databases is known by, in its database "DB", and the
// model kind it loads into. A file that reads but holds other tables only (another of
// the program's databases put in its place) counts as damaged.
struct Kind
{
    QStringList tables;
    int modelKind = 0;
};
// The dictionaries (SysInfo.tbl) and the project template (ProjData.tbl).
Kind sysInfoKind();
Kind projectTemplateKind();

// The model of a file of the program folder; empty when the file is missing. A damaged
// file raises STKTCDamagedProgramFile.
TBLModel loadProgramFile(const QString& path, int flag2 = 0, const Kind& kind = Kind());

// The working copy at path of the shipped file: made from it when missing; a copy that
// cannot be read is renamed beside itself (the new name appended to setAside) and made
// again. The shipped file is read before it is copied, so a damaged one is never copied:
// STKTCDamagedProgramFile is raised and the working copy left as it is.
TBLModel loadWorkingCopy(const QString& path, const QString& shipped, QStringList& setAside,
                         const Kind& kind = Kind());

// What the user is told of the copies set aside.
QString setAsideText(const QStringList& setAside);

}

#endif
