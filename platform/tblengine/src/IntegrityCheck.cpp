#include "IntegrityCheck.h"

#include <system_error>

namespace tblengine {

namespace {

// "ok", or what SQLite's quick check of the database finds.
QString integrityOf(sqlite3* db)
{
    SqlStatement s;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s.st, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(db));
    switch (sqlite3_step(s.st)) {
    case SQLITE_ROW: return columnText(s.st, 0);
    case SQLITE_DONE: return QString();
    default: return QString::fromUtf8(sqlite3_errmsg(db));
    }
}

} // namespace

IntegrityCheck::IntegrityCheck(const FileImage& image)
{
    try {
        m_thread = std::thread([this, image] {
            SqlDatabase con;
            if (image.openReader(con)) {
                m_result = integrityOf(con.db);
                m_done = true;
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: finish checks on its own.
    }
}

IntegrityCheck::~IntegrityCheck()
{
    if (m_thread.joinable())
        m_thread.join();
}

QString IntegrityCheck::finish(sqlite3* db)
{
    if (m_thread.joinable())
        m_thread.join();
    if (!m_done)
        m_result = integrityOf(db);
    return m_result;
}

} // namespace tblengine
