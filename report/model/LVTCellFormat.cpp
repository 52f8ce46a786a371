/*
 * Answers interface queries for a plain format and resets, copies and compares its single value
 * record.
 */
#include "LVTCellFormat.h"

#include "LVTQueryFace.h"

CLVTCellFormat::CLVTCellFormat() = default;

CLVTCellFormat::~CLVTCellFormat() = default;

HRESULT CLVTCellFormat::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTCellFormat, static_cast<ILVTCellFormat*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

void CLVTCellFormat::setFontSize(int32_t value)
{
    // Overrides the template's setter, which keeps the full int; here 300 is stored as 44.
    m_values.fontSize = CLVTCellFormatData::byteOf(value);
}

void CLVTCellFormat::reset()
{
    m_values = CLVTCellFormatData();
}

void CLVTCellFormat::assign(const CLVTCellFormat* other)
{
    // A null source leaves the present values as they are.
    if (other && other != this)
        m_values = other->m_values;
}

bool CLVTCellFormat::equals(const CLVTCellFormat* other) const
{
    return other && m_values == other->m_values;
}
