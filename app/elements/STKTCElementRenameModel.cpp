/*
 * Shows element names in a tree and turns an edit of a child node into a rename through the data
 * helper. The rename goes to the element of the shared elementInfo, not to one looked up from the
 * index, so the edited node's element must be the current one when the edit commits.
 */
#include "STKTCElementRenameModel.h"

#include "STKTCElementDataHelper.h"
#include "STKTCElementGuard.h"
#include "STKTCPrompt.h"

STKTCElementRenameModel::STKTCElementRenameModel(QObject* parent, STKTCElementDataHelper* dataHelper,
                                                 GElementInfo* elementInfo)
    : QStandardItemModel(nullptr)
    , m_dataHelper(dataHelper)
    , m_elementInfo(elementInfo)
{
    setParent(parent);
}

STKTCElementRenameModel::~STKTCElementRenameModel() = default;

QVariant STKTCElementRenameModel::data(const QModelIndex& index, int role) const
{
    // Text is all that is served: other roles, such as an icon or check state set on an item, read
    // as empty.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const QStandardItem* item = itemFromIndex(index);
    return item ? QVariant(item->text()) : QVariant();
}

bool STKTCElementRenameModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The root is not an element, so an edit of it is refused; flags() likewise adds the editable
    // flag to child nodes alone.
    if (!index.isValid() || role != Qt::EditRole || !index.parent().isValid())
        return false;
    bool stored = false;
    runGuarded(nullptr, [&] {
        const QString oldName = m_dataHelper->elementName(m_elementInfo->elementId);
        const QString newName = value.toString().trimmed();
        // A blank or unchanged name ends the edit without a message, and the node keeps its text.
        if (newName == oldName || newName.isEmpty())
            return;
        if (m_dataHelper->renameElement(m_elementInfo->elementId, newName) != 0) {
            STKTCPrompt::instance()->information(
                nullptr, QStringLiteral("提示"),
                QStringLiteral("构件名称命名重复，请重新命名"));
            return;
        }
        itemFromIndex(index)->setText(newName);
        stored = true;
    });
    return stored;
}

Qt::ItemFlags STKTCElementRenameModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.parent().isValid())
        return QAbstractItemModel::flags(index) | Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
    return QAbstractItemModel::flags(index);
}
