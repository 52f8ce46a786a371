#ifndef LVT_LVTENTRYLISTDATA_H
#define LVT_LVTENTRYLISTDATA_H

#include <QStringList>

#include "lvtengine/LVTComPtr.h"
#include "LVTValueObject.h"
#include "CXPRCustomListData.h"
#include "LVTException.h"

// A list value whose entries are counted engine objects (current-record objects
// or groups), each read through its value object. Item reads outside the list
// raise std::out_of_range.
template <typename Entry>
class LVTEntryListData : public CXPRCustomListData
{
public:
    ~LVTEntryListData() override { freeItems(); }

    // Takes a reference. The list's slots are raw, so each holds the reference
    // lvtShared hands it and lets it go through adopt.
    void append(Entry* entry)
    {
        appendItem(lvtShared(entry));
    }
    // Takes a reference and lets the old entry's go; the caller passes a valid index.
    void replaceEntry(int32_t index, Entry* entry)
    {
        Entry* added = lvtShared(entry);
        const auto old = LVTComPtr<Entry>::adopt(entryAt(index));
        setEntry(index, added);
    }
    // Not checked.
    Entry* entryAt(int32_t index) const { return static_cast<Entry*>(entry(index)); }

    void add(const QVariant&) override {}

    bool contains(const QVariant& value) override
    {
        for (int32_t i = 0; i < count(); ++i) {
            if (entryAt(i) && entryAt(i)->valueObject()->asVariant() == value)
                return true;
        }
        return false;
    }

    bool itemIsNull(int32_t i) override { return item(i)->isNull(); }
    int32_t itemAsInteger(int32_t i) override { return item(i)->asInteger(); }
    double itemAsFloat(int32_t i) override { return item(i)->asFloat(); }
    QString itemAsString(int32_t i) override { return item(i)->asString(); }
    bool itemAsBoolean(int32_t i) override { return item(i)->asBoolean(); }
    bool isList() override { return true; }

    QString asString() override
    {
        QStringList parts;
        for (int32_t i = 0; i < count(); ++i)
            parts.append(itemAsString(i));
        return parts.join(separator());
    }

    void copyFrom(CXPRCustomData* other) override
    {
        CXPRCustomListData::copyFrom(other);
        IXPRData* o = other;
        const bool null = o->isNull();
        const bool assigned = o->isAssigned();
        const bool undefined = o->isUndefined();
        setNull(null);
        setAssigned(assigned);
        setUndefined(undefined);
    }

    void appendItemFrom(CXPRCustomListData* source, int32_t index) override
    {
        if (auto* list = dynamic_cast<LVTEntryListData<Entry>*>(source))
            append(list->entryAt(index));
    }

    void freeItems() override
    {
        for (int32_t i = 0; i < count(); ++i) {
            if (const auto e = LVTComPtr<Entry>::adopt(entryAt(i)))
                setEntry(i, nullptr);
        }
    }

protected:
    virtual QString separator() const = 0;

    CLVTValueObject* item(int32_t index)
    {
        if (index < 0 || index >= count())
            raiseOutOfRange();
        return entryAt(index)->valueObject();
    }
};

#endif
