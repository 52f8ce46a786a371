#ifndef TBL_TBLFILECOMMANDLOG_H
#define TBL_TBLFILECOMMANDLOG_H

#include <QString>

#include "TBLCommandLog.h"

// A command log kept in a file; the file's folder is made when missing.
// Throws TBLException when the file cannot be opened for reading and writing.
class TBLFileCommandLog : public TBLCustomCommandLog
{
public:
    TBLFileCommandLog(const QString& fileName, const TBLModel& model);
    ~TBLFileCommandLog() override;

    QString fileName() const { return m_fileName; }

protected:
    void flush() override;

private:
    QString m_fileName;
};

#endif
