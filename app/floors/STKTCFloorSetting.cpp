/*
 * Shows the floors of a project as a list, highest Order on top and a fixed foundation item last,
 * and turns inserting, renaming and deleting into record edits. Beside the list widget runs a list
 * of entries that ties an Order and an item to a record id, so widget, entries and table have to
 * change together. A delete counts what is affected, asks, removes the records from the children
 * up, renumbers the remaining floors in the same batch, then takes the item out and tells the
 * listeners.
 */
#include "STKTCFloorSetting.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "STKTCAppFolders.h"
#include "STKTCEditBatch.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "STKTCStateListener.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"

namespace {

const int OrderRole = Qt::UserRole;
// 1 once a name was typed in this dialog, 0 after loading or inserting; a name given in an earlier
// session is told apart by its text alone.
const int NamedRole = Qt::UserRole + 1;

}

// renumber() compares item text with this exact form to see whether a floor still has its default
// name, so another format would make stored default names count as the user's.
QString defaultFloorName(int order)
{
    return QStringLiteral("%1 %2 %3").arg(QStringLiteral("第")).arg(order).arg(QStringLiteral("层"));
}

class STKTCFloorSettingPrivate
{
public:
    // Links a floor's position, its list item and its record. Only order changes after the entry
    // is made; floorId keeps pointing at the record while floors move.
    struct Entry {
        int order;
        QListWidgetItem* item;  // null for the foundation floor: the fixed item stands for it
        int floorId;
    };

    explicit STKTCFloorSettingPrivate(STKTCFloorSetting* q, STKTCMainFormIntf* mainForm) : q(q), mainForm(mainForm) {}

    TBLTable table(const char* name) const
    {
        return mainForm->getProject()->getProjectModel().findTable(QString::fromLatin1(name), QStringLiteral("DB"));
    }
    // A null item gives 0, the same as the foundation item, so callers that must tell them apart
    // test the pointer too.
    int itemOrder(QListWidgetItem* item) const { return item ? item->data(OrderRole).toInt() : 0; }
    // The floor the item shows; the fixed item shows the foundation floor.
    const Entry* entryOf(QListWidgetItem* item) const
    {
        // The foundation entry has no item, so it is found by its Order; the result is null if the
        // project has no such record.
        if (item == foundation) {
            for (const Entry& e : entries)
                if (e.order == 0)
                    return &e;
            return nullptr;
        }
        for (const Entry& e : entries)
            if (e.item == item)
                return &e;
        return nullptr;
    }
    // Gives the free Order nearest to zero on the current floor's side. With floors 3, 2, 1 and
    // -1, a current 2 tries 1, 2 and 3 and gives 4; a current -1 gives -2. An Order of 0, so also
    // no current item, counts downward.
    int nextFloorOrder(int current) const
    {
        const int step = current > 0 ? 1 : -1;
        int order = step;
        auto taken = [&](int o) {
            return std::any_of(entries.begin(), entries.end(), [o](const Entry& e) { return e.order == o; });
        };
        while (taken(order))
            order += step;
        return order;
    }
    void renumber(int deleted, STKTCEditBatch& batch);
    void removeFloor(int floorId, STKTCEditBatch& batch);
    // Takes the deleted floor's item out and names it to the listeners.
    void dropCurrent()
    {
        QListWidgetItem* current = list->currentItem();
        if (!current)
            return;
        // takeItem() hands the item over to this code, hence the delete below. It also changes the
        // current item without a click, so the buttons are updated by hand.
        list->takeItem(list->row(current));
        q->updateButtonState(list->currentItem());
        const QString name = current->text();
        delete current;
        mainForm->notifyStateListeners(StateFloorListChanged, true, name);
    }

    STKTCFloorSetting* q;
    STKTCMainFormIntf* mainForm;
    QListWidget* list = nullptr;
    QPushButton* insertButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QListWidgetItem* foundation = nullptr;
    QListWidgetItem* editedItem = nullptr;
    QLineEdit* editor = nullptr;
    QList<Entry> entries;
};

