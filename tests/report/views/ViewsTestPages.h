/*
 * Lets preview tests start from finished pages without running a report. The constructor fills the
 * container, and page and grid fetch the parts again by their order of creation. Both give their
 * reference back at once, so callers get borrowed pointers that must not be released and that last
 * only as long as the container's own reference, held until the destructor.
 */
#ifndef LVT_VIEWSTESTPAGES_H
#define LVT_VIEWSTESTPAGES_H

#include "LVTPageContainer.h"
#include "lvtengine/LVTFormatIntf.h"
#include "lvtengine/LVTPageIntf.h"
#include "lvtengine/LVTPrevIntf.h"

#include <QString>

// Result pages made by hand: A4 pages at 96 dpi holding a header, a footer and a
// body grid of texts, in one container that the test owns one reference on.
struct ViewsTestPages {
    explicit ViewsTestPages(int pages = 1, int bodyRows = 4, int bodyColumns = 3)
    {
        container->AddRef();
        for (int p = 0; p < pages; ++p) {
            ILVTPage* page = container->addPage();
            ILVTPageSetting* setting = page->pageSetting();
            setting->setPaperWidth(794);
            setting->setPaperHeight(1122);
            setting->Release();
            // The order of these calls fixes the indexes for grid(): 0 is the header, 1 the
            // footer, 2 the body. Titles count from 1, so page index 0 carries "Head 1".
            addGrid(page, 1, 2, 40, 40, QStringLiteral("Head %1").arg(p + 1));
            addGrid(page, 1, 2, 40, 1040, QStringLiteral("Foot %1").arg(p + 1));
            addGrid(page, bodyRows, bodyColumns, 40, 100, QStringLiteral("p%1").arg(p + 1));
            page->Release();
        }
    }
    ~ViewsTestPages() { container->Release(); }

    static ILVTPrevMatrix2* addGrid(ILVTPage* page, int rows, int columns, int left, int top, const QString& text)
    {
        ILVTPrevMatrix2* grid = page->addMatrix();
        // The grid gets its size before its cells are filled. Cells are addressed column first,
        // while their text names the row first: on the second page, body cell(2, 1) reads "p2
        // r1c2".
        grid->setColCount(columns);
        grid->setRowCount(rows);
        grid->setLeft(left);
        grid->setTop(top);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                grid->cell(c, r)->setValue(QStringLiteral("%1 r%2c%3").arg(text).arg(r).arg(c));
        // Drops the reference that addMatrix handed out; the returned pointer is borrowed from the
        // page.
        grid->Release();
        return grid;
    }

    ILVTPage* page(int index) const
    {
        ILVTPage* p = container->page(index);
        p->Release();
        return p;
    }
    ILVTPrevMatrix2* grid(int pageIndex, int gridIndex) const
    {
        ILVTPrevMatrix2* g = page(pageIndex)->matrix(gridIndex);
        g->Release();
        return g;
    }
    static ILVTCellFormat* format(ILVTPrevMatrix2* grid, int column, int row)
    {
        return grid->cell(column, row)->cellFormat();
    }

    CLVTPageContainer* container = new CLVTPageContainer;
};

#endif
