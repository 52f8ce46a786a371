#include "TBXFilterRows.h"

#include "TBXBinaryIO.h"
#include "TBXColSettings.h"
#include "TBXGridSetting.h"
#include "TBXGridValueUtils.h"

using namespace tbxio;

TBXFilterCell::TBXFilterCell(TBXFilterRow* owner)
    : m_owner(owner)
{
}

TBXFilterCell::~TBXFilterCell() = default;

void TBXFilterCell::prepare()
{
    m_captionIsText = isPlainText(m_caption);
}

void TBXFilterCell::enterDesign()
{
}

int TBXFilterCell::index() const
{
    return m_owner ? m_owner->indexOf(this) : -1;
}

bool TBXFilterCell::isInFixedColumn() const
{
    if (!m_owner)
        return true;
    const int i = index();
    return i < 0 || i < m_owner->owner()->owner()->fixedCols();
}

bool TBXFilterCell::isBlank() const
{
    return m_mergeID == 0 && m_caption.isEmpty() && m_editorName.isEmpty()
        && m_cellFormat.isDefault(0);
}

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
    : m_owner(owner)
{
}

TBXFilterRow::~TBXFilterRow()
{
    qDeleteAll(m_cells);
}

TBXFilterCell* TBXFilterRow::createFilterCell(TBXFilterRow* owner)
{
    return m_owner->owner()->colSettings()->createFilterCell(owner);
}

int TBXFilterRow::indexOf(const TBXFilterCell* cell) const
{
    return m_cells.indexOf(const_cast<TBXFilterCell*>(cell));
}

void TBXFilterRow::setCount(int n)
{
    while (m_cells.size() < n)
        m_cells.append(createFilterCell(this));
}

void TBXFilterRow::insertCell(int index, TBXFilterCell* cell)
{
    m_cells.insert(index, cell);
}

void TBXFilterRow::deleteCell(int index)
{
    delete m_cells.takeAt(index);
}

void TBXFilterRow::read(QIODevice* d)
{
    m_rowHeight = readI32(d);
    for (TBXFilterCell* cell : qAsConst(m_cells))
        cell->read(d);
}

void TBXFilterRow::write(QIODevice* d) const
{
    writeI32(d, m_rowHeight);
    for (TBXFilterCell* cell : m_cells)
        cell->write(d);
}

TBXFilterRows::TBXFilterRows(TBXGridSetting* owner)
    : m_owner(owner)
{
}

TBXFilterRows::~TBXFilterRows()
{
    clear();
}

TBXFilterRow* TBXFilterRows::createFilterRow(TBXFilterRows* owner)
{
    auto* row = new TBXFilterRow(owner);
    row->setCount(m_owner->colSettings()->count());
    return row;
}

TBXFilterRow* TBXFilterRows::insertRow(int index)
{
    TBXFilterRow* row = createFilterRow(this);
    if (m_rows.isEmpty() || index < -1)
        m_rows.append(row);
    else if (index == -1)
        m_rows.insert(m_rows.size() - 1, row);
    else
        m_rows.insert(qMin(index, m_rows.size()), row);
    return row;
}

TBXFilterRow* TBXFilterRows::appendRow()
{
    TBXFilterRow* row = createFilterRow(this);
    m_rows.append(row);
    return row;
}

void TBXFilterRows::clear()
{
    const QList<TBXFilterRow*> rows = m_rows;
    m_rows.clear();
    qDeleteAll(rows);
}

void TBXFilterRows::read(QIODevice* d)
{
    const int n = readCount(d, 4);
    clear();
    // Appended at the end, so the rows come back in stream order.
    for (int i = 0; i < n; ++i)
        appendRow()->read(d);
}

void TBXFilterRows::write(QIODevice* d) const
{
    writeU32(d, quint32(m_rows.size()));
    for (TBXFilterRow* row : m_rows)
        row->write(d);
}
