/*
 * Reads two progress counters from the wrapped interface, leaving zeros for an empty wrapper.
 */
#include "TBLStorageProgress.h"

void TBLStorageProgress::rows(qint64* done, qint64* total) const
{
    int64_t rowsDone = 0, rowsTotal = 0;
    if (interfacePtr())
        interfacePtr()->storageProgress(&rowsDone, &rowsTotal);
    *done = rowsDone;
    *total = rowsTotal;
}
