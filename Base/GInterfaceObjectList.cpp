/*
 * Stores object pointers in order and pairs each entry with one addRef on entry and one release on
 * leaving, so an object listed twice is held twice.
 */
#include "GInterfaceObjectList.h"

GInterfaceObjectList::GInterfaceObjectList() = default;

GInterfaceObjectList::~GInterfaceObjectList()
{
    clear();
}

void GInterfaceObjectList::append(GInterfaceObject* object)
{
    insert(-1, object);
}

void GInterfaceObjectList::insert(int index, GInterfaceObject* object)
{
    // The object must not be null.
    object->addRef();
    if (index < 0 || index >= m_items.size())
        m_items.append(object);
    else
        m_items.insert(index, object);
}

void GInterfaceObjectList::removeAt(int index)
{
    // Taken out before the release, so a destructor run by it no longer finds the object in the
    // list.
    GInterfaceObject* object = m_items.takeAt(index);
    object->release();
}

void GInterfaceObjectList::move(int fromIndex, int toIndex)
{
    if (fromIndex != toIndex)
        m_items.move(fromIndex, toIndex);
}

void GInterfaceObjectList::clear()
{
    // Taken out first, so a destructor that looks at the list sees it consistent.
    const QList<GInterfaceObject*> items = m_items;
    m_items.clear();
    for (GInterfaceObject* object : items)
        object->release();
}
