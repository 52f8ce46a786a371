#ifndef TBL_TBLEVENTS_H
#define TBL_TBLEVENTS_H

#include <QString>

#include "TBLObjectPtr.h"

class TBLList;

// The handler list of a field schema. The engine asks each handler for the
// event interfaces it knows and calls it after a field of that schema changed.
class TBLEvents : public TBLObjectPtr<ITBLEvents>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    TBLList eventList() const;
    // A handler registered twice is called once; the engine keeps a reference.
    void addNamedEvent(IUnknown* handler, QString name, TBLInterfacePtr extra = TBLInterfacePtr()) const;
    void removeEvent(IUnknown* handler) const;
};

#endif
