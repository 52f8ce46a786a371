/*
 * Forwards the calls of views, record lists, observer lists and plain lists to their engine
 * objects. Records and other objects come back in adopted wrappers, so reading a row makes a new
 * wrapper but not a new record. Both forms of at() go through record(), which keeps index handling
 * in one place.
 */
#include "TBLView.h"

#include "TBLRecord.h"
#include "TBLTable.h"

int TBLView::recordCount() const
{
    return d()->recordCount();
}

TBLRecord TBLView::record(int index) const
{
    return tblAdopt<TBLRecord>(d()->record(index));
}

TBLRecord TBLView::at(int index) const
{
    return record(index);
}

QList<TBLRecord> TBLView::records() const
{
    QList<TBLRecord> out;
    // The count is read once, so the view must not change during the loop. The finished list keeps
    // its length and order when the view later changes; an empty view gives an empty list.
    const int n = recordCount();
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << record(i);
    return out;
}

void TBLView::at(int index, TBLRecord& record) const
{
    // The parameter hides the method of the same name, hence this->. The caller's wrapper is
    // replaced, not the record it held before.
    record = this->record(index);
}

TBLInterfacePtr TBLView::rowObject(int index) const
{
    return TBLInterfacePtr::adopt(d()->rowObject(index));
}

void TBLView::sort(QString sortFields) const
{
    d()->sort(sortFields);
}

TBLView TBLView::createSubView(QString filter, TBLInterfacePtr owner) const
{
    // The filter narrows this view, not the whole table, because the call goes to the view's own
    // engine object.
    return tblAdopt<TBLView>(d()->createSubView(filter, owner.get()));
}

TBLTable TBLView::table() const
{
    return tblAdopt<TBLTable>(d()->table());
}

QString TBLView::filterText() const
{
    return d()->filterText();
}

void TBLView::setFilter(QString filter) const
{
    d()->setFilter(filter);
}

TBLViewObserverList TBLView::observerList() const
{
    return tblAdopt<TBLViewObserverList>(d()->observerList());
}

void TBLRecordList::add(TBLRecord record) const
{
    d()->add(record.interfacePtr());
}

int TBLRecordList::indexOf(const QVariant& value, int from) const
{
    return d()->indexOf(value, from);
}

int TBLRecordList::count() const
{
    return d()->count();
}

TBLRecord TBLRecordList::record(int index) const
{
    return tblAdopt<TBLRecord>(d()->record(index));
}

TBLRecord TBLRecordList::at(int index) const
{
    return record(index);
}

bool TBLViewObserverList::contains(ITBLViewObserver* observer) const
{
    return d()->contains(observer);
}

void TBLViewObserverList::add(ITBLViewObserver* observer) const
{
    // The observer is passed as a bare pointer, so the same pointer has to be given to remove
    // later.
    d()->add(observer);
}

void TBLViewObserverList::remove(ITBLViewObserver* observer) const
{
    d()->remove(observer);
}

int TBLList::count() const
{
    return d()->count();
}

TBLInterfacePtr TBLList::item(int index) const
{
    // Items can be of any engine type, so the caller converts the untyped wrapper to the one it
    // needs.
    return TBLInterfacePtr::adopt(d()->item(index));
}
