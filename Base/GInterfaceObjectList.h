#ifndef BASE_GINTERFACEOBJECTLIST_H
#define BASE_GINTERFACEOBJECTLIST_H

#include <QList>

#include "GInterfaceObject.h"

// An ordered list that holds one counted reference on each of its objects.
class GInterfaceObjectList
{
public:
    GInterfaceObjectList();
    ~GInterfaceObjectList();

    int count() const { return m_items.size(); }
    GInterfaceObject* at(int index) const { return m_items.at(index); }
    int indexOf(GInterfaceObject* object) const { return m_items.indexOf(object); }

    void append(GInterfaceObject* object);
    // An index outside 0..count appends.
    void insert(int index, GInterfaceObject* object);
    // Releases the list's reference; the object may be deleted by it.
    void removeAt(int index);
    void move(int fromIndex, int toIndex);
    void clear();

private:
    Q_DISABLE_COPY(GInterfaceObjectList)
    QList<GInterfaceObject*> m_items;
};

#endif
