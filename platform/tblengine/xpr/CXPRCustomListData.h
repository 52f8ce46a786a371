#ifndef XPR_CXPRCUSTOMLISTDATA_H
#define XPR_CXPRCUSTOMLISTDATA_H

#include <QVector>

#include "CXPRCustomData.h"

// Base of every list value: an ordered sequence of entries, each null or a
// pointer to a cell the list owns. A new list is empty and null; adding an
// entry (even a null one) makes it a value, clear makes it null again.
// Item reads check the index first ("Index [...] out of bound").
//
// A class that stores cells frees them in freeItems and in its own destructor
// (the base cannot call back into a derived class while it is destroyed).
class XPR_EXPORT CXPRCustomListData : public CXPRCustomData, public IXPRListData
{
public:
    CXPRCustomListData();
    ~CXPRCustomListData() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT queryInterface(REFIID iid, void** out) override;

    // IXPRData and IXPRListData share clear.
    void clear() override;
    bool isList() override;
    void copyFrom(CXPRCustomData* other) override;

    void add(const QVariant& value) override;
    void sort(bool ascending) override;
    void appendRange(IXPRListData* source, int32_t start, int32_t count) override;
    bool contains(const QVariant& value) override;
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

    // A negative start counts as 0, a negative count copies to the end.
    virtual void appendRange(CXPRCustomListData* source, int32_t start, int32_t count);
    // The caller passes a valid index.
    virtual void removeAt(int32_t index);
    virtual void appendItemFrom(CXPRCustomListData* source, int32_t index);
    virtual void freeItems();

    // Appends an entry as it is and marks the list as a value.
    void appendItem(void* entry);

protected:
    void* entry(int32_t index) const { return m_items.at(index); }
    void setEntry(int32_t index, void* entry) { m_items[index] = entry; }
    QVector<void*>& entries() { return m_items; }

    // Raises the index error outside 0 .. count-1.
    void requireIndex(int32_t index);
    [[noreturn]] void raiseNoItemMethod();

    // Text form: items joined by ", ".
    QString joinItems();
    virtual QString itemText(int32_t index);
    // Parses a list text into items; stops at the first bad item, keeping
    // those read before it.
    void parseItems(const QString& text);
    // One trimmed item text as a variant for add; invalid for a null item.
    virtual QVariant parseItem(const QString& item);
    static bool isNullWord(const QString& item);

private:
    QVector<void*> m_items;
};

#endif
