/*
 * Shows the project's floors as a checkable tree and keeps the FloorIDs of those checked when the
 * user confirms. The constructor reads the Floor table once, sorts the names and builds the tree
 * with everything checked. A click on the top item passes its state down to the floors, and
 * confirming turns the checked names back into ids. Both buttons end in close(), so the caller
 * learns the outcome from getSelectedFloorIDs() and not from the dialog's result code.
 */
#include "STKTCFloorDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"

class STKTCFloorDialogPrivate
{
public:
    STKTCMainFormIntf* mainForm = nullptr;
    QStandardItemModel* model = nullptr;
    QList<int> chosen;
    // The items belong to the model; these pointers are borrowed, in display order, which is also
    // the order of the ids handed back.
    QList<QStandardItem*> floorItems;
    // Turns an item's text back into its FloorID, so floor names have to be unique.
    QMap<QString, int> idByName;
};

STKTCFloorDialog::STKTCFloorDialog(STKTCMainFormIntf* mainForm, QWidget* parent)
    : QDialog(parent), d(new STKTCFloorDialogPrivate)
{
    d->mainForm = mainForm;
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // The map sorts by Order as it is filled. Order 0 is the foundation and is held back to go
    // last: orders -1, 0, 1, 2 are shown as -1, 1, 2, 0.
    QMap<int, QString> nameByOrder;
    QString foundation;
    const TBLView view = mainForm->getProject()->getProjectModel()
                             .findTable(QStringLiteral("Floor"), QStringLiteral("DB"))
                             .createView(QString());
    for (int i = 0; i < view.recordCount(); ++i) {
        const TBLRecord r = view.record(i);
        const QString name = r.asString(QStringLiteral("Name"));
        const int order = r.asInteger(QStringLiteral("Order"));
        d->idByName.insert(name, r.asInteger(QStringLiteral("FloorID")));
        nameByOrder.insert(order, name);
        if (order == 0)
            foundation = name;
    }
    QStringList names;
    for (auto it = nameByOrder.cbegin(); it != nameByOrder.cend(); ++it)
        if (it.key() != 0)
            names << it.value();
    names << foundation;

    resize(300, 500);
    setWindowTitle(QStringLiteral("汇总生成报表"));
    auto* tree = new QTreeView(this);
    // The item texts are the keys into idByName; an edited name would no longer find its floor.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    tree->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    tree->setHeaderHidden(true);
    auto* label = new QLabel(QStringLiteral("楼层列表:"), this);

    d->model = new QStandardItemModel(this);
    auto* top = new QStandardItem(QStringLiteral("所有楼层"));
    top->setCheckable(true);
    d->model->setItem(0, 0, top);
    for (const QString& name : names) {
        auto* item = new QStandardItem(name);
        item->setToolTip(name);
        item->setCheckable(true);
        item->setCheckState(Qt::Checked);
        top->appendRow(item);
        d->floorItems << item;
    }
    top->setCheckState(Qt::Checked);
    tree->setModel(d->model);
    tree->expandAll();

    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("floorDialogBtn"));
    buttons->addButton(QStringLiteral("汇总生成报表"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addSpacing(10);
    row->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(tree);
    layout->addLayout(row);

    connect(buttons, &QDialogButtonBox::accepted, this, &STKTCFloorDialog::setSelectFloor);
    connect(buttons, &QDialogButtonBox::rejected, this, &STKTCFloorDialog::dlgClose);
    // Connected to clicks and not to item changes, so the check states set in setFloor() do not
    // call it again.
    connect(tree, &QTreeView::clicked, this, &STKTCFloorDialog::setFloor);
}

STKTCFloorDialog::~STKTCFloorDialog() = default;

QList<int> STKTCFloorDialog::getSelectedFloorIDs() const
{
    return d->chosen;
}

void STKTCFloorDialog::setSelectFloor()
{
    // Collected in a local list first: with no floor checked, the user is warned, the dialog stays
    // open and the stored choice is left as it was.
    QList<int> chosen;
    for (QStandardItem* item : d->floorItems)
        if (item->checkState() == Qt::Checked)
            chosen << d->idByName.value(item->text());
    if (chosen.isEmpty()) {
        STKTCPrompt::instance()->warning(this, QStringLiteral("提示"), QStringLiteral("请选择楼层"));
        return;
    }
    d->chosen = chosen;
    close();
}

void STKTCFloorDialog::setFloor(QModelIndex oIndex)
{
    // Only the top item has no parent. The click arrives after the view has toggled the box, so
    // its new state is the one to pass on; a click on a single floor changes nothing else.
    QStandardItem* item = d->model->itemFromIndex(oIndex);
    if (!item || item->parent())
        return;
    for (QStandardItem* floor : d->floorItems)
        floor->setCheckState(item->checkState());
}

void STKTCFloorDialog::dlgClose()
{
    close();
}
