#ifndef TESTS_REPORT_EXPORT_EXPORTFIXTURE_H
#define TESTS_REPORT_EXPORT_EXPORTFIXTURE_H

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <functional>

#include "lvtengine/LVTComPtr.h"

class CLVTPageContainer;
class LVTSyntheticGrid;
struct ILVTPage;
struct ILVTCellFormat;
struct ILVTPrevMatrix2;

// Small page containers made by hand, and what the real readers find in the
// files written from them.
namespace exportfixture {

LVTComPtr<CLVTPageContainer> container(const QString& name);
// A page with an empty header and footer grid; margins in pixels.
ILVTPage* addPage(CLVTPageContainer* container, int orientation = 0);
// A grid of cols x rows cells at the default sizes (100 x 18 pixels).
ILVTPrevMatrix2* addGrid(ILVTPage* page, int cols, int rows);
// A body of rows x cols cells "r,c" after a page's header and footer.
ILVTPrevMatrix2* addBody(ILVTPage* page, int cols, int rows, const QString& prefix = QString());
void setRow(ILVTPrevMatrix2* grid, int row, const QStringList& values, int dataType = 1);
// Gives the cells a format edited from the template defaults, as the page builder
// gives result cells their template cell's format.
void setFormat(ILVTPrevMatrix2* grid, int firstCol, int lastCol, int firstRow, int lastRow,
               const std::function<void(ILVTCellFormat*)>& edit);
void merge(ILVTPrevMatrix2* grid, int firstCol, int lastCol, int firstRow, int lastRow, int id);

// The page builder's pages of a grid made by hand, over no data and no parameters.
bool buildPages(const LVTSyntheticGrid& report, CLVTPageContainer* pages);

// xlrd's reading of a book (sheets as written by dump_xls.py); empty and a
// failure recorded when xlrd fails.
QJsonArray readBook(const QString& path);
// The first bytes of a file.
QByteArray head(const QString& path, int bytes);
// A folder under the build tree for files a person may look at.
QString buildFolder(const QString& name);

} // namespace exportfixture

#endif
