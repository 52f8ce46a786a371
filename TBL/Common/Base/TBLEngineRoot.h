#ifndef TBL_TBLENGINEROOT_H
#define TBL_TBLENGINEROOT_H

#include <QString>

#include "TBLObjectPtr.h"

class TBLModel;
class TBLRecordList;
class XPREngine;

// The root the loader hands out: makes models and record lists.
class TBLEngineRoot : public TBLObjectPtr<ITBLEngineRoot>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    // kind 1 for a project, 0 otherwise; owner is ignored (pass an empty one).
    TBLModel createModel(int kind, TBLInterfacePtr owner = TBLInterfacePtr()) const;
    TBLRecordList createRecordList() const;
    // The root's own expression engine, shared by its models.
    XPREngine expressionEngine() const;
    XPREngine unknownObject6b() const;
};

// The file face of a model, made from a TBLModel.
class TBLModelStorage : public TBLObjectPtr<ITBLModelStorage>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    // 0 loaded, 1 no such file (model unchanged); other failures throw.
    int loadFromFile(QString fileName, int a, int b) const;
    int saveToFile(QString fileName, int a, int b) const;
};

#endif
