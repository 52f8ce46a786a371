/*
 * Supplies a view cell's interface lookup, its address used as a name, and the test whether it is
 * a master of another cell, made by following that cell's left or top links.
 */
#include "LVTViewCell.h"

#include <QSet>

#include "LVTCellAddress.h"
#include "LVTQueryFace.h"

namespace {

// The next argument picks the links, so both directions share one walk. A null cell gives false at
// once.
bool onChain(const CLVTViewCell* master, CLVTViewCell* cell, CLVTViewCell* (CLVTViewCell::*next)() const)
{
    QSet<const CLVTViewCell*> seen;
    for (CLVTViewCell* c = cell; c; c = (c->*next)()) {
        if (c == master)
            return true;
        // Without this, links A to B to A would loop forever when master is neither.
        if (seen.contains(c))
            return false;
        seen.insert(c);
    }
    return false;
}

}

CLVTViewCell::CLVTViewCell() = default;

CLVTViewCell::CLVTViewCell(CLVTCellFormat* format, CLVTCellOption* option)
    : CLVTCell(format, option)
{
}

CLVTViewCell::~CLVTViewCell() = default;

HRESULT CLVTViewCell::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTViewCell, static_cast<ILVTViewCell*>(this), out))
        return S_OK;
    return CLVTCell::queryInterface(iid, out);
}

QString CLVTViewCell::getCellName()
{
    return cellAddress(m_row, m_col);
}

bool CLVTViewCell::isLeftMasterOf(CLVTViewCell* cell) const
{
    return onChain(this, cell, &CLVTViewCell::leftMaster);
}

bool CLVTViewCell::isTopMasterOf(CLVTViewCell* cell) const
{
    return onChain(this, cell, &CLVTViewCell::topMaster);
}