// Closes the gap a deleted floor leaves, on its own side of zero. Deleting 3 turns 4 into 3 and 5
// into 4 and leaves 2, 0 and -1 alone; deleting -1 turns -2 into -1. The deleted floor's entry is
// dropped here, its record is not.
void STKTCFloorSettingPrivate::renumber(int deleted, STKTCEditBatch& batch)
{
    const TBLTable floors = table("Floor");
    // i moves on only for an entry that stays: removeAt() shifts the next one into this place and
    // leaves e dangling, so the loop must start over at once.
    for (int i = 0; i < entries.size();) {
        Entry& e = entries[i];
        if (e.order == deleted) {
            entries.removeAt(i);
            continue;
        }
        ++i;
        const int old = e.order;
        if (deleted > 0 && e.order > deleted)
            --e.order;
        else if (deleted < 0 && e.order < deleted)
            ++e.order;
        if (!e.item || e.order == old)
            continue;
        e.item->setData(OrderRole, e.order);
        // A floor the user named, here or before, keeps its name when it moves.
        if (e.item->data(NamedRole).toInt() != 1 && e.item->text() == defaultFloorName(old))
            e.item->setText(defaultFloorName(e.order));
        const TBLRecord r = floors.recordByID(e.floorId);
        if (r.isNull())
            continue;
        r.setAsString(QStringLiteral("Name"), e.item->text());
        batch.record();
        r.setAsInteger(QStringLiteral("Order"), e.order);
        batch.record();
    }
}

// Removes detail rows first, then their element, then the floor, so that no record is left
// pointing at a deleted parent. The entries stay as they are; renumber() must follow.
void STKTCFloorSettingPrivate::removeFloor(int floorId, STKTCEditBatch& batch)
{
    const TBLTable floors = table("Floor");
    const TBLTable elements = table("Element");
    const TBLTable details = table("Detail");
    // Collected first: the views follow the table while records go.
    QList<TBLRecord> doomedElements;
    const TBLView ev = elements.createView(QStringLiteral("FloorID == %1").arg(floorId));
    for (int i = 0; i < ev.recordCount(); ++i)
        doomedElements << ev.record(i);
    for (const TBLRecord& element : doomedElements) {
        QList<TBLRecord> rows;
        const TBLView dv = details.createView(QStringLiteral("ElementID == %1").arg(element.id()));
        for (int i = 0; i < dv.recordCount(); ++i)
            rows << dv.record(i);
        for (const TBLRecord& row : rows) {
            details.deleteRecord(row);
            batch.record();
        }
        elements.deleteRecord(element);
        batch.record();
    }
    const TBLRecord floor = floors.recordByID(floorId);
    if (!floor.isNull()) {
        floors.deleteRecord(floor);
        batch.record();
    }
}

STKTCFloorSetting::STKTCFloorSetting(QWidget* parent, STKTCMainFormIntf* mainForm)
    : QDialog(parent), d(new STKTCFloorSettingPrivate(this, mainForm))
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(QStringLiteral("楼层设置"));
    const QString icons = STKTCAppFolders::programFolder() + QStringLiteral("images/UIIcons/");
    d->insertButton = new QPushButton(QIcon(icons + QStringLiteral("addFloor.png")), QStringLiteral("插入楼层"), this);
    d->deleteButton = new QPushButton(QIcon(icons + QStringLiteral("deleteFloor.png")), QStringLiteral("删除选中楼层"), this);
    for (QPushButton* b : {d->insertButton, d->deleteButton}) {
        b->setEnabled(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    auto* top = new QHBoxLayout;
    top->addWidget(d->insertButton);
    top->addSpacing(20);
    top->addWidget(d->deleteButton);

    d->list = new QListWidget(this);
    d->list->setSelectionMode(QAbstractItemView::SingleSelection);
    d->list->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    d->list->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);

    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setFocusPolicy(Qt::NoFocus);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(d->list);
    layout->addLayout(bottom);

    updateFloorList();
    d->list->setFocus();

    connect(d->list, &QListWidget::itemClicked, this, &STKTCFloorSetting::updateButtonState);
    connect(d->deleteButton, &QPushButton::clicked, this, &STKTCFloorSetting::deleteFloor);
    connect(closeButton, &QPushButton::clicked, this, &STKTCFloorSetting::apply);
    // However the dialog is left (button, Esc, title bar), the floor box learns what changed.
    connect(this, &QDialog::finished, this, [this] {
        if (QListWidgetItem* current = d->list->currentItem())
            d->mainForm->notifyStateListeners(StateFloorListChanged, true, current->text());
    });
    connect(d->insertButton, &QPushButton::clicked, this, [this] { insertFloor(); });
    connect(d->list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { editFloorName(item); });
}

