/*
 * Turns the engine root's factory calls and a model's file calls into wrapper calls, adopting the
 * objects that come back.
 */
#include "TBLEngineRoot.h"

#include "TBLExpressions.h"
#include "TBLModel.h"
#include "TBLView.h"

TBLModel TBLEngineRoot::createModel(int kind, TBLInterfacePtr owner) const
{
    // get() only lends the pointer; the owner parameter keeps its own reference until the call has
    // returned.
    return tblAdopt<TBLModel>(d()->createModel(kind, owner.get()));
}

TBLRecordList TBLEngineRoot::createRecordList() const
{
    return tblAdopt<TBLRecordList>(d()->createRecordList());
}

XPREngine TBLEngineRoot::expressionEngine() const
{
    return tblAdopt<XPREngine>(d()->expressionEngine());
}

XPREngine TBLEngineRoot::unknownObject6b() const
{
    return expressionEngine();
}

int TBLModelStorage::loadFromFile(QString fileName, int a, int b) const
{
    return d()->loadFromFile(fileName, a, b);
}

int TBLModelStorage::saveToFile(QString fileName, int a, int b) const
{
    return d()->saveToFile(fileName, a, b);
}
