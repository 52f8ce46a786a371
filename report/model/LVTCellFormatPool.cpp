/*
 * Shares format objects by value: a linear search returns an equal one, otherwise a copy joins the
 * list.
 */
#include "LVTCellFormatPool.h"

#include "LVTCellFormat.h"
#include "LVTException.h"

CLVTCellFormatPool::CLVTCellFormatPool()
{
    // Puts the defaults at index 0.
    m_formats.append(new CLVTCellFormat);
}

CLVTCellFormatPool::~CLVTCellFormatPool()
{
    }

CLVTCellFormat* CLVTCellFormatPool::addFormat(const CLVTCellFormat* format)
{
    for (CLVTCellFormat* pooled : m_formats) {
        if (pooled->equals(format))
            return pooled;
    }
    // A null format equals nothing, so it ends here as a new default one.
    auto* copy = new CLVTCellFormat;
    copy->assign(format);
    m_formats.append(copy);
    return copy;
}

int CLVTCellFormatPool::indexOf(const CLVTCellFormat* format) const
{
    return m_formats.indexOf((format));
}

CLVTCellFormat* CLVTCellFormatPool::format(int index) const
{
    checkIndex(index, m_formats.count());
    return m_formats.at(index);
}
