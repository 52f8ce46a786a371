/*
 * Builds, stores and restores the filter rows of a grid setting. A new row goes through
 * createFilterRow(), which fills it with one cell per column, and newCell() asks the grid's column
 * settings for the cell, so those settings decide its concrete type. Rows and cells reach the grid
 * setting through their chain of owners.
 */
#include "TBXFilterRows.h"

#include "TBXBinaryIO.h"
#include "TBXColSettings.h"
#include "TBXGridSetting.h"
#include "TBXGridValueUtils.h"

using namespace tbxio;

TBXFilterCell::TBXFilterCell(TBXFilterRow* owner)
    : TBXCaptionCell(owner)
{
}

TBXFilterCell::~TBXFilterCell() = default;

bool TBXFilterCell::isInFixedColumn() const
{
    if (!m_owner)
        return true;
    // With 2 fixed columns, cells 0 and 1 are fixed and cell 2 is not; a negative index counts as
    // fixed too.
    const int i = index();
    return i < 0 || i < m_owner->owner()->owner()->fixedCols();
}

bool TBXFilterCell::isBlank() const
{
    return m_mergeID == 0 && m_caption.isEmpty() && m_editorName.isEmpty()
        && m_cellFormat.isDefault(0);
}

// Takes the fields in the order write() puts them; the two must change together.
void TBXFilterCell::read(QIODevice* d)
{
    m_caption = readShortText(d);
    m_editorName = readShortText(d);
    m_mergeID = readI32(d);
    m_cellFormat.read(d);
}

void TBXFilterCell::write(QIODevice* d) const
{
    writeShortText(d, m_caption);
    writeShortText(d, m_editorName);
    writeI32(d, m_mergeID);
    m_cellFormat.write(d);
}

TBXFilterRow::TBXFilterRow(TBXFilterRows* owner)
    : TBXCellRow(owner, 20)
{
}

TBXFilterCell* TBXFilterRow::createFilterCell(TBXFilterRow* owner)
{
    return this->owner()->owner()->colSettings()->createFilterCell(owner);
}

TBXFilterCell* TBXFilterRow::newCell()
{
    return createFilterCell(this);
}

TBXFilterRows::TBXFilterRows(TBXGridSetting* owner)
    : TBXCellRowList(owner)
{
}

TBXFilterRow* TBXFilterRows::createFilterRow(TBXFilterRows* owner)
{
    return withColumnCells(new TBXFilterRow(owner));
}

TBXFilterRow* TBXFilterRows::newRow()
{
    return createFilterRow(this);
}

// With three rows, index -1 puts the new row at 2, index 1 at 1, and index 7 is cut to 3, the end.
TBXFilterRow* TBXFilterRows::insertRow(int index)
{
    TBXFilterRow* row = newRow();
    QList<TBXFilterRow*>& list = rows();
    if (list.isEmpty() || index < -1)
        list.append(row);
    else if (index == -1)
        list.insert(list.size() - 1, row);
    else
        list.insert(qMin(index, list.size()), row);
    return row;
}

TBXFilterRow* TBXFilterRows::appendRow()
{
    TBXFilterRow* row = newRow();
    rows().append(row);
    return row;
}
