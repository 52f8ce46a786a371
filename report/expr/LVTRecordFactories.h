#ifndef LVT_LVTRECORDFACTORIES_H
#define LVT_LVTRECORDFACTORIES_H

#include <initializer_list>

#include "lvtengine/LVTComPtr.h"
#include "XPRDataFactory.h"

// The factory of one record-bound value type: 1 for its own type, 2 for the
// types that convert to it, 0 otherwise.
template <class Data, uint8_t Code, uint8_t ConvertA, uint8_t ConvertB = 0>
class CLVTRecordFactory : public CXPRCustomDataFactory
{
public:
    uint8_t typeCode() override { return Code; }
    CXPRCustomData* newData() override { return new Data; }
    int32_t matchType(uint8_t type) override
    {
        if (type == Code)
            return 1;
        return type == ConvertA || (ConvertB != 0 && type == ConvertB) ? 2 : 0;
    }
};

// The fifteen factories of types 100 to 114.
void createRecordFactories(QList<LVTComPtr<IXPRDataFactory>>& out);

#endif
