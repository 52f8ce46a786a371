#ifndef XPR_XPRLISTDATA_H
#define XPR_XPRLISTDATA_H

// The null, GUID, text, boolean and interface lists, and with them the number
// lists. Text form as for the number lists; texts are written in single quotes.

#include "CXPRValueCellListData.h"
#include "XPRNumberListData.h"

// Never holds an item; adding raises.
class XPR_EXPORT CXPRNullListData : public CXPRCustomListData
{
public:
    CXPRNullListData();
    ~CXPRNullListData() override;

    uint8_t dataType() override;
    QString asString() override;
    void add(const QVariant& value) override;
};

class XPR_EXPORT CXPRGUIDListData : public CXPRValueCellListData<GUID>
{
public:
    CXPRGUIDListData();
    ~CXPRGUIDListData() override;

    uint8_t dataType() override;
    // The last non-null item; the zero GUID when there is none.
    void asGUID(GUID& result) override;
    void itemAsGUID(int32_t index, GUID& result) override;
};

// An empty text is a null entry; contains ignores case.
class XPR_EXPORT CXPRStringListData : public CXPRCellListData<QString>
{
public:
    CXPRStringListData();
    ~CXPRStringListData() override;

    uint8_t dataType() override;
    void add(const QVariant& value) override;
    bool contains(const QVariant& value) override;
    QString itemAsString(int32_t index) override;
    QVariant itemAsVariant(int32_t index) override;
    void appendItemFrom(CXPRCustomListData* source, int32_t index) override;

protected:
    QString itemText(int32_t index) override;
    QVariant parseItem(const QString& item) override;
};

class XPR_EXPORT CXPRBooleanListData : public CXPRValueCellListData<bool>
{
public:
    CXPRBooleanListData();
    ~CXPRBooleanListData() override;

    uint8_t dataType() override;
    bool itemAsBoolean(int32_t index) override;

};

// Each entry is the interface pointer itself, holding one reference. Has no
// text form; sort keeps the order.
class XPR_EXPORT CXPRInterfaceListData : public CXPRCustomListData
{
public:
    CXPRInterfaceListData();
    ~CXPRInterfaceListData() override;

    uint8_t dataType() override;
    bool isInterface() override;
    void add(const QVariant& value) override;
    bool contains(const QVariant& value) override;
    IUnknown* itemAsInterface(int32_t index) override;
    QVariant itemAsVariant(int32_t index) override;
    void appendItemFrom(CXPRCustomListData* source, int32_t index) override;
    void removeAt(int32_t index) override;
    void freeItems() override;

private:
    void releaseAll();
};

#endif