STKTCFloorSetting::~STKTCFloorSetting() = default;

// Rebuilds items and entries from the table. list->clear() deletes the items, so the pointers to
// them in entries and foundation are dropped along with it.
void STKTCFloorSetting::updateFloorList()
{
    d->entries.clear();
    d->list->clear();
    d->foundation = nullptr;
    QListWidgetItem* first = nullptr;
    const TBLView view = d->table("Floor").createView(QString());
    for (int i = 0; i < view.recordCount(); ++i) {
        const TBLRecord r = view.record(i);
        const int order = r.asInteger(QStringLiteral("Order"));
        QListWidgetItem* item = nullptr;
        // The foundation record gets an entry without an item; its fixed item is made below,
        // whether or not there is a record.
        if (order != 0) {
            item = new QListWidgetItem(r.asString(QStringLiteral("Name")));
            item->setData(OrderRole, order);
            item->setData(NamedRole, 0);
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            if (order == 1)
                first = item;
        }
        d->entries.append({order, item, r.id()});
    }
    std::stable_sort(d->entries.begin(), d->entries.end(),
                     [](const auto& a, const auto& b) { return a.order > b.order; });
    for (const auto& e : d->entries)
        if (e.item)
            d->list->addItem(e.item);
    d->foundation = new QListWidgetItem(QStringLiteral("基础层"));
    d->foundation->setData(OrderRole, 0);
    d->foundation->setFlags(d->foundation->flags() & ~Qt::ItemIsEditable);
    d->list->addItem(d->foundation);
    if (first) {
        d->list->setCurrentItem(first, QItemSelectionModel::SelectCurrent);
        d->insertButton->setEnabled(true);
    }
}

// Orders 0 and 1 cannot be deleted; deleteFloor() tests the same again, since it is a public slot.
void STKTCFloorSetting::updateButtonState(QListWidgetItem* pCurrentItem)
{
    const int order = d->itemOrder(pCurrentItem);
    d->deleteButton->setEnabled(pCurrentItem && order != 0 && order != 1);
    d->insertButton->setEnabled(true);
}

void STKTCFloorSetting::insertFloor()
{
    const int order = d->nextFloorOrder(d->itemOrder(d->list->currentItem()));
    // A floor above ground goes on top. One below ground takes the foundation item's row and
    // pushes that down: with 2, 1, -1 and the foundation, count() is 4 and the new -2 goes to row
    // 3.
    const int row = order > 0 ? 0 : d->list->count() - 1;
    auto* item = new QListWidgetItem(defaultFloorName(order));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setData(OrderRole, order);
    item->setData(NamedRole, 0);
    d->list->insertItem(row, item);

    const TBLTable floors = d->table("Floor");
    STKTCEditBatch batch(d->mainForm->getProject());
    const TBLRecord r = floors.newRecord();
    r.setAsInteger(QStringLiteral("Order"), order);
    r.setAsString(QStringLiteral("Name"), item->text());
    floors.append(r);
    batch.record();
    d->entries.append({order, item, r.id()});
}

void STKTCFloorSetting::editFloorName(QListWidgetItem* item)
{
    if (!item)
        return;
    d->list->removeItemWidget(item);
    d->editedItem = item;
    d->editor = new QLineEdit;
    d->list->setItemWidget(item, d->editor);
    d->editor->setText(item->text());
    d->editor->selectAll();
    d->editor->setFocus();
    // Connected once the editor is set up. The signal comes on Enter and on loss of focus, so
    // either one takes the name.
    connect(d->editor, &QLineEdit::editingFinished, this, &STKTCFloorSetting::changeFloorName);
}

