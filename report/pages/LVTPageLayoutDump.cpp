/*
 * Writes a container's pages as stable text, line by line: a page count, then each page followed
 * by its grids and their rows. Source rows and columns are traced through the expanded cell that
 * each result cell remembers, so the output shows where content came from as well as what it says.
 * Everything is only read, so dumping leaves the pages as they were.
 */
#include "LVTPageLayoutDump.h"

#include <QStringList>

#include "LVTAutoSizer.h"
#include "LVTExtendCell.h"
#include "LVTPage.h"
#include "LVTPageContainer.h"
#include "LVTPageSetting.h"
#include "LVTPrevCell.h"
#include "LVTPrevMatrix.h"

namespace {

// The first column with a source decides for the whole row. Inside a merged area that source is
// the master, so the row reported can be the one where the area begins.
CLVTExtendCell* rowSource(CLVTPrevMatrix* grid, int row)
{
    for (int c = 0; c < grid->colCount(); ++c) {
        if (CLVTExtendCell* source = grid->cellAt(c, row)->sourceCell())
            return source;
    }
    return nullptr;
}

QString columnList(CLVTPrevMatrix* grid)
{
    QStringList cols;
    for (int c = 0; c < grid->colCount(); ++c) {
        QString col = QStringLiteral("-");
        for (int r = 0; r < grid->rowCount(); ++r) {
            CLVTPrevCell* cell = grid->cellAt(c, r);
            // Merged places are passed over because their source is the master, which may sit in
            // another column. A column with no unmerged source stays "-".
            if (cell->sourceCell() && cell->mergeId() == 0) {
                col = QString::number(cell->sourceCell()->getCol());
                break;
            }
        }
        cols << col;
    }
    return cols.join(QLatin1Char(','));
}

void dumpGrid(QStringList& out, CLVTPrevMatrix* grid, int index)
{
    const QString kind = index == 0 ? QStringLiteral("header") : index == 1 ? QStringLiteral("footer")
                                                                            : QStringLiteral("body");
    QStringList widths;
    for (int c = 0; c < grid->colCount(); ++c)
        widths << QString::number(grid->colWidth(c));
    // The two lists go in with one arg call, which fills %8 and %9 together.
    out << QStringLiteral(" grid %1 %2 at %3,%4 rows %5 fixed %6/%7 cols %8 widths %9")
               .arg(index)
               .arg(kind)
               .arg(grid->left())
               .arg(grid->top())
               .arg(grid->rowCount())
               .arg(grid->fixedRows())
               .arg(grid->fixedCols())
               .arg(columnList(grid), widths.join(QLatin1Char(',')));
    for (int r = 0; r < grid->rowCount(); ++r) {
        CLVTExtendCell* source = rowSource(grid, r);
        QString line = QStringLiteral("  ") + (source ? QStringLiteral("x%1").arg(source->getRow())
                                                       : QStringLiteral("fill"));
        // Heights that follow the text depend on the font; only fixed ones are stable.
        if (!source || CLVTAutoSizer::fitMode(source) == 0)
            line += QStringLiteral(" h%1").arg(grid->rowHeight(r));
        QStringList texts;
        for (int c = 0; c < grid->colCount(); ++c) {
            // Columns of zero width are left out here, though they still appear in the width list.
            if (grid->colWidth(c) > 0)
                texts << grid->cellAt(c, r)->value();
        }
        if (!texts.isEmpty())
            line += QStringLiteral(" | ") + texts.join(QStringLiteral(" | "));
        // A row from expanded row 4 with fixed height 20 and the texts A and B reads "x4 h20 | A |
        // B" after its indent.
        out << line;
    }
}

}

QString lvtPageDump(CLVTPageContainer* container)
{
    QStringList out;
    out << QStringLiteral("pages %1").arg(container->pageCount());
    for (int p = 0; p < container->pageCount(); ++p) {
        CLVTPage* page = container->pageAt(p);
        CLVTPageSetting* s = page->pageSettingObject();
        out << QStringLiteral("page %1 paper %2x%3 margins %4,%5,%6,%7")
                   .arg(p + 1)
                   .arg(s->getPaperWidth())
                   .arg(s->getPaperHeight())
                   .arg(s->getPageMarginLeft())
                   .arg(s->getPageMarginTop())
                   .arg(s->getPageMarginRight())
                   .arg(s->getPageMarginBottom());
        for (int g = 0; g < page->matrixCount(); ++g)
            dumpGrid(out, page->matrixAt(g), g);
    }
    // The text ends with a line break even for an empty container, which gives just "pages 0".
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
