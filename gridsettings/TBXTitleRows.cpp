#include "TBXTitleRows.h"

#include "TBXBinaryIO.h"
#include "TBXColSettings.h"
#include "TBXGridSetting.h"
#include "TBXGridValueUtils.h"

using namespace tbxio;

TBXTitleCell::TBXTitleCell(TBXTitleRow* owner)
    : m_owner(owner)
{
    m_cellFormat.HorzAlignment = 3;
}

TBXTitleCell::~TBXTitleCell() = default;

void TBXTitleCell::prepare()
{
    m_captionIsText = isPlainText(m_caption);
}

void TBXTitleCell::enterDesign()
{
}

int TBXTitleCell::index() const
{
    return m_owner ? m_owner->indexOf(this) : -1;
}

bool TBXTitleCell::isBlank() const
{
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
    : m_owner(owner)
{
}

TBXTitleRow::~TBXTitleRow()
{
    qDeleteAll(m_cells);
}

TBXTitleCell* TBXTitleRow::createTitleCell(TBXTitleRow* owner)
{
    return m_owner->owner()->colSettings()->createTitleCell(owner);
}

int TBXTitleRow::indexOf(const TBXTitleCell* cell) const
{
    return m_cells.indexOf(const_cast<TBXTitleCell*>(cell));
}

void TBXTitleRow::setCount(int n)
{
    while (m_cells.size() < n)
        m_cells.append(createTitleCell(this));
}

void TBXTitleRow::insertCell(int index, TBXTitleCell* cell)
{
    m_cells.insert(index, cell);
}

void TBXTitleRow::deleteCell(int index)
{
    delete m_cells.takeAt(index);
}

void TBXTitleRow::read(QIODevice* d)
{
    m_rowHeight = readI32(d);
    for (TBXTitleCell* cell : qAsConst(m_cells))
        cell->read(d);
}

void TBXTitleRow::write(QIODevice* d) const
{
    writeI32(d, m_rowHeight);
    for (TBXTitleCell* cell : m_cells)
        cell->write(d);
}

TBXTitleRows::TBXTitleRows(TBXGridSetting* owner)
    : m_owner(owner)
{
}

TBXTitleRows::~TBXTitleRows()
{
    clear();
}

TBXTitleRow* TBXTitleRows::createTitleRow(TBXTitleRows* owner)
{
    return new TBXTitleRow(owner);
}

TBXTitleRow* TBXTitleRows::insertRow(int index)
{
    TBXTitleRow* row = createTitleRow(this);
    row->setCount(m_owner->colSettings()->count());
    if (m_rows.isEmpty() || index < 0 || index > m_rows.size())
        m_rows.append(row);
    else
        m_rows.insert(index, row);
    return row;
}

void TBXTitleRows::clear()
{
    const QList<TBXTitleRow*> rows = m_rows;
    m_rows.clear();
    qDeleteAll(rows);
}

QString TBXTitleRows::mergedCaption(int column) const
{
    if (m_rows.isEmpty())
        return QString();
    QString previous = m_rows.at(0)->cell(column)->caption();
    QString result = previous;
    for (int i = 1; i < m_rows.size(); ++i) {
        const TBXTitleCell* cell = m_rows.at(i)->cell(column);
        const TBXTitleCell* above = m_rows.at(i - 1)->cell(column);
        if (cell->mergeID() != 0 && cell->mergeID() == above->mergeID()) {
            result += QLatin1Char('|') + previous;
        } else {
            previous = cell->caption();
            result += QLatin1Char('|') + previous;
        }
    }
    return result;
}

void TBXTitleRows::read(QIODevice* d)
{
    const int n = readCount(d, 4);
    clear();
    for (int i = 0; i < n; ++i)
        insertRow(-1)->read(d);
}

void TBXTitleRows::write(QIODevice* d) const
{
    writeU32(d, quint32(m_rows.size()));
    for (TBXTitleRow* row : m_rows)
        row->write(d);
}
