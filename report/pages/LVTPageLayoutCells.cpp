/*
 * Turns expanded cells into result cells, either one at a time or as a whole band. copyBandGrid
 * sizes the target, maps the band's merged areas and sends each place through copyCell, which
 * takes its format from a cache shared by all copies of this object. The cache is keyed by the
 * address of the source format, so source formats must stay alive and unchanged while the copier
 * is in use.
 */
#include "LVTPageLayoutCells.h"

#include "LVTCellFormat.h"
#include "LVTDataTypes.h"
#include "LVTDesignCell.h"
#include "LVTExprParser.h"
#include "LVTExtendCell.h"
#include "LVTExtendMatrix.h"
#include "LVTImage.h"
#include "LVTPageLayout.h"
#include "LVTPageLayoutMaps.h"
#include "LVTPrevCell.h"
#include "LVTPrevCellFormatAdapter.h"
#include "LVTPrevMatrix.h"

namespace {

// Expressions that read the page number or count are evaluated in stage 3.
constexpr int pageStage = 3;

bool readsPages(CLVTExprParser* parser)
{
    return parser && parser->calcStage() >= pageStage;
}

}

CLVTResultCellCopier::CLVTResultCellCopier(CLVTPrevCellFormats* formats, CLVTMetaData* metaData)
    : m_formats(formats)
    , m_printBlack(lvtBoolOption(metaData, QStringLiteral("PrintBlack")))
{
}

// Either expression, value or display, is enough to mark the cell; a missing cell or design cell
// gives false.
bool CLVTResultCellCopier::isPageMacroCell(CLVTExtendCell* cell)
{
    CLVTDesignCell* design = cell ? cell->designCell() : nullptr;
    return design
        && (readsPages(design->valueExprParser()) || readsPages(design->displayExprParser()));
}

CLVTPrevCellFormat* CLVTResultCellCopier::pooledFormat(CLVTPrevCell* target, CLVTCellFormat* source)
{
    // The reference points into the hash, so nothing may be inserted into m_pooled before the
    // assignment below.
    CLVTPrevCellFormat*& pooled = m_pooled[source];
    if (!pooled) {
        CLVTPrevCellFormatAdapter* adapter = target->format();
        adapter->assignFrom(source);
        // Black printing is applied before the format is cached, so every later cell with the same
        // source format gets it too.
        if (m_printBlack) {
            adapter->setBackColor(0xFFFFFFFFu);
            adapter->setFontColor(0xFF000000u);
        }
        pooled = adapter->current();
    }
    return pooled;
}

void CLVTResultCellCopier::copyCell(CLVTPrevCell* target, CLVTExtendCell* source, int mergeId)
{
    // Set before the null check, so that a blank place still belongs to its merged area.
    target->setMergeId(mergeId);
    if (!source)
        return;
    target->setSourceCell(source);
    target->format()->setCurrent(pooledFormat(target, source->cellFormat()));
    target->setIncludePageMacro(isPageMacroCell(source));
    const int type = source->getDataType();
    target->setDataType(type);
    if ((type == ldtPicture || type == ldtChart) && source->picture())
        target->setBackImage(source->picture()->toString());
    target->setValue(source->displayText());
}

void CLVTResultCellCopier::copyBandGrid(CLVTPrevMatrix* target, CLVTExtendMatrix* band)
{
    const int cols = band->getColCount();
    const int rows = band->getRowCount();
    target->setColCount(cols);
    target->setRowCount(rows);
    for (int c = 0; c < cols; ++c)
        target->setColWidth(c, band->getColWidth(c));
    const CLVTMergeMaps merges(band);
    for (int r = 0; r < rows; ++r) {
        target->setRowHeight(r, band->getRowHeight(r));
        for (int c = 0; c < cols; ++c) {
            // Every place of a merged area receives the master's content, not just the first; the
            // merge id tells which places belong together.
            CLVTExtendCell* master = merges.master(c, r);
            copyCell(target->cellAt(c, r), master ? master : band->extendCell(c, r), merges.mergeId(c, r));
        }
    }
}
