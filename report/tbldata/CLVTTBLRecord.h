#ifndef LVT_CLVTTBLRECORD_H
#define LVT_CLVTTBLRECORD_H

#include "TBLRecord.h"
#include "lvtengine/CLVTRecord.h"

// One engine record as a report record; its columns read it through the schemas.
class CLVTTBLRecord : public CLVTRecord
{
public:
    explicit CLVTTBLRecord(const TBLRecord& record);
    ~CLVTTBLRecord() override;

    int recordIndex() override;
    const TBLRecord& tblRecord() const { return m_record; }

private:
    TBLRecord m_record;
};

#endif
