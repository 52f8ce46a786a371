#ifndef TESTS_APP_REPORTS_REPORTFILES_H
#define TESTS_APP_REPORTS_REPORTFILES_H

#include <QString>
#include <QStringList>

// The text cells of a workbook's sheets, read by xlrd; "error: ..." when it cannot.
QStringList xlsTexts(const QString& file);
// "Pages: N" of pdfinfo; -1 when the file is no PDF.
int pdfPageCount(const QString& file);

#endif
