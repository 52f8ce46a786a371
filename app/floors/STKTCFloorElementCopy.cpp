/*
 * Copies elements with their detail rows from one floor to others, and provides the dialogs that
 * choose what is copied. The main dialog fills a floor box and builds two checkable trees from it,
 * one with the source floor's elements grouped by type, one with the target floors.
 * onTreeChecked() keeps parents and children in step and enables the confirm button only while
 * both trees have something checked. onConfirm() gathers the checked ids and passes them to
 * copyElementsToFloors(), which makes all changes inside one edit batch and asks about name
 * clashes through a callback. Listeners are notified once the copy is finished.
 */
#include "STKTCFloorElementCopy.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "STKTCEditBatch.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "STKTCStateListener.h"
#include "TBLExpressions.h"
#include "TBLField.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"

namespace {

// Markers stored under Qt::UserRole in the top items to tell the two trees apart. The leaves keep
// record ids in the same role, so a marker may only be read from an item without a parent.
const int ElementsTop = 1;
const int FloorsTop = 2;

TBLTable projectTable(STKTCProject* project, const char* name)
{
    return project->getProjectModel().findTable(QString::fromLatin1(name), QStringLiteral("DB"));
}

// A new record of the table holding every field of the source but its identifier.
TBLRecord copyOf(const TBLTable& table, const TBLRecord& source)
{
    const TBLRecord r = table.newRecord();
    for (int i = 1; i < source.fieldCount(); ++i) {
        const TBLField f = source.field(i);
        // A null field is not written, so the new record keeps the value it was created with.
        if (f.isReadonly() || f.dataIsNull())
            continue;
        r.setAsVariant(f.fieldName(), f.asVariant());
    }
    return r;
}

}

// Works floor by floor, and within a floor in the order of elementIds; an id without a record is
// skipped. The policy is a by-value parameter, so an answer obtained from ask replaces it for the
// remaining elements and floors of this call, but not for the caller.
void copyElementsToFloors(STKTCProject* project, const QList<int>& elementIds, const QList<int>& floorIds,
                          EnNamePolicy policy, const std::function<EnNamePolicy()>& ask)
{
    const TBLTable elements = projectTable(project, "Element");
    const TBLTable details = projectTable(project, "Detail");
    const QString nameField = QStringLiteral("Name");
    STKTCEditBatch batch(project);
    for (int floorId : floorIds) {
        // The names in use on this floor. Each copy adds its own, so two sources of the same name
        // clash with each other even on a floor that was empty.
        QSet<QString> names;
        for (const TBLRecord& r : elements.createView(QStringLiteral("FloorID = %1").arg(floorId)).records())
            names.insert(r.asString(nameField));
        for (int elementId : elementIds) {
            const TBLRecord source = elements.recordByID(elementId);
            if (source.isNull())
                continue;
            QString name = source.asString(nameField);
            const bool clash = names.contains(name);
            if (clash) {
                // Asked at the first clash only, and not at all without one. With no callback the
                // copy gets a new name. The callback has to return one of the three definite
                // policies, since the last branch below treats whatever is left as overwriting.
                if (policy == PolicyAsk)
                    policy = ask ? ask() : PolicyNewName;
                if (policy == PolicyKeep)
                    continue;
                if (policy == PolicyNewName) {
                    // Appends until the name is free: with KL1 and KL1-1 on the floor, a copied
                    // KL1 first becomes KL1-1, which is taken, and then KL1-1-1.
                    while (names.contains(name))
                        name += QStringLiteral("-1");
                } else {
                    // Both values go in with one arg() call, which replaces the markers in a
                    // single pass; with two chained calls, a name containing %2 would have the
                    // floor id put into it.
                    const QString filter =
                        QStringLiteral("(Name = %1)and(FloorID = %2)").arg(tblQuotedText(name), QString::number(floorId));
                    for (const TBLRecord& old : elements.createView(filter).records()) {
                        // Detail rows refer to their element by ElementID, so they are deleted
                        // along with it; otherwise they would be left pointing at an element that
                        // is gone.
                        for (const TBLRecord& row :
                             details.createView(QStringLiteral("ElementID = %1").arg(old.id())).records()) {
                            details.deleteRecord(row);
                            batch.record();
                        }
                        elements.deleteRecord(old);
                        batch.record();
                    }
                }
            }
            const TBLRecord copy = copyOf(elements, source);
            // copyOf() has carried over the source's FloorID, which would leave the copy on the
            // source floor.
            copy.setAsInteger(QStringLiteral("FloorID"), floorId);
            if (clash && policy == PolicyNewName)
                copy.setAsString(nameField, name);
            elements.append(copy);
            batch.record();
            names.insert(name);

            // The copied pID values still name rows of the source, so they are set anew. A row
            // with pID 0 is a top row, and the rows after it are hung under its copy. Source rows
            // 10 (pID 0), 11 (pID 10), 12 (pID 0), 13 (pID 12) copied as 50 to 53 give 51 the pID
            // 50 and 53 the pID 52. This relies on two levels and on the view listing each top row
            // directly before its children.
            int lastTop = 0;
            const QList<TBLRecord> rows = details.createView(QStringLiteral("ElementID = %1").arg(elementId)).records();
            for (const TBLRecord& row : rows) {
                const TBLRecord r = copyOf(details, row);
                r.setAsInteger(QStringLiteral("ElementID"), copy.id());
                const bool top = row.asInteger(QStringLiteral("pID")) == 0;
                if (!top)
                    r.setAsInteger(QStringLiteral("pID"), lastTop);
                details.append(r);
                if (top)
                    lastTop = r.id();
                batch.record();
            }
        }
    }
}

