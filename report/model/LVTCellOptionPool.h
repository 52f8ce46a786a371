#ifndef LVT_LVTCELLOPTIONPOOL_H
#define LVT_LVTCELLOPTIONPOOL_H

#include <QtGlobal>

#include "GObjectList.h"

class CLVTCellOption;

// Shared cell options; a new pool holds one option with the defaults.
class CLVTCellOptionPool
{
public:
    CLVTCellOptionPool();
    ~CLVTCellOptionPool();

    // The pooled option equal to option, made when there is none; the caller keeps option.
    CLVTCellOption* addOption(CLVTCellOption* option);
    int indexOf(const CLVTCellOption* option) const;
    int count() const { return m_options.count(); }
    CLVTCellOption* option(int index) const;

private:
    Q_DISABLE_COPY(CLVTCellOptionPool)
    GObjectList<CLVTCellOption> m_options;
};

#endif
