#ifndef TBLENGINE_HANDLEDATABASE_H
#define TBLENGINE_HANDLEDATABASE_H

#include <memory>

struct sqlite3;

namespace tblengine {

// A new SQLite database written straight into an open file descriptor that
// the caller owns and keeps open (an unnamed file, say). SQLite reads and
// writes the descriptor itself, takes no locks on it and keeps no journal;
// its own temporary files go where SQLite puts them.
class HandleDatabase
{
public:
    explicit HandleDatabase(int fd);
    ~HandleDatabase();
    HandleDatabase(const HandleDatabase&) = delete;
    HandleDatabase& operator=(const HandleDatabase&) = delete;

    // Null when the database could not be opened.
    sqlite3* db() const;
    // The system's error of the last failed read or write on the descriptor, or 0.
    int lastError() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace tblengine

#endif
