#ifndef TBLENGINE_STORAGE_H
#define TBLENGINE_STORAGE_H

#include <QByteArray>
#include <QString>

namespace tblengine {

class Model;

// tbl::Loaded, or tbl::FileMissing with the model unchanged; raises for every
// other failure, leaving the model as it was.
// storedKind, when given, receives the model kind the file was written with.
int loadModelFile(Model* model, const QString& fileName, int* storedKind = nullptr);
void saveModelFile(Model* model, const QString& fileName);

// Writes bytes so that the target holds either its old content or all of the new.
void writeFileAtomically(const QString& fileName, const QByteArray& bytes);

} // namespace tblengine

#endif