class STKTCFloorElementCopyPrivate
{
public:
    STKTCFloorElementCopyPrivate(STKTCFloorElementCopy* q, STKTCMainFormIntf* mainForm) : q(q), mainForm(mainForm) {}

    TBLTable table(const char* name) const { return projectTable(mainForm->getProject(), name); }
    void buildElementTree();
    void buildFloorTree();
    // A partly checked tree counts as chosen; a tree with nothing checked blocks the confirmation.
    void updateConfirm() { confirm->setEnabled(elementSide && floorSide); }

    STKTCFloorElementCopy* q;
    STKTCMainFormIntf* mainForm;
    QString sourceFloor;
    // Both start true because the trees are built with every box checked.
    bool elementSide = true;
    bool floorSide = true;
    // Handed over by value, so an answer given during one copy is not remembered here.
    EnNamePolicy policy = PolicyAsk;
    QComboBox* floors = nullptr;
    QTreeWidget* elementTree = nullptr;
    QTreeWidget* floorTree = nullptr;
    QPushButton* confirm = nullptr;
};

void STKTCFloorElementCopyPrivate::buildElementTree()
{
    elementTree->clear();
    auto* top = new QTreeWidgetItem(elementTree, {QStringLiteral("全部")});
    top->setData(0, Qt::UserRole, ElementsTop);
    top->setCheckState(0, Qt::Checked);
    top->setExpanded(true);
    // The id comes from the floor box, so the box has to be filled before the tree is built. A
    // name it does not list gives floor id 0.
    const int index = floors->findText(sourceFloor, Qt::MatchExactly | Qt::MatchCaseSensitive);
    const int floorId = index >= 0 ? floors->itemData(index).toInt() : 0;
    QList<TBLRecord> list = table("Element").createView(QStringLiteral("FloorID = %1").arg(floorId)).records();
    // Brings elements of one type together, which the grouping below needs; the stable sort keeps
    // the view's order within a type.
    std::stable_sort(list.begin(), list.end(), [](const TBLRecord& a, const TBLRecord& b) {
        return a.asInteger(QStringLiteral("ElementType")) < b.asInteger(QStringLiteral("ElementType"));
    });
    QTreeWidgetItem* typeItem = nullptr;
    QString typeName;
    for (const TBLRecord& r : list) {
        const QString name = r.asString(QStringLiteral("ElementTypeName"));
        // Only the previous name is compared, so a type gets one group as long as its elements are
        // adjacent. The pointer test opens the first group even when the first type name is empty,
        // like the initial typeName.
        if (!typeItem || name != typeName) {
            typeItem = new QTreeWidgetItem(top, {name});
            typeItem->setCheckState(0, Qt::Checked);
            typeItem->setExpanded(true);
            typeName = name;
        }
        const QString elementName = r.asString(QStringLiteral("Name"));
        auto* item = new QTreeWidgetItem(typeItem, {elementName});
        item->setToolTip(0, elementName);
        item->setData(0, Qt::UserRole, r.id());
        item->setCheckState(0, Qt::Checked);
    }
}

