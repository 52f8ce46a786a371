#include "LVTCellFormatPool.h"

#include "LVTCellFormat.h"
#include "LVTException.h"

CLVTCellFormatPool::CLVTCellFormatPool()
{
    m_formats.append(new CLVTCellFormat);
}

CLVTCellFormatPool::~CLVTCellFormatPool()
{
    qDeleteAll(m_formats);
}

CLVTCellFormat* CLVTCellFormatPool::addFormat(const CLVTCellFormat* format)
{
    for (CLVTCellFormat* pooled : qAsConst(m_formats)) {
        if (pooled->equals(format))
            return pooled;
    }
    auto* copy = new CLVTCellFormat;
    copy->assign(format);
    m_formats.append(copy);
    return copy;
}

int CLVTCellFormatPool::indexOf(const CLVTCellFormat* format) const
{
    return m_formats.indexOf(const_cast<CLVTCellFormat*>(format));
}

CLVTCellFormat* CLVTCellFormatPool::format(int index) const
{
    checkIndex(index, m_formats.size());
    return m_formats.at(index);
}
