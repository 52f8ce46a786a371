#ifndef LVT_LVTREFS_H
#define LVT_LVTREFS_H

// Puts value into a slot that holds one counted reference: the new one first
// gains a reference, then the old one loses its own.
template <typename T>
void exchangeRef(T*& slot, T* value)
{
    if (slot == value)
        return;
    if (value)
        value->addRef();
    T* old = slot;
    slot = value;
    if (old)
        old->release();
}

#endif
