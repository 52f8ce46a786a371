#ifndef TBL_TBLVIEW_H
#define TBL_TBLVIEW_H

#include <QList>
#include <QString>
#include <QVariant>

#include "TBLObjectPtr.h"

class TBLRecord;
class TBLTable;
class TBLViewObserverList;

// A live, ordered selection of one table's records. A table is a view of itself.
class TBLView : public TBLObjectPtr<ITBLView>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    int recordCount() const;
    TBLRecord record(int index) const;
    TBLRecord at(int index) const;
    // The same into a wrapper the caller provides.
    void at(int index, TBLRecord& record) const;
    // The records as they stand now: a view follows deletions at once, so a caller
    // that changes the table while it walks them takes them first.
    QList<TBLRecord> records() const;
    TBLInterfacePtr rowObject(int index) const;
    // One-time stable reorder, e.g. "@Tag" or "Name Desc; @ID".
    void sort(QString sortFields) const;
    // A live view over this view's records that match the filter, in this view's order.
    TBLView createSubView(QString filter, TBLInterfacePtr owner = TBLInterfacePtr()) const;
    TBLView createNode(QString filter, TBLInterfacePtr owner = TBLInterfacePtr()) const { return createSubView(filter, owner); }
    TBLTable table() const;
    QString filterText() const;
    QString unknownText27() const { return filterText(); }
    void setFilter(QString filter) const;
    TBLViewObserverList observerList() const;
};

// A list of records the client fills itself (also answered by views and tables).
class TBLRecordList : public TBLObjectPtr<ITBLRecordList>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    void add(TBLRecord record) const;
    // In a view last sorted by one field: the first position from `from` whose field
    // equals value; otherwise the first whose record id equals it; -1 when absent.
    int indexOf(const QVariant& value, int from = 0) const;
    int count() const;
    TBLRecord record(int index) const;
    TBLRecord at(int index) const;
};

// The observers of one view. The engine holds one reference per observer until remove.
class TBLViewObserverList : public TBLObjectPtr<ITBLViewObserverList>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    bool contains(ITBLViewObserver* observer) const;
    void add(ITBLViewObserver* observer) const;
    void remove(ITBLViewObserver* observer) const;
};

// The plain list face every engine list answers.
class TBLList : public TBLObjectPtr<ITBLList>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    int count() const;
    TBLInterfacePtr item(int index) const;
};

#endif
