/*
 * Holds an ordered list of rims and merges the enabled ones into the border widths of a grid of
 * cells. Each rim is first worked out alone on a copy of the cells, then the copies are combined
 * side by side, the widest value winning. Loading replaces the whole list, and saving writes one
 * child element per rim.
 */
#include "LVTRimSetting.h"

#include <array>

#include "LVTException.h"
#include "LVTRimOption.h"
#include "LVTXmlUtils.h"
#include "LVTQueryFace.h"

namespace {

// Marks a side on which a rim has no say; 0 is different, as it is a width that counts.
const uint8_t noRim = 255;

// Gives pointers into the cell, so writing through them changes it. The fixed order lets applyRims
// pair the sides of two cells by index.
std::array<uint8_t*, 4> sides(RimCell& cell)
{
    return {&cell.left, &cell.top, &cell.right, &cell.bottom};
}

// One rim over the cells: its widths inside its range, 255 outside, inner edges 0.
QVector<RimCell> rimCopy(CLVTRimOption* rim, const QVector<RimCell>& cells, int columnCount)
{
    QVector<RimCell> copy = cells;
    for (RimCell& cell : copy) {
        const bool inside = rim->contains(cell.col, cell.row);
        cell.left = inside ? uint8_t(rim->getLeft()) : noRim;
        cell.top = inside ? uint8_t(rim->getTop()) : noRim;
        cell.right = inside ? uint8_t(rim->getRight()) : noRim;
        cell.bottom = inside ? uint8_t(rim->getBottom()) : noRim;
    }
    // Cells lie row by row, so i - columnCount is the cell above and i - 1 the one to the left.
    // With 2 columns, 4 cells and a rim of width 2 over all of them, cell 0 keeps left 2 and top 2
    // while its right and bottom become 0. This also turns 255 into 0 on the inner edges of cells
    // outside the range.
    for (int i = 0; i < copy.size(); ++i) {
        if (i >= columnCount) {
            copy[i].top = 0;
            copy[i - columnCount].bottom = 0;
        }
        if (i % columnCount > 0) {
            copy[i].left = 0;
            copy[i - 1].right = 0;
        }
    }
    return copy;
}

}

CLVTRimSetting::CLVTRimSetting() = default;

CLVTRimSetting::~CLVTRimSetting() = default;

HRESULT CLVTRimSetting::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTRimSetting, static_cast<ILVTRimSetting*>(this), out))
        return S_OK;
    if (lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return GInterfaceObject::queryInterface(iid, out);
}

ILVTRimSetting* CLVTRimSetting::clone()
{
    LVTComPtr<CLVTRimSetting> copy(new CLVTRimSetting);
    // Each option is cloned, so later edits do not reach the other setting. The downcast relies on
    // CLVTRimOption::clone making a CLVTRimOption, and adopt takes over the reference that clone
    // returned.
    for (const auto& option : qAsConst(m_options))
        copy->m_options.append(LVTComPtr<CLVTRimOption>::adopt(static_cast<CLVTRimOption*>(option->clone())));
    return copy.take();
}

int32_t CLVTRimSetting::getCount()
{
    return m_options.size();
}

ILVTRimOption* CLVTRimSetting::getOption(int32_t index)
{
    checkIndex(index, m_options.size());
    return m_options.at(index).share();
}

int32_t CLVTRimSetting::addOption(ILVTRimOption* option)
{
    // Null and other implementations of the interface both end as null here and give -1, since the
    // list holds the concrete class.
    auto* rim = dynamic_cast<CLVTRimOption*>(option);
    if (!rim)
        return -1;
    m_options.append(LVTComPtr<CLVTRimOption>(rim));
    return m_options.size() - 1;
}

ILVTRimOption* CLVTRimSetting::newOption()
{
    m_options.append(LVTComPtr<CLVTRimOption>(new CLVTRimOption));
    // Hands out a borrowed pointer, unlike getOption, which shares a reference: the caller must
    // not release it.
    return m_options.last().get();
}

int32_t CLVTRimSetting::removeOption(ILVTRimOption* option)
{
    // Stops at the first match, so an option added twice stays listed once. Later options move
    // down one index.
    for (int index = 0; index < m_options.size(); ++index) {
        if (static_cast<ILVTRimOption*>(m_options.at(index).get()) == option) {
            // The caller takes over the setting's reference.
            m_options.takeAt(index).take();
            return index;
        }
    }
    return -1;
}

QVector<RimCell> CLVTRimSetting::applyRims(const QVector<RimCell>& cells, int32_t columnCount)
{
    QVector<RimCell> result = cells;
    // rimCopy takes a remainder by columnCount, so 0 must not get there.
    if (columnCount < 1)
        return result;
    // Per side: how many enabled rims left it unmarked (255); a side is 255 only
    // when no rim had a say on it.
    QVector<std::array<int, 4>> says(cells.size(), std::array<int, 4>{0, 0, 0, 0});
    int enabled = 0;
    for (const auto& rim : qAsConst(m_options)) {
        if (!rim->getEnabled())
            continue;
        // Counted apart from says, because with no enabled rim the input has to come back
        // unchanged instead of being set to 255.
        ++enabled;
        QVector<RimCell> copy = rimCopy(rim.get(), cells, columnCount);
        for (int i = 0; i < result.size(); ++i) {
            const auto mine = sides(result[i]);
            const auto theirs = sides(copy[i]);
            for (int s = 0; s < 4; ++s) {
                if (*theirs[s] == noRim)
                    continue;
                // Counts the rims that gave this side a value, 0 included. An input width of 0
                // with rims of 2 and 3 ends as 3.
                ++says[i][s];
                *mine[s] = qMax(*mine[s], *theirs[s]);
            }
        }
    }
    if (enabled == 0)
        return result;
    // A side that no rim spoke for loses even its input width and becomes 255.
    for (int i = 0; i < result.size(); ++i) {
        const auto mine = sides(result[i]);
        for (int s = 0; s < 4; ++s) {
            if (says[i][s] == 0)
                *mine[s] = noRim;
        }
    }
    return result;
}

void CLVTRimSetting::clear()
{
    // Emptied before the options go, so none of them sees itself still listed.
    const QList<LVTComPtr<CLVTRimOption>> options = std::exchange(m_options, {});
}

void CLVTRimSetting::loadFromXML(const QDomElement& element)
{
    // Without this, a second load would add to the rims already held. Each child element becomes
    // an option, whatever its tag.
    clear();
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        static_cast<CLVTRimOption*>(newOption())->loadFromXML(child);
}

void CLVTRimSetting::saveToXML(QDomElement& element)
{
    // Old children go first, so saving twice into one element does not double the rims.
    removeChildElements(element);
    for (const auto& option : qAsConst(m_options)) {
        QDomElement child = addChildElement(element, QStringLiteral("TLVTRimOption"));
        option->saveToXML(child);
    }
}
