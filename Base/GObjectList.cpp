/*
 * Raises the index error outside the template that calls it.
 */
#include "GObjectList.h"

#include "TBXException.h"

void checkObjectListIndex(int index, int count)
{
    if (index < 0 || index >= count)
        TBXException::raiseFmtInt(tbxTr("List index out of bounds (%d)"), index, -1);
}
