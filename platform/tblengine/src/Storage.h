#ifndef TBLENGINE_STORAGE_H
#define TBLENGINE_STORAGE_H

#include <QByteArray>
#include <QString>

#include <atomic>

namespace tblengine {

class Model;

// Rows read or written by a model's load or save: written by the thread doing
// it, read by any.
struct StorageRows {
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    void start(qint64 rows)
    {
        done.store(0, std::memory_order_relaxed);
        total.store(rows, std::memory_order_relaxed);
    }
    void add(qint64 rows) { done.fetch_add(rows, std::memory_order_relaxed); }
};

// tbl::Loaded, or tbl::FileMissing with the model unchanged; raises for every
// other failure, leaving the model as it was.
// storedKind, when given, receives the model kind the file was written with.
int loadModelFile(Model* model, const QString& fileName, int* storedKind = nullptr);
void saveModelFile(Model* model, const QString& fileName);

// Writes bytes so that the target holds either its old content or all of the new.
void writeFileAtomically(const QString& fileName, const QByteArray& bytes);

} // namespace tblengine

#endif
