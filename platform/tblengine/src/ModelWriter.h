#ifndef TBLENGINE_MODELWRITER_H
#define TBLENGINE_MODELWRITER_H

struct sqlite3;

namespace tblengine {

class Model;
struct StorageRows;

// Writes a model's databases, tables and records into a new, open database
// in the layout of FileLayout.h, in one transaction; raises on failure.
void writeModel(sqlite3* db, Model* model, StorageRows& rows);

} // namespace tblengine

#endif
