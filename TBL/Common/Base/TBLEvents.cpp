/*
 * Forwards handler registration to the engine; handlers pass as raw pointers, while the returned
 * list is adopted.
 */
#include "TBLEvents.h"

#include "TBLView.h"

TBLList TBLEvents::eventList() const
{
    return tblAdopt<TBLList>(d()->eventList());
}

void TBLEvents::addNamedEvent(IUnknown* handler, QString name, TBLInterfacePtr extra) const
{
    d()->addNamedEvent(handler, name, extra.get());
}

void TBLEvents::removeEvent(IUnknown* handler) const
{
    d()->removeEvent(handler);
}
