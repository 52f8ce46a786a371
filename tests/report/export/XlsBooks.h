#ifndef TESTS_REPORT_EXPORT_XLSBOOKS_H
#define TESTS_REPORT_EXPORT_XLSBOOKS_H

#include <QString>

#include "lvtengine/LVTComPtr.h"

class CLVTPageContainer;

// The page containers whose books both xlrd and the spreadsheet program read.
namespace xlsbooks {

// "清单": three pages of 3 x (2 + page) cells "p<page>:<row>,<col>"; the
// second page's columns are 40 pixels wide.
LVTComPtr<CLVTPageContainer> threePages();
// One row of integer cells, one of floating cells and one of text cells.
LVTComPtr<CLVTPageContainer> numbers();
// A landscape page bound on the left, its header merged over three columns
// ("工程量清单" in 黑体 14 bold), its footer "第2页 共9页", a 2 x 2 body
// whose second column has width 0.
LVTComPtr<CLVTPageContainer> headedPage();

// A symbol cell ("√" with its format's symbol flag) at row 0, column 1 and a
// picture cell merged over rows 1-2, columns 0-1.
LVTComPtr<CLVTPageContainer> pictures();

// Writes the container; answers the error message, empty on success.
QString write(CLVTPageContainer* c, const QString& path, const QString& type, const QString& option = QString());
// numbers.xls, multi.xls (three pages, one sheet each), headed.xls, pictures.xls.
bool writeAll(const QString& folder);

} // namespace xlsbooks

#endif
