/*
 * Holds its own TBLRecord member and takes recordIndex from it.
 */
#include "CLVTTBLRecord.h"

CLVTTBLRecord::CLVTTBLRecord(const TBLRecord& record)
    : m_record(record)
{
}

CLVTTBLRecord::~CLVTTBLRecord() = default;

int CLVTTBLRecord::recordIndex()
{
    return m_record.index();
}
