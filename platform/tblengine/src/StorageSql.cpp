/*
 * Helpers for passing model data through SQLite: they quote identifiers, turn values into strings,
 * collect field data types and open further connections over a database image in memory.
 */
#include "StorageSql.h"

#include "Schema.h"

namespace tblengine {

QByteArray quotedName(const QString& name)
{
    QString q = name;
    // A quote inside the name is doubled, so a"b comes out as "a""b".
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return (QLatin1Char('"') + q + QLatin1Char('"')).toUtf8();
}

// Text would first be copied to add a terminating zero; the blob form is not.
QString valueText(sqlite3_value* v)
{
    const void* p = sqlite3_value_blob(v);
    if (!p)
        return QString(QLatin1String(""));   // empty, not null
    return QString::fromUtf8(static_cast<const char*>(p), sqlite3_value_bytes(v));
}

QVector<int> dataTypesOf(TableSchema* s)
{
    QVector<int> types(s->size());
    for (int i = 0; i < s->size(); ++i)
        types[i] = s->at(i)->props().dataType;
    return types;
}

bool FileImage::openReader(SqlDatabase& con) const
{
    // SQLITE_DESERIALIZE_FREEONCLOSE is left out, so closing con does not free the bytes, which
    // must outlive it.
    if (sqlite3_open_v2(":memory:", &con.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK
        || sqlite3_deserialize(con.db, "main", bytes, size, size, SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
        return false;
    sqlite3_exec(con.db, "PRAGMA mmap_size=1099511627776", nullptr, nullptr, nullptr);
    return true;
}

} // namespace tblengine
