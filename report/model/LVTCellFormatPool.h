#ifndef LVT_LVTCELLFORMATPOOL_H
#define LVT_LVTCELLFORMATPOOL_H

#include <QtGlobal>

#include "GObjectList.h"

class CLVTCellFormat;

// Shared plain formats; a new pool holds one format with the defaults.
class CLVTCellFormatPool
{
public:
    CLVTCellFormatPool();
    ~CLVTCellFormatPool();

    // The pooled format equal to format, made when there is none; the caller keeps format.
    CLVTCellFormat* addFormat(const CLVTCellFormat* format);
    // The position of that very object, -1 when it is not pooled.
    int indexOf(const CLVTCellFormat* format) const;
    int count() const { return m_formats.count(); }
    CLVTCellFormat* format(int index) const;

private:
    Q_DISABLE_COPY(CLVTCellFormatPool)
    GObjectList<CLVTCellFormat> m_formats;
};

#endif
