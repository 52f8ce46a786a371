#ifndef TBLENGINE_INTEGRITYCHECK_H
#define TBLENGINE_INTEGRITYCHECK_H

#include <QString>

#include <thread>

#include "StorageSql.h"

namespace tblengine {

// The integrity check of a file's image, run by a connection of its own in a
// thread of its own while the model is read.
class IntegrityCheck
{
public:
    explicit IntegrityCheck(const FileImage& image);
    ~IntegrityCheck();
    IntegrityCheck(const IntegrityCheck&) = delete;
    IntegrityCheck& operator=(const IntegrityCheck&) = delete;

    // Waits for the check (made on db when no other connection could be
    // opened): "ok", or the damage it found.
    QString finish(sqlite3* db);

private:
    QString m_result;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace tblengine

#endif
