#include "TBXExpandRowFieldSettings.h"

#include "TBXBinaryIO.h"
#include "TBXColSettings.h"
#include "TBXGridSetting.h"
#include "TBXGridValueUtils.h"
#include "TBXTableSettings.h"

using namespace tbxio;

TBXExpandRowFieldSetting::TBXExpandRowFieldSetting(TBXExpandRowFieldSettings* owner)
    : m_owner(owner)
{
}

TBXExpandRowFieldSetting::~TBXExpandRowFieldSetting() = default;

void TBXExpandRowFieldSetting::prepare()
{
    if (isPlainText(m_value)) {
        m_valueDataType = tbxTextDataType;
        m_isConstant = true;
    } else {
        m_isConstant = false;
    }
}

void TBXExpandRowFieldSetting::enterDesign()
{
}

int TBXExpandRowFieldSetting::itemCount() const
{
    return -1;
}

QString TBXExpandRowFieldSetting::itemText(int) const
{
    return QString();
}

void TBXExpandRowFieldSetting::setItemText(int, const QString&)
{
}

int TBXExpandRowFieldSetting::index() const
{
    return m_owner ? m_owner->indexOf(this) : -1;
}

bool TBXExpandRowFieldSetting::isBlank() const
{
    return m_mergeID == 0 && m_value.isEmpty() && m_cellFormat.isDefault(0);
}

void TBXExpandRowFieldSetting::read(QIODevice* d)
{
    m_mergeID = readI32(d);
    m_value = readShortText(d);
    m_cellFormat.read(d);
}

void TBXExpandRowFieldSetting::write(QIODevice* d) const
{
    writeI32(d, m_mergeID);
    writeShortText(d, m_value);
    m_cellFormat.write(d);
}

TBXHeaderRowFieldSetting::TBXHeaderRowFieldSetting(TBXExpandRowFieldSettings* owner)
    : TBXExpandRowFieldSetting(owner)
{
}

void TBXHeaderRowFieldSetting::prepare()
{
    // A broken header value must not stop the grid from leaving design state.
    try {
        TBXExpandRowFieldSetting::prepare();
    } catch (...) {
    }
}

TBXTotalRowFieldSetting::TBXTotalRowFieldSetting(TBXExpandRowFieldSettings* owner)
    : TBXExpandRowFieldSetting(owner)
{
}

void TBXTotalRowFieldSetting::prepare()
{
    try {
        TBXExpandRowFieldSetting::prepare();
    } catch (...) {
    }
}

TBXExpandRowFieldSettings::TBXExpandRowFieldSettings(TBXTableSetting* owner)
    : m_owner(owner)
{
}

TBXExpandRowFieldSettings::~TBXExpandRowFieldSettings()
{
    qDeleteAll(m_cells);
}

TBXExpandRowFieldSetting* TBXExpandRowFieldSettings::createCell()
{
    return nullptr;
}

int TBXExpandRowFieldSettings::indexOf(const TBXExpandRowFieldSetting* cell) const
{
    return m_cells.indexOf(const_cast<TBXExpandRowFieldSetting*>(cell));
}

TBXHeaderRowFieldSetting* TBXExpandRowFieldSettings::headerRowFieldSetting(int index) const
{
    return dynamic_cast<TBXHeaderRowFieldSetting*>(m_cells.at(index));
}

TBXTotalRowFieldSetting* TBXExpandRowFieldSettings::totalRowFieldSetting(int index) const
{
    return dynamic_cast<TBXTotalRowFieldSetting*>(m_cells.at(index));
}

void TBXExpandRowFieldSettings::setCount(int n)
{
    while (m_cells.size() < n) {
        TBXExpandRowFieldSetting* cell = createCell();
        if (!cell)
            return;
        m_cells.append(cell);
    }
}

void TBXExpandRowFieldSettings::insertCell(int index, TBXExpandRowFieldSetting* cell)
{
    m_cells.insert(index, cell);
}

void TBXExpandRowFieldSettings::deleteCell(int index)
{
    delete m_cells.takeAt(index);
}

void TBXExpandRowFieldSettings::read(QIODevice* d)
{
    m_rowHeight = readI32(d);
    for (TBXExpandRowFieldSetting* cell : qAsConst(m_cells))
        cell->read(d);
}

void TBXExpandRowFieldSettings::write(QIODevice* d) const
{
    writeI32(d, m_rowHeight);
    for (TBXExpandRowFieldSetting* cell : m_cells)
        cell->write(d);
}

TBXHeaderRowFieldSettings::TBXHeaderRowFieldSettings(TBXTableSetting* owner)
    : TBXExpandRowFieldSettings(owner)
{
}

TBXExpandRowFieldSetting* TBXHeaderRowFieldSettings::createCell()
{
    return owner()->gridSetting()->colSettings()->createHeaderRowFieldSetting(this);
}

TBXTotalRowFieldSettings::TBXTotalRowFieldSettings(TBXTableSetting* owner)
    : TBXExpandRowFieldSettings(owner)
{
}

TBXExpandRowFieldSetting* TBXTotalRowFieldSettings::createCell()
{
    return owner()->gridSetting()->colSettings()->createTotalRowFieldSetting(this);
}
