#ifndef LVT_LVTXLSSHEETSETUP_H
#define LVT_LVTXLSSHEETSETUP_H

#include <QString>

struct ILVTPage;
struct ILVTPrevMatrix2;

namespace libxl {
class Book;
class Sheet;
} // namespace libxl

// A sheet set up for the page that starts it: unique name, orientation, A4,
// margins, and the printed header and footer from the page's grids 0 and 1.
class CLVTXLSSheetSetup
{
public:
    // keepNumbers leaves 第…页 texts as they are (one sheet per page).
    static void apply(libxl::Book* book, libxl::Sheet* sheet, ILVTPage* page, const QString& baseName,
                      bool keepNumbers);

    static QString uniqueName(libxl::Book* book, const QString& baseName);
    // The grid's height in pixels: one line per shown row and one more.
    static int gridHeight(ILVTPrevMatrix2* grid);
};

#endif
