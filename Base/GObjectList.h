#ifndef BASE_GOBJECTLIST_H
#define BASE_GOBJECTLIST_H

#include <algorithm>
#include <vector>

// Raises TBXException "List index out of bounds (%d)" unless 0 <= index < count.
void checkObjectListIndex(int index, int count);

// An ordered list of object pointers that, when it owns them, deletes its objects
// on removal, on clear and on destruction (through their virtual destructor when
// the type has one).
template <typename T>
class GObjectList
{
public:
    using const_iterator = typename std::vector<T*>::const_iterator;

    explicit GObjectList(bool ownsObjects = true) : m_ownsObjects(ownsObjects) {}
    ~GObjectList() { clear(); }
    GObjectList(const GObjectList&) = delete;
    GObjectList& operator=(const GObjectList&) = delete;

    bool ownsObjects() const { return m_ownsObjects; }
    void setOwnsObjects(bool owns) { m_ownsObjects = owns; }

    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    T* at(int index) const
    {
        checkObjectListIndex(index, count());
        return m_items[size_t(index)];
    }
    T* operator[](int index) const { return at(index); }
    T* first() const { return at(0); }
    T* last() const { return at(count() - 1); }
    int indexOf(const T* object) const
    {
        const auto it = std::find(m_items.begin(), m_items.end(), object);
        return it == m_items.end() ? -1 : int(it - m_items.begin());
    }
    bool contains(const T* object) const { return indexOf(object) >= 0; }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

    // Returns the index of the new item.
    int append(T* object)
    {
        m_items.push_back(object);
        return count() - 1;
    }
    // 0 <= index <= count; the items from index on move up by one.
    void insert(int index, T* object)
    {
        checkObjectListIndex(index, count() + 1);
        m_items.insert(m_items.begin() + index, object);
    }
    // All of objects at index, in their order, moving the items from index on once.
    void insert(int index, const std::vector<T*>& objects)
    {
        checkObjectListIndex(index, count() + 1);
        m_items.insert(m_items.begin() + index, objects.begin(), objects.end());
    }
    // Replaces the item, deleting the old one when owned.
    void replace(int index, T* object)
    {
        T* old = at(index);
        m_items[size_t(index)] = object;
        if (m_ownsObjects && old != object)
            delete old;
    }
    // Deletes the item when owned and closes the gap.
    void removeAt(int index) { destroy(takeAt(index)); }
    // Removes the item without deleting it.
    T* takeAt(int index)
    {
        T* object = at(index);
        m_items.erase(m_items.begin() + index);
        return object;
    }
    // The first occurrence; false when the object is not in the list.
    bool removeOne(const T* object)
    {
        const int index = indexOf(object);
        if (index < 0)
            return false;
        removeAt(index);
        return true;
    }
    // Moves one item to `to`, shifting those in between; nothing when equal.
    void move(int from, int to)
    {
        checkObjectListIndex(from, count());
        checkObjectListIndex(to, count());
        if (from < to)
            std::rotate(m_items.begin() + from, m_items.begin() + from + 1, m_items.begin() + to + 1);
        else if (from > to)
            std::rotate(m_items.begin() + to, m_items.begin() + from, m_items.begin() + from + 1);
    }
    void reserve(int n) { m_items.reserve(size_t(std::max(n, 0))); }
    void clear()
    {
        // Emptied first, so a destructor that looks at the list sees no dangling item.
        std::vector<T*> items;
        items.swap(m_items);
        for (T* object : items)
            destroy(object);
    }

private:
    void destroy(T* object)
    {
        if (m_ownsObjects)
            delete object;
    }

    std::vector<T*> m_items;
    bool m_ownsObjects;
};

#endif
