#ifndef TBL_TBLSTORAGEPROGRESS_H
#define TBL_TBLSTORAGEPROGRESS_H

#include <QtGlobal>

#include "TBLObjectPtr.h"

// How far a model's load or save has gone, made from a TBLModel on the GUI
// thread before the work starts; read from there while another thread loads or
// saves that model.
class TBLStorageProgress : public TBLObjectPtr<ITBLStorageProgress>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    // Rows read or written so far, and the file's rows (0 before they are known).
    void rows(qint64* done, qint64* total) const;
};

#endif
