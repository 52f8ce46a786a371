#ifndef LVT_LVTQUERYFACE_H
#define LVT_LVTQUERYFACE_H

#include "lvtengine/LVTComPtr.h"
#include "com/ComBase.h"

// Answers face for the identifier want, with one reference added (nothing for
// objects without counting); false for any other identifier.
template <class Face>
inline bool lvtQueryFace(REFIID iid, REFIID want, Face* face, void** out)
{
    if (!out || iid != want)
        return false;
    *out = lvtShared(face);
    return true;
}

#endif
