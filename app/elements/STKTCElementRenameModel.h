#ifndef APP_STKTCELEMENTRENAMEMODEL_H
#define APP_STKTCELEMENTRENAMEMODEL_H

#include <QStandardItemModel>

#include "GElementInfo.h"

class STKTCElementDataHelper;

// The element tree: a root named after the element type and one node per element.
// Committing an edit of a node renames the element of elementInfo->elementId.
class STKTCElementRenameModel : public QStandardItemModel
{
public:
    STKTCElementRenameModel(QObject* parent, STKTCElementDataHelper* dataHelper, GElementInfo* elementInfo);
    ~STKTCElementRenameModel() override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    STKTCElementDataHelper* m_dataHelper;
    GElementInfo* m_elementInfo;
};

#endif
