/*
 * Builds, stores and joins the heading cells of a grid, arranged as rows with one cell per column.
 * New rows get their cells through the virtual factories, and the cells themselves come from the
 * grid's column settings.
 */
#include "TBXTitleRows.h"

#include "TBXBinaryIO.h"
#include "TBXColSettings.h"
#include "TBXGridSetting.h"
#include "TBXGridValueUtils.h"

using namespace tbxio;

TBXTitleCell::TBXTitleCell(TBXTitleRow* owner)
    : TBXCaptionCell(owner)
{
    m_cellFormat.HorzAlignment = 3;
}

TBXTitleCell::~TBXTitleCell() = default;

bool TBXTitleCell::isBlank() const
{
    // The 3 matches the alignment set in the constructor, so a newly made cell counts as blank.
    return m_mergeID == 0 && m_caption.isEmpty() && m_cellFormat.isDefault(3);
}

void TBXTitleCell::read(QIODevice* d)
{
    m_caption = readShortText(d);
    m_mergeID = readI32(d);
    m_cellFormat.read(d);
}

void TBXTitleCell::write(QIODevice* d) const
{
    writeShortText(d, m_caption);
    writeI32(d, m_mergeID);
    m_cellFormat.write(d);
}

TBXTitleRow::TBXTitleRow(TBXTitleRows* owner)
    : TBXCellRow(owner, 20)
{
}

TBXTitleCell* TBXTitleRow::createTitleCell(TBXTitleRow* owner)
{
    // The column settings choose the cell type, so the row must belong to a grid setting that
    // already has them.
    return this->owner()->owner()->colSettings()->createTitleCell(owner);
}

TBXTitleCell* TBXTitleRow::newCell()
{
    return createTitleCell(this);
}

TBXTitleRows::TBXTitleRows(TBXGridSetting* owner)
    : TBXCellRowList(owner)
{
}

TBXTitleRow* TBXTitleRows::createTitleRow(TBXTitleRows* owner)
{
    return new TBXTitleRow(owner);
}

TBXTitleRow* TBXTitleRows::newRow()
{
    return withColumnCells(createTitleRow(this));
}

TBXTitleRow* TBXTitleRows::insertRow(int index)
{
    TBXTitleRow* row = newRow();
    QList<TBXTitleRow*>& list = rows();
    if (list.isEmpty() || index < 0 || index > list.size())
        list.append(row);
    else
        list.insert(index, row);
    return row;
}

QString TBXTitleRows::mergedCaption(int column) const
{
    const QList<TBXTitleRow*>& list = rows();
    if (list.isEmpty())
        return QString();
    // Holds the caption in force, so a merged cell can repeat it. Captions "Sales" and "North"
    // give "Sales|North"; if both cells have merge ID 5, the result is "Sales|Sales". ID 0 means
    // not merged.
    QString previous = list.at(0)->cell(column)->caption();
    QString result = previous;
    for (int i = 1; i < list.size(); ++i) {
        const TBXTitleCell* cell = list.at(i)->cell(column);
        const TBXTitleCell* above = list.at(i - 1)->cell(column);
        if (cell->mergeID() == 0 || cell->mergeID() != above->mergeID())
            previous = cell->caption();
        result += QLatin1Char('|') + previous;
    }
    return result;
}
