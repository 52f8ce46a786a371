#ifndef TABRIXABSTRACTITEMMODEL_P_H
#define TABRIXABSTRACTITEMMODEL_P_H

#include "TabrixAbstractItemModel.h"

#include <QPersistentModelIndex>
#include <QSet>

// The check states live in persistent indexes so that they follow their rows
// through inserts, removals and moves; a reset of the model clears them.
class TabrixAbstractItemModelPrivate
{
public:
    virtual ~TabrixAbstractItemModelPrivate() = default;

    bool checkable = false;
    bool autoCheckChildren = false;
    bool tristate = false;
    QSet<QPersistentModelIndex> checkedIndexes;
    QSet<QPersistentModelIndex> partiallyCheckedIndexes;
    QSet<QPersistentModelIndex> excludedIndexes;
};

class TBLAbstractItemModelPrivate : public TabrixAbstractItemModelPrivate
{
};

#endif
