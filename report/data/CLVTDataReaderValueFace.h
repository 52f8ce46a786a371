/*
 * Declares the adapter that lets a data reader stand in wherever an expression value or list is
 * expected. It keeps only a pointer back to the reader and fetches the value from there on each
 * call, so it follows a change of value without being told. The reader creates and owns it, and
 * its reference calls end up in the reader's count.
 */
#ifndef LVT_CLVTDATAREADERVALUEFACE_H
#define LVT_CLVTDATAREADERVALUEFACE_H

#include "XPRInterfaces.h"

class CLVTDataReader;

// The data reader seen as the value it shows. A separate face because the
// reader's own dataType answers a report code, the value's an expression code.
// Counted through the reader.
class CLVTDataReaderValueFace : public IXPRData, public IXPRListData
{
public:
    // The reader passes itself in while it is still being constructed, so the constructor may only
    // store the pointer and not call through it.
    explicit CLVTDataReaderValueFace(CLVTDataReader* reader);
    virtual ~CLVTDataReaderValueFace();

    // One set of overrides serves both base interfaces, so a pointer of either kind counts on the
    // same reader.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    void assign(IXPRData* other) override;
    void clear() override;
    bool equals(IXPRData* other, bool strictNull) override;
    uint8_t dataType() override;
    QString asString() override;
    void setAsString(const QString& value) override;
    double asFloat() override;
    void setAsFloat(double value) override;
    int32_t asInteger() override;
    void setAsInteger(int32_t value) override;
    int64_t asInt64() override;
    void setAsInt64(int64_t value) override;
    uint64_t asUInt64() override;
    void setAsUInt64(uint64_t value) override;
    void asGUID(GUID& result) override;
    void setAsGUID(const GUID& value) override;
    bool asBoolean() override;
    void setAsBoolean(bool value) override;
    intptr_t asPointer() override;
    void setAsPointer(intptr_t value) override;
    IUnknown* asInterface() override;
    void setAsInterface(IUnknown* value) override;
    QVariant asVariant() override;
    void setAsVariant(const QVariant& value) override;
    bool isNull() override;
    void setNull(bool value) override;
    // True without a value, unlike the other state queries, which raise.
    bool isUndefined() override;
    void setUndefined(bool value) override;
    bool isAssigned() override;
    void setAssigned(bool value) override;
    bool userFlag() override;
    void setUserFlag(bool value) override;
    bool isInterface() override;
    bool isList() override;
    void loadFromIStream(IStream* stream) override;
    void saveToIStream(IStream* stream) override;

    // From here on the calls need a list behind the value. Changes are skipped without one, and
    // item reads raise the index error.
    void add(const QVariant& value) override;
    void sort(bool ascending) override;
    void appendRange(IXPRListData* source, int32_t start, int32_t count) override;
    bool contains(const QVariant& value) override;
    // Zero for a missing value as well as for one that is no list.
    int32_t count() override;
    bool itemIsNull(int32_t index) override;
    bool checkIndex(int32_t index) override;
    int32_t itemAsInteger(int32_t index) override;
    int64_t itemAsInt64(int32_t index) override;
    uint64_t itemAsUInt64(int32_t index) override;
    void itemAsGUID(int32_t index, GUID& result) override;
    double itemAsFloat(int32_t index) override;
    QString itemAsString(int32_t index) override;
    bool itemAsBoolean(int32_t index) override;
    intptr_t itemAsPointer(int32_t index) override;
    IUnknown* itemAsInterface(int32_t index) override;
    QVariant itemAsVariant(int32_t index) override;
    bool listFlag() override;
    void setListFlag(bool value) override;

private:
    // Never null: raises when the reader has no value.
    IXPRData* value() const;
    // Raises the list index error when the value is no list.
    IXPRListData* list(int32_t index) const;
    // The list face, null when the value is no list.
    IXPRListData* listOrNull() const;

    // Not counted on purpose of lifetime: the reader owns the face and outlives it, and a counted
    // reference back would keep both alive for good.
    CLVTDataReader* m_reader;
};

#endif
