#include "LVTGridDataSource.h"

#include "TBXUtils.h"
#include "lvtengine/LVTFormatIntf.h"
#include "lvtengine/LVTPrevIntf.h"
#include "lvtengine/LVTPreviewHooksIntf.h"

int lvtAlignmentFlags(int horizontal, int vertical)
{
    int flags = 0;
    switch (vertical) {
    case 0: flags = 0x80; break;
    case 1: flags = 0x28; break;
    case 2: flags = 0x48; break;
    case 3: flags = 0x88; break;
    default: break;
    }
    switch (horizontal) {
    case 1: flags |= 0x09; break;
    case 2: flags |= 0x0A; break;
    case 3: flags |= 0x0C; break;
    default: break;
    }
    return flags;
}

QFont lvtFormatFont(ILVTCellFormat* format, int zoom)
{
    QFont font;
    font.setFamily(format->getFontName());
    const int points = int(format->getFontSize() * zoom / 100.0);
    if (points > 0)
        font.setPointSize(points);
    const unsigned int styles = format->getFontStyles();
    font.setWeight(styles & 0x2 ? 75 : 50);
    font.setItalic(styles & 0x4);
    font.setUnderline(styles & 0x10);
    font.setStrikeOut(styles & 0x100);
    return font;
}

QColor lvtFormatColor(unsigned int stored)
{
    QColor colour(QRgb(swapRedBlue(stored)));
    colour.setAlpha(255);
    return colour;
}

LVTGridDataSource::LVTGridDataSource() = default;
LVTGridDataSource::~LVTGridDataSource() = default;

void LVTGridDataSource::setGrid(ILVTPrevMatrix2* grid)
{
    m_grid = grid;
    if (m_observer)
        m_observer->reset();
}

void LVTGridDataSource::addTextHook(ILVTDisplayTextHook* hook)
{
    if (hook)
        m_textHooks.push_back(hook);
}

void LVTGridDataSource::setObserver(LVTDataSourceObserver* observer)
{
    m_observer = observer;
}

ILVTCellFormat* LVTGridDataSource::format(int row, int column)
{
    if (!m_grid)
        return nullptr;
    ILVTPrevCell2* cell = m_grid->cell(column, row);
    if (!cell)
        return nullptr;
    // Result cells and formats belong to their container and are not counted.
    return cell->cellFormat();
}

int LVTGridDataSource::borderWidths(int row, int column)
{
    ILVTCellFormat* f = format(row, column);
    if (!f)
        return 0;
    return packBytes(f->getTopLineWidth(), f->getBottomLineWidth(), f->getLeftLineWidth(), f->getRightLineWidth());
}

int LVTGridDataSource::margins(int row, int column)
{
    ILVTCellFormat* f = format(row, column);
    if (!f)
        return 0;
    return packBytes(f->getTopMargin(), f->getBottomMargin(), f->getLeftMargin(), f->getRightMargin());
}

void LVTGridDataSource::text(QVariant& out, int column, int row)
{
    if (!m_grid)
        return;
    ILVTPrevCell2* cell = m_grid->cell(column, row);
    if (!cell)
        return;
    out = cell->value();
    for (ILVTDisplayTextHook* hook : m_textHooks)
        hook->displayText(row, column, out);
}

void LVTGridDataSource::alignment(QVariant& out, int column, int row)
{
    ILVTCellFormat* f = format(row, column);
    out = f ? lvtAlignmentFlags(f->getHorzAlignment(), f->getVertAlignment()) : lvtAlignmentFlags(0, 0);
}

int LVTGridDataSource::rowCount() { return m_grid ? m_grid->rowCount() : 0; }
int LVTGridDataSource::columnCount() { return m_grid ? m_grid->colCount() : 0; }
int LVTGridDataSource::rowHeight(int row) { return m_grid ? m_grid->rowHeight(row) : 0; }
int LVTGridDataSource::columnWidth(int column) { return m_grid ? m_grid->colWidth(column) : 0; }

int LVTGridDataSource::mergeValue(int row, int column)
{
    if (!m_grid)
        return 0;
    ILVTPrevCell2* cell = m_grid->cell(column, row);
    if (!cell)
        return 0;
    return cell->mergeId();
}

QColor LVTGridDataSource::backColor(int row, int column)
{
    ILVTCellFormat* f = format(row, column);
    return f ? lvtFormatColor(f->getBackColor()) : QColor();
}

QColor LVTGridDataSource::fontColor(int row, int column)
{
    ILVTCellFormat* f = format(row, column);
    return f ? lvtFormatColor(f->getFontColor()) : QColor();
}

QFont LVTGridDataSource::font(int row, int column)
{
    ILVTCellFormat* f = format(row, column);
    return f ? lvtFormatFont(f, m_zoom) : QFont();
}

bool LVTGridDataSource::isSymbol(int row, int column)
{
    ILVTCellFormat* f = format(row, column);
    return f && f->getHandleSymbol();
}
