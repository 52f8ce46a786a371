#ifndef TESTS_LIBXL_CONVERTER_H
#define TESTS_LIBXL_CONVERTER_H

#include <QString>
#include <QStringList>

// The spreadsheet program, run headless with a user profile of its own: one
// call converts all the files given.
namespace converter {

bool available();
bool convert(const QStringList& files, const QString& filter, const QString& outDir);
// python3 with xlrd runs the script on the arguments; answers its output.
bool xlrdAvailable();
QString runXlrd(const QString& script, const QStringList& args, int* exitCode);

} // namespace converter

#endif