// Takes over the typed name, or keeps the old one if the new one is blank, already shown by
// another item or has no record to store it in. Each path past the first check takes the editor
// off the item.
void STKTCFloorSetting::changeFloorName()
{
    QListWidgetItem* item = d->editedItem;
    QLineEdit* editor = d->editor;
    if (!item || !editor)
        return;
    // A later loss of focus must not rename a second time.
    editor->disconnect();
    // Cleared before the warning below can take the focus, so a nested call ends at the check
    // above.
    d->editedItem = nullptr;
    d->editor = nullptr;
    const QString name = editor->text().simplified();
    auto finish = [&] { d->list->removeItemWidget(item); };
    if (name.isEmpty())
        return finish();
    for (int i = 0; i < d->list->count(); ++i) {
        QListWidgetItem* other = d->list->item(i);
        if (other != item && other->text() == name) {
            STKTCPrompt::instance()->warning(nullptr, QStringLiteral("提示"), QStringLiteral("楼层不可重名，请重新输入"));
            return finish();
        }
    }
    const auto* entry = d->entryOf(item);
    const TBLRecord r = entry ? d->table("Floor").recordByID(entry->floorId) : TBLRecord();
    if (!r.isNull()) {
        item->setText(name);
        STKTCEditBatch batch(d->mainForm->getProject());
        r.setAsString(QStringLiteral("Name"), name);
        batch.record();
        // From now on renumber() keeps this name even if it reads like a default one.
        item->setData(NamedRole, 1);
    }
    finish();
}

void STKTCFloorSetting::deleteFloor()
{
    QListWidgetItem* current = d->list->currentItem();
    if (!current)
        return;
    const int order = d->itemOrder(current);
    if (order == 0 || order == 1)
        return;
    QList<int> floorIds;
    int elementCount = 0;
    int rowCount = 0;
    // Takes in every record of this Order, in case of duplicates; if there is none, the list stays
    // unchanged.
    const TBLView fv = d->table("Floor").createView(QStringLiteral("Order == %1").arg(order));
    for (int i = 0; i < fv.recordCount(); ++i)
        floorIds << fv.record(i).id();
    if (floorIds.isEmpty())
        return;
    const TBLTable elements = d->table("Element");
    const TBLTable details = d->table("Detail");
    for (int id : floorIds) {
        // Up to the question this only counts, so cancelling leaves the project unchanged.
        const TBLView onFloor = elements.createView(QStringLiteral("FloorID == %1").arg(id));
        elementCount += onFloor.recordCount();
        for (int i = 0; i < onFloor.recordCount(); ++i)
            rowCount += details.createView(QStringLiteral("ElementID == %1").arg(onFloor.record(i).id())).recordCount();
    }
    if (elementCount > 0 && !confirmDelete(current->text(), elementCount, rowCount))
        return;
    {
        STKTCEditBatch batch(d->mainForm->getProject());
        for (int id : floorIds)
            d->removeFloor(id, batch);
        // Comes after the removal and in the same batch, so that both stay one command.
        d->renumber(order, batch);
    }
    d->dropCurrent();
}

bool STKTCFloorSetting::confirmDelete(const QString& floorName, int elementCount, int rowCount)
{
    // The question names the floor and what goes with it; the two buttons keep the floor by default.
    const QString text = QStringLiteral("是否确定删除楼层“%1”？").arg(floorName) + u'\n'
                         + QStringLiteral("楼层中的 %1 个构件及其 %2 行明细将一并删除。").arg(elementCount).arg(rowCount);
    // Index 0 is the confirming button; any other answer keeps the floor.
    return STKTCPrompt::instance()->choice(this, QStringLiteral("提示"), text,
                                           {QStringLiteral("确定"), QStringLiteral("取消")}, 1, 1)
           == 0;
}

// Does the list half of a delete and removes no records. nCurrentFloorOrder has to be the current
// item's Order, because renumber() goes by the number and dropCurrent() by the current item.
void STKTCFloorSetting::updateFloorListDisplayWhenDelete(int nCurrentFloorOrder)
{
    {
        STKTCEditBatch batch(d->mainForm->getProject());
        d->renumber(nCurrentFloorOrder, batch);
    }
    d->dropCurrent();
}

void STKTCFloorSetting::apply()
{
    // Closing finishes the dialog, which broadcasts the current floor.
    close();
}
