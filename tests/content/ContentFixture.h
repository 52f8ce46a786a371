#ifndef TESTS_CONTENT_CONTENTFIXTURE_H
#define TESTS_CONTENT_CONTENTFIXTURE_H

#include <QString>
#include <QStringList>
#include <QVector>

#include "TBLModel.h"
#include "TBLTable.h"

namespace content {

// The program folder the build fills (build/bin).
QString binPath(const QString& name = QString());
// The content sources (data/ of the repository).
QString sourcePath(const QString& name);

// A shipped database loaded through the engine library of the program folder;
// loaded once per test run.
TBLModel shippedModel(const QString& fileName);
// A table of a shipped database, in database "DB"; fails the test when missing.
TBLTable shippedTable(const QString& fileName, const QString& tableName);

// Rows of a CSV file of the sources (no quoted commas in them), header first.
QVector<QStringList> readCsv(const QString& path);

// Runs a program; answers its exit code and fills its standard error.
int run(const QString& program, const QStringList& args, QString* error = nullptr);

} // namespace content

#endif