void STKTCFloorElementCopyPrivate::buildFloorTree()
{
    floorTree->clear();
    auto* top = new QTreeWidgetItem(floorTree, {QStringLiteral("所有楼层")});
    top->setData(0, Qt::UserRole, FloorsTop);
    top->setCheckState(0, Qt::Checked);
    // The box is sorted by ascending Order, so counting down puts the highest floor at the top of
    // the tree.
    for (int i = floors->count() - 1; i >= 0; --i) {
        // The source floor is no target: each copy would clash with its own original there, and
        // overwriting would delete that original before it is copied.
        if (floors->itemText(i) == sourceFloor)
            continue;
        auto* item = new QTreeWidgetItem(top, {floors->itemText(i)});
        item->setToolTip(0, floors->itemText(i));
        item->setData(0, Qt::UserRole, floors->itemData(i));
        item->setCheckState(0, Qt::Checked);
    }
    top->setExpanded(true);
}

STKTCFloorElementCopy::STKTCFloorElementCopy(QString floorName, STKTCMainFormIntf* mainForm)
    : QDialog(nullptr), d(new STKTCFloorElementCopyPrivate(this, mainForm))
{
    d->sourceFloor = floorName;
    d->confirm = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    d->confirm->setFocusPolicy(Qt::NoFocus);
    // Return confirms from the trees, which take the keyboard.
    d->confirm->setDefault(true);
    cancel->setFocusPolicy(Qt::NoFocus);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(d->confirm);
    bottom->addWidget(cancel);

    auto boxed = [this](const QString& title, QWidget* content) {
        auto* box = new QGroupBox(title, this);
        auto* l = new QHBoxLayout(box);
        l->addWidget(content);
        return box;
    };
    d->floors = new QComboBox(this);
    // Of a bounded width, so that a long floor name keeps the dialog on the screen:
    // the box elides it, its list and the tool tips show it whole.
    d->floors->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    d->floors->setMinimumContentsLength(12);
    d->elementTree = new QTreeWidget(this);
    d->floorTree = new QTreeWidget(this);
    d->elementTree->setHeaderHidden(true);
    d->floorTree->setHeaderHidden(true);
    auto* column = new QVBoxLayout;
    column->addWidget(boxed(QStringLiteral("源楼层选择"), d->floors));
    column->addWidget(boxed(QStringLiteral("构件选择"), d->elementTree));
    auto* middle = new QHBoxLayout;
    middle->addLayout(column);
    middle->addWidget(boxed(QStringLiteral("目标楼层选择"), d->floorTree));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle);
    layout->addLayout(bottom);

    QList<TBLRecord> floorRecords = d->table("Floor").createView(QString()).records();
    std::stable_sort(floorRecords.begin(), floorRecords.end(), [](const TBLRecord& a, const TBLRecord& b) {
        return a.asInteger(QStringLiteral("Order")) < b.asInteger(QStringLiteral("Order"));
    });
    for (const TBLRecord& r : floorRecords) {
        const QString name = r.asString(QStringLiteral("Name"));
        // The record id is kept as the item's data and later used as the FloorID in filters and
        // copies.
        d->floors->addItem(name, r.id());
        d->floors->setItemData(d->floors->count() - 1, name, Qt::ToolTipRole);
    }
    d->floors->setCurrentText(d->sourceFloor);
    d->floors->setToolTip(d->floors->currentText());
    // The trees are built by direct calls, because the box's change signal is connected only
    // further down. Both need the filled box and sourceFloor.
    d->buildElementTree();
    d->buildFloorTree();

    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(d->confirm, &QPushButton::clicked, this, &STKTCFloorElementCopy::onConfirm);
    connect(d->floors, &QComboBox::currentTextChanged, this, [this](const QString& t) { onSourceFloorChanged(t); });
    // itemClicked comes from the user alone. With itemChanged, each check state set by
    // onTreeChecked() would start it again.
    for (QTreeWidget* tree : {d->elementTree, d->floorTree})
        connect(tree, &QTreeWidget::itemClicked, this,
                qOverload<QTreeWidgetItem*, int>(&STKTCFloorElementCopy::onTreeChecked));

    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("层间复制"));
    resize(430, 520);
}

