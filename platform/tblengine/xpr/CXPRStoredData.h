#ifndef XPR_CXPRSTOREDDATA_H
#define XPR_CXPRSTOREDDATA_H

#include "CXPRCustomData.h"

// A value kept in one member of type T; the typed reads and writes of the
// subclasses go through storedValue and store.
template <typename T>
class XPR_EXPORT CXPRStoredData : public CXPRCustomData
{
public:
    void clear() override { m_value = T(); }

protected:
    CXPRStoredData()
        : m_value()
    {
    }

    // Flags are copied first; the payload, read by read(other), only from a real value.
    template <typename Read>
    void assignPayload(IXPRData* other, Read read)
    {
        CXPRCustomData::assign(other);
        if (!other->isUndefined() && !other->isNull())
            m_value = read(other);
    }
    // Checked read; the empty value when null.
    T storedValue()
    {
        checkReadable();
        return isNull() ? T() : m_value;
    }
    const T& rawValue() const { return m_value; }
    void store(const T& value)
    {
        m_value = value;
        markValue();
    }

private:
    T m_value;
};

#endif
