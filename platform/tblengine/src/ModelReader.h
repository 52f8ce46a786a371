#ifndef TBLENGINE_MODELREADER_H
#define TBLENGINE_MODELREADER_H

#include <QString>
#include <QVector>

#include "StorageSql.h"

namespace tblengine {

class Database;
class Model;

// Why a file's database could not be read; the caller words it with the file's name.
struct LoadError {
    enum Kind { NotOurs, Damaged, Newer } kind;
    QString detail;
};

// The databases a read made, released unless the caller takes them.
struct LoadedDatabases {
    QVector<Database*> dbs;
    LoadedDatabases() = default;
    LoadedDatabases(const LoadedDatabases&) = delete;
    LoadedDatabases& operator=(const LoadedDatabases&) = delete;
    ~LoadedDatabases();
};

// Reads a file's database, opened over its image, into new databases of the
// model, checking its integrity meanwhile; raises LoadError.
void readModel(Model* model, sqlite3* db, const FileImage& image, LoadedDatabases& out, int* storedKind);

} // namespace tblengine

#endif