STKTCFloorElementCopy::~STKTCFloorElementCopy() = default;

void STKTCFloorElementCopy::onSourceFloorChanged(QString text)
{
    // Has to precede the two builds: one looks up the floor to list by this name, the other leaves
    // it out of the targets.
    if (d->floors->currentText() != d->sourceFloor)
        d->sourceFloor = text;
    d->floors->setToolTip(text);
    d->buildFloorTree();
    d->buildElementTree();
    // The rebuilt trees are fully checked again, so earlier ticks are lost and a disabled confirm
    // button comes back.
    d->elementSide = d->floorSide = true;
    d->updateConfirm();
}

void STKTCFloorElementCopy::onTreeChecked(QTreeWidgetItem* pItem, int column)
{
    onTreeChecked(pItem, column, RecursionBoth);
}

// Spreads a check state through the tree. Downward hands the item's state to all its descendants,
// upward recomputes each ancestor from its children, and a user's click does both. The directions
// are kept apart so that a parent recomputed on the way up does not overwrite the item's siblings.
void STKTCFloorElementCopy::onTreeChecked(QTreeWidgetItem* pItem, int column, EnRecursionDirection oDirection)
{
    if (!pItem)
        return;
    const Qt::CheckState s = pItem->checkState(0);
    if (oDirection != RecursionUpward && pItem->childCount() > 0) {
        // A click on the text of a partly checked item leaves its box as it is; there is no single
        // state to hand down then, and the children keep theirs.
        if (s != Qt::PartiallyChecked) {
            for (int i = 0; i < pItem->childCount(); ++i) {
                QTreeWidgetItem* child = pItem->child(i);
                child->setCheckState(0, s);
                if (child->childCount() > 0)
                    onTreeChecked(child, 0, RecursionDownward);
            }
        }
        pItem->setCheckState(0, s);
    }
    if (oDirection != RecursionDownward && pItem->parent()) {
        QTreeWidgetItem* parent = pItem->parent();
        // A partly checked child counts as touched but not as checked. Of three children with two
        // checked, checked and touched are both 2, so the parent becomes partly checked; it is
        // checked at 3 and unchecked only when touched is 0.
        int checked = 0;
        int touched = 0;
        for (int i = 0; i < parent->childCount(); ++i) {
            const Qt::CheckState c = parent->child(i)->checkState(0);
            checked += c == Qt::Checked;
            touched += c != Qt::Unchecked;
        }
        parent->setCheckState(0, checked == parent->childCount() ? Qt::Checked
                                 : touched == 0                   ? Qt::Unchecked
                                                                  : Qt::PartiallyChecked);
        onTreeChecked(parent, 0, RecursionUpward);
    }
    // Reached for a click on the top item itself or at the end of the upward calls, when its state
    // is final.
    if (!pItem->parent()) {
        const int side = pItem->data(0, Qt::UserRole).toInt();
        const bool on = pItem->checkState(0) != Qt::Unchecked;
        if (side == ElementsTop)
            d->elementSide = on;
        else if (side == FloorsTop)
            d->floorSide = on;
        d->updateConfirm();
    }
}

