/*
 * Gives a sheet its name, orientation, paper, margins, header and footer from one report page. The
 * page's settings and grid heights are in pixels and are turned into inches for the book. Header
 * and footer heights are added to the top and bottom margins, so the body starts below the one and
 * ends above the other. Names are cleaned, shortened and numbered against the sheets already in
 * the book.
 */
#include "LVTXLSSheetSetup.h"

#include "LVTXLSBook.h"
#include "LVTXLSHeaderFooter.h"
#include "libxl.h"
#include "lvtengine/LVTPageContainerIntf.h"
#include "lvtengine/LVTPageIntf.h"
#include "lvtengine/LVTPrevIntf.h"

namespace {

constexpr double PixelsPerInch = 96.0;
constexpr int MaxSheetName = 31;
// The book adds a centimetre of its own on either side.
constexpr double SideAllowance = 0.39370078740157477;
enum { BindLeft = 1, BindRight = 2, BindTop = 3, BindBottom = 4 };

ILVTPrevMatrix2* gridOf(ILVTPage* page, int index)
{
    // A page may have fewer grids; the null returned then counts as height 0 and gives no header
    // or footer.
    return index < page->matrixCount() ? page->matrix(index) : nullptr;
}

} // namespace

int CLVTXLSSheetSetup::gridHeight(ILVTPrevMatrix2* grid)
{
    if (!grid)
        return 0;
    // Rows of 20, 0 and 30 pixels give 1 + 21 + 31 = 53; the hidden row adds nothing, not even its
    // line. A grid without rows still gives 1.
    int h = 1;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->rowHeight(r) > 0)
            h += grid->rowHeight(r) + 1;
    return h;
}

QString CLVTXLSSheetSetup::uniqueName(libxl::Book* book, const QString& baseName)
{
    QString base = baseName.isEmpty() ? QStringLiteral("工作表") : baseName;
    // A report's name may hold what a sheet's may not; the book refuses those.
    for (QChar& c : base) {
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    }
    auto taken = [book](const QString& name) {
        for (int i = 0; i < book->sheetCount(); ++i) {
            // The book tells sheet names apart without case, so this does too.
            if (name.compare(QString::fromWCharArray(book->getSheet(i)->name()), Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    // The name is cut to the book's 31 characters, leaving room for a number
    // that tells it apart and never splitting a character in two.
    auto fitted = [&base](const QString& suffix) {
        // A suffix of two digits leaves 29 places for the base name.
        int keep = qMax(0, MaxSheetName - suffix.size());
        // A low surrogate just past the cut means the last kept unit is its other half, so that
        // one is dropped too.
        if (keep < base.size() && keep > 0 && base.at(keep).isLowSurrogate())
            --keep;
        return base.left(keep) + suffix;
    };
    QString name = fitted(QString());
    // The plain name is tried first. If "Report" is taken in a book of three sheets, "Report3" is
    // next, then "Report4", until one is free.
    for (int n = book->sheetCount(); taken(name); ++n)
        name = fitted(QString::number(n));
    return name;
}

void CLVTXLSSheetSetup::apply(libxl::Book* book, libxl::Sheet* sheet, ILVTPage* page, const QString& baseName,
                              bool keepNumbers)
{
    LVTXLSBook::check(book, sheet->setName(uniqueName(book, baseName).toStdWString().c_str()));
    ILVTPageSetting* setting = page->pageSetting();
    sheet->setLandscape(setting->getOrientation() == 1);
    sheet->setPaper(libxl::PaperA4);

    // Right and bottom start one pixel short, and a binding on that side replaces the -1. A right
    // margin of 96 gives 95 pixels unbound and 116 with a right binding of 20.
    int left = 0, top = 0, right = -1, bottom = -1;
    const int bind = setting->getBindLineSpace();
    switch (setting->getBindSide()) {
    case BindLeft: left = bind; break;
    case BindRight: right = bind; break;
    case BindTop: top = bind; break;
    case BindBottom: bottom = bind; break;
    default: break;
    }
    left += setting->getPageMarginLeft();
    top += setting->getPageMarginTop();
    right += setting->getPageMarginRight();
    bottom += setting->getPageMarginBottom();

    ILVTPrevMatrix2* header = gridOf(page, 0);
    ILVTPrevMatrix2* footer = gridOf(page, 1);
    // A left total of 96 pixels gives 1 - 0.394 = 0.606 inches. One of 30 pixels gives 0.3125 -
    // 0.394, which is below zero and is set to 0 further down.
    sheet->setMarginLeft(left / PixelsPerInch - SideAllowance);
    sheet->setMarginRight(right / PixelsPerInch - SideAllowance);
    // With a top of 48 pixels and a header of 53, the body starts at 101 / 96 = 1.05 inches, while
    // the header itself is placed at 48 / 96 = 0.5.
    sheet->setMarginTop((top + gridHeight(header)) / PixelsPerInch);
    sheet->setMarginBottom((bottom + gridHeight(footer)) / PixelsPerInch);
    if (sheet->marginLeft() < -1e-12)
        sheet->setMarginLeft(0);
    if (sheet->marginRight() < -1e-12)
        sheet->setMarginRight(0);
    sheet->setHCenter(true);

    if (header && header->rowCount() > 0)
        LVTXLSBook::check(book, sheet->setHeader(CLVTXLSHeaderFooter::text(header, keepNumbers).toStdWString().c_str(),
                                                 top / PixelsPerInch));
    if (footer && footer->rowCount() > 0)
        LVTXLSBook::check(book, sheet->setFooter(CLVTXLSHeaderFooter::text(footer, keepNumbers).toStdWString().c_str(),
                                                 bottom / PixelsPerInch));
}
