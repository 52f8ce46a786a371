/*
 * Passes calls on a definition list and its items straight to the engine; items handed back are
 * adopted, so the wrapper takes over their reference.
 */
#include "TBLDefList.h"

int TBLDefItem::textCount() const
{
    return d()->textCount();
}

QString TBLDefItem::text(int n) const
{
    return d()->text(n);
}

// const covers only the wrapper; the engine's item does change.
void TBLDefItem::setText(int n, QString text) const
{
    d()->setText(n, text);
}

void TBLDefList::clear() const
{
    d()->clear();
}

int TBLDefList::count() const
{
    return d()->count();
}

TBLDefItem TBLDefList::item(int index) const
{
    return tblAdopt<TBLDefItem>(d()->item(index));
}

TBLDefItem TBLDefList::insert(int index) const
{
    return tblAdopt<TBLDefItem>(d()->insert(index));
}

void TBLDefList::remove(int index) const
{
    d()->remove(index);
}

int TBLDefList::textCount() const
{
    return d()->textCount();
}
