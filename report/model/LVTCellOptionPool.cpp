/*
 * Shares cell options by value, handing out the pooled equal or a new pooled copy.
 */
#include "LVTCellOptionPool.h"

#include "LVTCellOption.h"
#include "LVTException.h"

CLVTCellOptionPool::CLVTCellOptionPool()
{
    // The defaults take index 0.
    m_options.append(new CLVTCellOption);
}

CLVTCellOptionPool::~CLVTCellOptionPool()
{
    }

CLVTCellOption* CLVTCellOptionPool::addOption(CLVTCellOption* option)
{
    for (CLVTCellOption* pooled : m_options) {
        if (pooled->equals(option))
            return pooled;
    }
    // A copy is stored, so later changes to the caller's object do not reach the pool.
    auto* copy = new CLVTCellOption;
    copy->assign(option);
    m_options.append(copy);
    return copy;
}

int CLVTCellOptionPool::indexOf(const CLVTCellOption* option) const
{
    return m_options.indexOf((option));
}

CLVTCellOption* CLVTCellOptionPool::option(int index) const
{
    checkIndex(index, m_options.count());
    return m_options.at(index);
}