void STKTCFloorElementCopy::onConfirm()
{
    // Hiding does not destroy the dialog, so the trees can still be read below, and the name
    // question and closing message appear without it.
    hide();
    QList<int> elementIds;
    QList<int> floorIds;
    // Elements sit on the third level, below their type. Only these leaves carry record ids, so
    // type items are passed over whatever their state.
    if (QTreeWidgetItem* top = d->elementTree->topLevelItem(0))
        for (int t = 0; t < top->childCount(); ++t)
            for (int e = 0; e < top->child(t)->childCount(); ++e)
                if (top->child(t)->child(e)->checkState(0) == Qt::Checked)
                    elementIds << top->child(t)->child(e)->data(0, Qt::UserRole).toInt();
    if (QTreeWidgetItem* top = d->floorTree->topLevelItem(0))
        for (int f = 0; f < top->childCount(); ++f)
            if (top->child(f)->checkState(0) == Qt::Checked)
                floorIds << top->child(f)->data(0, Qt::UserRole).toInt();
    // The question is built only if a clash occurs. It runs while the edit batch is open, so edits
    // made before and after the answer are undone together.
    copyElementsToFloors(d->mainForm->getProject(), elementIds, floorIds, d->policy, [] {
        STKTNamePolicyWidget question;
        question.exec();
        return question.getPolicy();
    });
    STKTCPrompt::instance()->information(nullptr, QStringLiteral("提示"), QStringLiteral("复制完成!"));
    // The batch has ended with the copy call, so listeners find all the copies in place.
    d->mainForm->notifyStateListeners(StateFloorsCopied, QString(), QString());
}

STKTNamePolicyWidget::STKTNamePolicyWidget() : QDialog(nullptr)
{
    setFixedSize(300, 200);
    setWindowTitle(QStringLiteral("提示"));
    setWindowFlags(Qt::WindowTitleHint);
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(QStringLiteral("images/UIIcons/attention.png")));
    auto* header = new QHBoxLayout;
    header->addWidget(picture);
    header->addWidget(new QLabel(QStringLiteral("有重名的构件,请选择:"), this));
    header->addStretch();

    auto* group = new QButtonGroup(this);
    auto* choices = new QVBoxLayout;
    // The position in this list is the button id that onClicked() turns into a policy, so the two
    // have to keep the same order.
    const char* const texts[] = {"新建构件,名称+n", "保留同名构件", "覆盖同名构件"};
    for (int id = 0; id < 3; ++id) {
        auto* button = new QRadioButton(QString::fromUtf8(texts[id]), this);
        // Checking a button in code does not emit idClicked, so if the user clicks none,
        // getPolicy() returns the value m_policy started with.
        button->setChecked(id == 0);
        group->addButton(button, id);
        choices->addWidget(button);
    }
    auto* box = new QGroupBox(this);
    auto* row = new QHBoxLayout(box);
    row->addStretch(1);
    row->addLayout(choices);
    row->addStretch(3);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(box);
    layout->addLayout(bottom);

    connect(group, &QButtonGroup::idClicked, this, &STKTNamePolicyWidget::onClicked);
    // OK only closes the dialog, as the choice is stored at each click; leaving with Escape gives
    // the same policy.
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
}

void STKTNamePolicyWidget::onClicked(int nID)
{
    m_policy = nID == 0 ? PolicyNewName : nID == 1 ? PolicyKeep : PolicyOverwrite;
}
