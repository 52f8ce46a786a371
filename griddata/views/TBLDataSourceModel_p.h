#ifndef GRIDDATA_TBLDATASOURCEMODEL_P_H
#define GRIDDATA_TBLDATASOURCEMODEL_P_H

#include <QHash>
#include <QIcon>
#include <QList>

#include "TabrixAbstractItemModel_p.h"

class TBLCustomRowNode;
class TBLDataSource;

class TBLDataSourceModelPrivate : public TBLAbstractItemModelPrivate
{
public:
    ~TBLDataSourceModelPrivate() override;

    TBLDataSource* dataSource = nullptr;
    const QList<QIcon*>* imageList = nullptr;
    QHash<int, QByteArray> roleNames;
    bool ownRoleNames = false;
    // Rows the data source has already inserted while Qt announces them: until
    // the announcement ends, the model answers as if they were not there yet.
    TBLCustomRowNode* pendingParent = nullptr;
    int pendingRow = -1;
    int pendingCount = 0;
    // Rows the data source has already taken out while Qt announces it: until
    // the announcement ends, they are counted still (they have no node).
    TBLCustomRowNode* removedParent = nullptr;
    int removedRow = -1;
    int removedCount = 0;
    // Receivers of the current-cell signals, counted as they connect: most
    // moves of the current cell are heard by none but the view that made them.
    // A disconnection of every signal at once names none: the counts are
    // then unknown and both signals always sent.
    struct Receivers
    {
        int current = 0;
        int after = 0;
        bool known = true;
    };
    Receivers receivers;
    // Set while a lone receiver of currentChanged() moves the current cell itself.
    bool echoIgnored = false;
    // Detaches from the data source and releases it.
    void detach(TBLDataSourceViewObserver* observer);
};

#endif
