/*
 * Keeps two linked trees in step with the project's tables: element types by group on the left,
 * and the elements of the chosen type on the current floor on the right. One record, elementInfo,
 * holds the current group, type, floor and element; it is filled from the type node first, the
 * element tree is built from it, and the choice is then told to the rest of the program. Clicks,
 * state codes sent through the main form and undo steps pass through these same helpers. Type and
 * floor must therefore be set before the element tree is rebuilt, since the rebuild reads both.
 */
#include "STKTCElementListWidget.h"
#include "STKTCElementListWidget_p.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QStandardItemModel>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

#include "STKSelComponentFrm.h"
#include "STKTCCommandLog.h"
#include "STKTCDetailLookup.h"
#include "STKTCElementDataHelper.h"
#include "STKTCElementGuard.h"
#include "STKTCElementRenameModel.h"
#include "STKTCElementUsage.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "STKTCSelEleFrm.h"
#include "TBLExpressions.h"
#include "TBLField.h"
#include "TBLTable.h"
#include "TBLView.h"

using namespace elementlist;

// Shared look of both trees. The element tree is editable, so a double click edits the name in
// place and a right click asks for the menu; the group tree must not start an edit, because a
// double click there is connected to onSetElements.
void STKTCElementListWidgetPrivate::setupTreeView(QTreeView* view, bool editable)
{
    if (editable) {
        view->setEditTriggers(QAbstractItemView::DoubleClicked);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
    } else {
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    view->header()->setStretchLastSection(false);
    view->setColumnWidth(0, 95);
    view->setContentsMargins(0, 0, 0, 0);
    view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->header()->hide();
    view->expandAll();
    view->setMinimumWidth(95);
}

// Makes SelectedElement mirror the type dictionary row for row. The comparison goes by position,
// so the same types in another order also count as different and lead to a refill.
void STKTCElementListWidgetPrivate::resetSelectedTypes()
{
    const TBLTable selected = projectTable("SelectedElement");
    const TBLTable types = sysTable("ElementTypeDict");
    if (!selected)
        return;
    // Without the dictionary there is nothing to mirror, so the selection is emptied and
    // loadShownTypeNames then finds no dictionary types.
    if (!types) {
        selected.clear();
        return;
    }
    const TBLView view = types.createView(QString());
    const int n = view.recordCount();
    // Refilled only when it differs: the same rows made again would be a change
    // to the project, and every open would write the whole file back for it.
    bool same = selected.recordCount() == n;
    for (int i = 0; same && i < n; ++i) {
        const TBLRecord t = view.record(i);
        const TBLRecord r = selected.record(i);
        same = r.asInteger("ElementTypeID") == t.asInteger("TypeID") && r.asInteger("GroupID") == t.asInteger("GroupID")
            && r.asString("Description") == t.asString("Description");
    }
    if (same)
        return;
    selected.clear();
    for (int i = 0; i < n; ++i) {
        const TBLRecord t = view.record(i);
        // The next ID is asked for inside the loop, after the row before it was appended, so that
        // it can take that row into account.
        const TBLRecord r = selected.newRecordWithValue("SelectedElementID", selected.nextID());
        r.setAsInteger("ElementTypeID", t.asInteger("TypeID"));
        r.setAsInteger("GroupID", t.asInteger("GroupID"));
        r.setAsString("Description", t.asString("Description"));
        selected.append(r);
    }
}

// Collects type names under their GroupID. The trees use that key as a row number: a type with
// GroupID 2 ends up below the third group node, so the dictionary's group numbers have to match
// the row order read by loadGroupNames.
void STKTCElementListWidgetPrivate::loadAllTypeNames()
{
    allTypeNames.clear();
    if (const TBLTable types = sysTable("ElementTypeDict"))
        for (const TBLRecord& t : types.createView(QString()).records())
            allTypeNames[t.asInteger("GroupID")] << t.asString("Description");
    // Custom types are filed under key 4, the fifth group node, whether they are checked or not.
    if (const TBLTable custom = projectTable("CustomElements"))
        for (int i = 0; i < custom.recordCount(); ++i)
            allTypeNames[4] << custom.record(i).asString("Name");
}

// Like loadAllTypeNames, but from the project's own selection and with the checked custom types
// only. If the table is missing or empty and no custom type is checked, the map stays empty, and
// callers then fall back on allTypeNames.
void STKTCElementListWidgetPrivate::loadShownTypeNames()
{
    shownTypeNames.clear();
    const TBLTable selected = projectTable("SelectedElement");
    if (!selected)
        return;
    for (const TBLRecord& r : selected.createView(QString()).records())
        shownTypeNames[r.asInteger("GroupID")] << r.asString("Description");
    if (const TBLTable custom = projectTable("CustomElements"))
        for (int i = 0; i < custom.recordCount(); ++i) {
            const TBLRecord r = custom.record(i);
            // A name already listed in group 4 is not added twice, as the type nodes are later
            // found again by their text.
            if (r.asBoolean("CheckState") && !shownTypeNames.value(4).contains(r.asString("Name")))
                shownTypeNames[4] << r.asString("Name");
        }
}

// The row order of this table fixes the order of the group nodes: entry i is the node at row i,
// and its types are those stored under key i.
void STKTCElementListWidgetPrivate::loadGroupNames()
{
    groupNames.clear();
    if (const TBLTable groups = sysTable("ElementTypeGroupDict"))
        for (const TBLRecord& r : groups.createView(QString()).records())
            groupNames << r.asString("Description");
}

QModelIndex STKTCElementListWidgetPrivate::firstGroupIndex() const
{
    return groupModel->invisibleRootItem()->rowCount() > 0 ? groupModel->index(0, 0) : QModelIndex();
}

// Replaces the type nodes below the existing group nodes and moves the choice to the first type of
// the first group. Group nodes are not created here, so they have to be in the model already. The
// new type nodes have no icon or colour until updateTypeIcons runs.
void STKTCElementListWidgetPrivate::fillGroupTree(const QMap<int, QStringList>& names)
{
    for (int i = 0; i < groupNames.size(); ++i) {
        QStandardItem* group = groupModel->item(i, 0);
        if (!group)
            continue;
        group->removeRows(0, group->rowCount());
        for (const QString& name : names.value(i))
            group->appendRow(new QStandardItem(name));
    }
    // Taken only after the rows were replaced, since an index from before would point at a removed
    // node. If the first group has no types the index is invalid, and the type name and
    // elementInfo stay as they were.
    currentGroupIndex = groupModel->index(0, 0, firstGroupIndex());
    // The element list's heading names the type now chosen, not the one before.
    if (QStandardItem* item = groupModel->itemFromIndex(currentGroupIndex))
        currentTypeName = item->text();
    updateElementInfo();
    refreshElementTree();
}

// Translates the chosen node's text into the group and type ids in elementInfo. It has to run
// before refreshElementTree, which asks for names by that type id.
void STKTCElementListWidgetPrivate::updateElementInfo()
{
    if (QStandardItem* item = groupModel->itemFromIndex(currentGroupIndex))
        dataHelper->findElements(item->text(), &elementInfo);
}

// Finds the element's id from the text of its node, on the current floor, which relies on names
// being unique there. It changes only the widget's own state; the callers send tellChoice and
// notifyTypeSelected afterwards.
void STKTCElementListWidgetPrivate::chooseElement(const QModelIndex& index)
{
    currentElementIndex = index;
    QStandardItem* item = renameModel->itemFromIndex(index);
    elementInfo.elementId = dataHelper->elementIdByName(item ? item->text() : QString(), elementInfo.floorId);
    enableActions();
}

// Rename, delete and copy need at least one element below the type node. The action for a new
// element is left alone here, because it depends on whether a type or a group is chosen.
void STKTCElementListWidgetPrivate::enableActions()
{
    QStandardItem* root = renameModel->item(0, 0);
    const bool enabled = root && root->hasChildren();
    renameAction->setEnabled(enabled);
    deleteAction->setEnabled(enabled);
    copyAction->setEnabled(enabled);
}

// Rebuilds the element tree from the names of the current type and floor, chooses an element and
// then tells the others. The name to keep is read before clear(), which invalidates the index it
// comes from.
void STKTCElementListWidgetPrivate::refreshElementTree()
{
    QStringList names;
    dataHelper->elementNames(names, elementInfo.typeId, elementInfo.floorId);
    // A rebuild keeps the element the user is on (a new one, say), else the first.
    const QString kept = currentElementIndex.isValid() && currentElementIndex.parent().isValid()
        ? currentElementIndex.data().toString() : QString();
    // The reset and the current element are parts of the rebuild: it tells
    // its choice once, at its end, before the table is moved to its element.
    renameModel->clear();
    auto* root = new QStandardItem(currentTypeName);
    renameModel->appendRow(root);
    // With no elements there is no row to select, so the view and the table index are not touched.
    // The actions are already off: clear() resets the model, and the modelReset connection runs
    // enableActions while no root exists.
    if (names.isEmpty()) {
        tellChoice();
        return notifyTypeSelected();
    }
    QList<QStandardItem*> children;
    children.reserve(names.size());
    for (const QString& name : names)
        children << new QStandardItem(name);
    // Added in one call, so the view handles a single insertion instead of one for each element.
    root->appendRows(children);
    // With names A, B, C and B kept, indexOf gives 1 and B stays chosen. If the kept name is gone
    // or empty, indexOf gives -1, which max turns into 0, the first element.
    currentElementIndex = renameModel->index(std::max(0, int(names.indexOf(kept))), 0, root->index());
    elementView->setCurrentIndex(currentElementIndex);
    chooseElement(currentElementIndex);
    tellChoice();
    notifyTypeSelected();
    // The table shows the rows of the element the tree is on.
    emit q->setTableIndex(currentElementIndex.row());
}

// Brings the element tree in line after undo or redo with as little change as possible. Equal
// lists are left alone, so selection and scroll position survive.
void STKTCElementListWidgetPrivate::followUndoneChange()
{
    QStringList names;
    dataHelper->elementNames(names, elementInfo.typeId, elementInfo.floorId);
    QStandardItem* root = renameModel->item(0, 0);
    QStringList shown;
    for (int i = 0; root && i < root->rowCount(); ++i)
        shown << root->child(i, 0)->text();
    if (names == shown)
        return;
    // Renames are written over the names shown; elements that came, went or
    // moved rebuild the tree, and the table follows its choice.
    QStringList sortedNames = names;
    QStringList sortedShown = shown;
    std::sort(sortedNames.begin(), sortedNames.end());
    std::sort(sortedShown.begin(), sortedShown.end());
    // Shown A, B, C against names A, D, C has equal counts but different sorted lists, so only row
    // 1 is rewritten to D. Against B, A, C the sorted lists are equal, which means a move, and
    // against A, B the counts differ; both rebuild the tree.
    if (!root || names.size() != shown.size() || sortedNames == sortedShown)
        return refreshElementTree();
    for (int i = 0; i < names.size(); ++i)
        if (shown.at(i) != names.at(i))
            root->child(i, 0)->setText(names.at(i));
}

// Describes the type settings as a list of texts that can be compared and joined into a key.
// GroupID 2 with description Beam gives "2/Beam"; a checked custom type 12 named Pier gives
// "custom/12/1/Pier". The name is joined on after the arg calls, so a percent sign in it is kept
// as it is.
QStringList STKTCElementListWidgetPrivate::typeSettingsInProject() const
{
    QStringList texts;
    if (const TBLTable selected = projectTable("SelectedElement"))
        for (const TBLRecord& r : selected.createView(QString()).records())
            texts << QString::number(r.asInteger("GroupID")) + u'/' + r.asString("Description");
    if (const TBLTable custom = projectTable("CustomElements"))
        for (int i = 0; i < custom.recordCount(); ++i) {
            const TBLRecord r = custom.record(i);
            texts << QStringLiteral("custom/%1/%2/").arg(r.asInteger("TypeID")).arg(int(r.asBoolean("CheckState")))
                         + r.asString("Name");
        }
    return texts;
}

// Refills the group tree only if undo or redo really changed the type settings, judged by
// comparing with the texts stored last time. Types shown earlier for exactly these settings are
// taken from shownBySettings; otherwise the lists are read from the tables again.
void STKTCElementListWidgetPrivate::followUndoneTypeSettings()
{
    QStringList now = typeSettingsInProject();
    if (now == storedTypeSettings)
        return;
    storedTypeSettings = std::move(now);
    // Remembered here because fillGroupTree overwrites currentTypeName with the first type of the
    // first group.
    const QString type = currentTypeName;
    loadAllTypeNames();
    const auto known = shownBySettings.constFind(storedTypeSettings.join(u'\n'));
    if (known != shownBySettings.constEnd())
        shownTypeNames = known.value();
    else
        loadShownTypeNames();
    fillGroupTree(shownTypeNames.isEmpty() ? allTypeNames : shownTypeNames);
    const QModelIndexList same = groupModel->match(groupModel->index(0, 0), Qt::DisplayRole, type, 1,
                                                   Qt::MatchExactly | Qt::MatchRecursive);
    // The match must have a parent, so that a group node with the same text is not taken for the
    // type. If fillGroupTree has already landed on the type, a second rebuild of the element tree
    // is spared.
    if (!same.isEmpty() && same.first().parent().isValid() && same.first() != currentGroupIndex) {
        currentGroupIndex = same.first();
        currentTypeName = type;
        updateElementInfo();
        refreshElementTree();
    }
}

// Marks each type node by whether the current floor holds elements of that type, matching by the
// type's name. It must run again after the nodes are replaced, the floor changes, or a type gains
// its first or loses its last element.
void STKTCElementListWidgetPrivate::updateTypeIcons()
{
    const QString onFloor = "FloorID = " + QString::number(elementInfo.floorId);
    const QStringList names = typesOnFloor.values(projectTable("Element"), onFloor);
    const QSet<QString> present(names.cbegin(), names.cend());
    if (haveIcon.isNull() || haveNoIcon.isNull()) {
        haveIcon = QIcon(QStringLiteral("images/UIIcons/have.png"));
        haveNoIcon = QIcon(QStringLiteral("images/UIIcons/haveNo.png"));
    }
    const QColor black(QStringLiteral("#000000"));
    const QColor grey(QStringLiteral("#4A5B86"));
    for (int g = 0; g < groupModel->rowCount(); ++g) {
        QStandardItem* group = groupModel->item(g, 0);
        for (int t = 0; t < group->rowCount(); ++t) {
            QStandardItem* type = group->child(t, 0);
            const bool on = present.contains(type->text());
            // A node keeps a mark that still holds: every new mark repaints the tree.
            const QVariant shown = type->data(Qt::ForegroundRole);
            // A new node has no foreground set, so it fails the isValid test and gets its first
            // mark.
            if (shown.isValid() && shown.value<QBrush>().color() == (on ? black : grey))
                continue;
            type->setIcon(on ? haveIcon : haveNoIcon);
            type->setForeground(on ? black : grey);
        }
    }
}

// Turns the structure types stored in the project into ids and sends them to all state listeners.
// A value "A+B" is split into A and B, each looked up by its description. This widget is a
// listener too, so its own tree is filtered through onStateChanged rather than directly.
void STKTCElementListWidgetPrivate::applyProjectStructureTypes()
{
    const TBLTable info = projectTable("ProjectInfo");
    const TBLTable structs = sysTable("StructType");
    const TBLRecord r = info ? info.recordByID(3) : TBLRecord();
    if (!r || !structs)
        return;
    QVariantList ids;
    for (const QString& part : r.asString("Value").split(u'+')) {
        const TBLView view = structs.createView("Description = " + tblQuotedText(part));
        // One unknown name drops the whole notification: a filter made from only some of the names
        // would hide types that belong to the project.
        if (view.recordCount() == 0)
            return;
        ids << view.record(0).id();
    }
    mainForm->notifyStateListeners(StateStructTypesChanged, ids, ids);
}

// Rebuilds the shown types for a choice of structure types. Each StructType code serves as a
// column name in the type dictionary, and that column is compared with the structure type's own
// id.
void STKTCElementListWidgetPrivate::applyStructTypeFilter(const QVariant& value)
{
    // The choice may come as a list of variants or as a list of integers.
    const QVariantList ids = value.value<QVariantList>();
    QMap<int, QString> codes;
    if (const TBLTable structs = sysTable("StructType"))
        for (const TBLRecord& r : structs.createView(QString()).records())
            codes.insert(r.asInteger("StructTypeID"), r.asString("Code"));
    QStringList pieces;
    for (const QVariant& v : ids) {
        const int id = v.toInt();
        // An id without a record would give the filter "( = '5')": it is left out.
        if (!codes.contains(id) || codes.value(id).isEmpty())
            continue;
        // Ids 2 and 5 with codes X and Y give "(X = '2') or (Y = '5')" once joined, so a type is
        // shown if it fits at least one of them. With no usable id the filter is empty, the same
        // text that reads the whole dictionary below, so every type matches.
        pieces << QStringLiteral("(%1 = %2)").arg(codes.value(id), tblQuotedText(QString::number(id)));
    }
    // A type that holds elements stays reachable whatever the filter says.
    QSet<int> used;
    // Elements of all floors count here, not just those of the current one, so that changing the
    // floor does not need a new filter.
    if (const TBLTable elements = projectTable("Element"))
        for (int i = 0; i < elements.recordCount(); ++i)
            used.insert(elements.record(i).asInteger("ElementType"));
    QSet<int> matching;
    QMap<int, QStringList> shown;
    if (const TBLTable types = sysTable("ElementTypeDict")) {
        for (const TBLRecord& t : types.createView(pieces.join(QStringLiteral(" or "))).records())
            matching.insert(t.asInteger("TypeID"));
        // A second pass over the whole dictionary keeps its order and lists a type once, even if
        // it both matches the filter and is in use.
        for (const TBLRecord& t : types.createView(QString()).records())
            if (matching.contains(t.asInteger("TypeID")) || used.contains(t.asInteger("TypeID")))
                shown[t.asInteger("GroupID")] << t.asString("Description");
    }
    // Group 4 is carried over from the list shown so far, as the structure filter does not decide
    // about custom types. Those that hold elements are then added even if they are unchecked.
    shown[4] = shownTypeNames.value(4);
    if (const TBLTable custom = projectTable("CustomElements"))
        for (int i = 0; i < custom.recordCount(); ++i) {
            const TBLRecord c = custom.record(i);
            if (used.contains(c.asInteger("TypeID")) && !shown[4].contains(c.asString("Name")))
                shown[4] << c.asString("Name");
        }
    shownTypeNames = shown;
    fillGroupTree(shownTypeNames);
    currentGroupIndex = groupModel->index(0, 0, firstGroupIndex());
    groupView->setCurrentIndex(currentGroupIndex);
    updateTypeIcons();
}

// Deletes an element after its details were deleted elsewhere. It acts only if the element is on
// the current floor and of the current type; otherwise nothing happens.
void STKTCElementListWidgetPrivate::removeElementOfDetails(int elementId)
{
    const TBLTable elements = projectTable("Element");
    if (!elements)
        return;
    for (const TBLRecord& r : elements.createView(QString()).records()) {
        if (r.asInteger("ElementID") != elementId || r.asInteger("FloorID") != elementInfo.floorId
            || r.asInteger("ElementType") != elementInfo.typeId)
            continue;
        const QString name = r.asString("Name");
        // The element is made the current one for the call to deleteCurrentElement, and the id
        // from before is put back afterwards.
        const int previous = elementInfo.elementId;
        elementInfo.elementId = elementId;
        // Stays -1 if the tree has no node with that name; for B among A, B, C it becomes 1.
        int row = -1;
        if (QStandardItem* root = renameModel->item(0, 0))
            for (int i = 0; i < root->rowCount() && row < 0; ++i)
                if (root->child(i, 0)->text() == name)
                    row = i;
        deleteCurrentElement(row);
        elementInfo.elementId = previous;
        // The tree holds the type's elements on the floor: empty, the type went grey.
        const QStandardItem* root = renameModel->item(0, 0);
        if (!root || !root->hasChildren())
            updateTypeIcons();
        tellChoice();
        return;
    }
}

void STKTCElementListWidgetPrivate::removeDetail(int elementId, int detailId)
{
    removeDetails({{elementId, detailId}});
}

// Deletes details given as pairs of element id and detail id, together with the plates split from
// them. Everything is collected first and deleted in one call. A pair is skipped if its element is
// missing, deleted, or not of the current floor and type.
void STKTCElementListWidgetPrivate::removeDetails(const QList<QPair<int, int>>& rows)
{
    const TBLTable elements = projectTable("Element");
    const TBLTable details = projectTable("Detail");
    if (!elements || !details)
        return;
    // By key and through the ElementID index: a row costs its element's rows,
    // and the table is compacted once for all of them, not once per row.
    QHash<int, bool> shown;
    // Element id, then detail id, then the plates of that detail.
    QHash<int, QHash<int, QList<TBLRecord>>> platesOfElement;
    QList<TBLRecord> doomed;
    // Serves twice: it keeps a record from being listed for deletion more than once, and it names
    // the records whose colours are removed at the end.
    QSet<int> ids;
    auto take = [&](const TBLRecord& r) {
        if (!ids.contains(r.id())) {
            ids.insert(r.id());
            doomed << r;
        }
    };
    for (const QPair<int, int>& row : rows) {
        auto known = shown.find(row.first);
        if (known == shown.end()) {
            const TBLRecord owner = elements.recordByID(row.first);
            known = shown.insert(row.first, owner && !owner.isDeleted() && owner.asInteger("FloorID") == elementInfo.floorId
                                                && owner.asInteger("ElementType") == elementInfo.typeId);
        }
        if (!known.value())
            continue;
        const TBLRecord d = details.recordByID(row.second);
        // If detail 7 has plates 8 and 9 and the rows are 7 and 8, the first row takes 8, 9 and 7;
        // the second finds 8 already taken and is skipped.
        if (!d || d.isDeleted() || ids.contains(d.id()))
            continue;
        // A detail's plates hang on it in its element: read once per element.
        const int owner = d.asInteger("ElementID");
        auto plates = platesOfElement.find(owner);
        if (plates == platesOfElement.end())
            plates = platesOfElement.insert(owner, STKTCDetailLookup::splitPlatesOfElement(details, owner));
        for (const TBLRecord& sub : plates.value().value(d.id()))
            take(sub);
        take(d);
    }
    // Nothing to delete also means no call to modified().
    if (doomed.isEmpty())
        return;
    details.deleteRecords(doomed);
    modified();
    dataHelper->deleteCellColors(ids, 0);
}

// A right press acts as a click followed by onSetElements. Qt sends clicked for the left button
// only, so it is emitted here by hand to make the node current first. The test is for the right
// button alone; with another button held as well, nothing happens.
void STKTCElementListWidgetPrivate::onGroupPressed(const QModelIndex& index)
{
    if (QGuiApplication::mouseButtons() != Qt::RightButton)
        return;
    groupView->setCurrentIndex(index);
    emit groupView->clicked(index);
    q->onSetElements();
}

// Builds the widget in a fixed order: project tables and name lists, models and views, actions,
// connections, and only then the first fill. That fill already uses the element view, the rename
// model and the actions, so all of them must exist by then.
STKTCElementListWidget::STKTCElementListWidget(STKTCMainFormIntf* mainForm)
    : QFrame(nullptr)
    , d(new STKTCElementListWidgetPrivate(this))
{
    qRegisterMetaType<GElementInfo>("GElementInfo");
    d->mainForm = mainForm;
    d->choice = STKTCTableChoice::of(mainForm);
    // Floor 1 holds until a StateFloorSelected arrives.
    d->elementInfo.floorId = 1;
    d->dataHelper.reset(new STKTCElementDataHelper(mainForm));
    setSelComponentOption(false);

    auto* outer = new QVBoxLayout();
    outer->setContentsMargins(1, 1, 1, 1);
    d->splitter = new QSplitter(Qt::Horizontal);
    d->splitter->setChildrenCollapsible(false);
    d->groupModel = new QStandardItemModel(this);

    d->resetSelectedTypes();
    d->loadAllTypeNames();
    d->loadShownTypeNames();
    // Taken after resetSelectedTypes may have refilled the table, so the first undo is compared
    // with what the tree really shows.
    d->storedTypeSettings = d->typeSettingsInProject();
    d->loadGroupNames();

    // Creates one node per group, including groups without types, as fillGroupTree later only
    // exchanges the children of nodes it finds.
    for (int i = 0; i < d->groupNames.size(); ++i) {
        auto* group = new QStandardItem(d->groupNames.at(i));
        for (const QString& name : d->allTypeNames.value(i))
            group->appendRow(new QStandardItem(name));
        d->groupModel->setItem(i, 0, group);
    }

    d->groupView = new QTreeView(this);
    d->groupView->setObjectName(QStringLiteral("elementGroupView"));
    d->groupView->setModel(d->groupModel);
    d->groupView->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    d->groupView->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    d->groupView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->setupTreeView(d->groupView, false);

    auto* groupPane = new QWidget();
    auto* groupLayout = new QVBoxLayout(groupPane);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(1);
    d->groupToolBar = new QToolBar();
    d->groupToolBar->setObjectName(QStringLiteral("groupToolBar"));
    d->groupToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    d->groupToolBar->setMovable(false);
    d->groupToolBar->setContentsMargins(0, 0, 0, 0);
    d->groupToolBar->setFixedHeight(28);
    groupLayout->addWidget(d->groupToolBar);
    groupLayout->addWidget(d->groupView);
    d->splitter->addWidget(groupPane);
    d->addTypeAction = d->groupToolBar->addAction(QStringLiteral("添加构件类型"));

    auto* elementPane = new QWidget();
    auto* elementLayout = new QVBoxLayout(elementPane);
    elementLayout->setContentsMargins(0, 0, 0, 0);
    elementLayout->setSpacing(1);
    d->elementToolBar = new QToolBar();
    d->elementToolBar->setObjectName(QStringLiteral("ElementToolBar"));
    d->elementToolBar->setMovable(false);
    d->elementToolBar->setContentsMargins(0, 0, 0, 0);
    d->elementToolBar->setFixedHeight(28);
    // The rename model is given the address of elementInfo, not a copy, so it works on the same
    // choice that this widget updates.
    d->renameModel = new STKTCElementRenameModel(this, d->dataHelper.get(), &d->elementInfo);
    d->elementView = new QTreeView(this);
    d->elementView->setObjectName(QStringLiteral("STKTCElementListElementView"));
    d->elementView->setModel(d->renameModel);
    d->setupTreeView(d->elementView, true);
    elementLayout->addWidget(d->elementToolBar);
    elementLayout->addWidget(d->elementView);
    d->splitter->addWidget(elementPane);

    d->splitter->setContentsMargins(0, 0, 0, 0);
    d->splitter->setStretchFactor(1, 1);
    outer->addWidget(d->splitter);
    setLayout(outer);

    d->newAction = d->elementToolBar->addAction(QStringLiteral("新建"));
    d->copyAction = d->elementToolBar->addAction(QStringLiteral("复制"));
    d->deleteAction = d->elementToolBar->addAction(QStringLiteral("删除"));
    d->renameAction = d->elementToolBar->addAction(QStringLiteral("重命名"));
    // The menu uses the toolbar's own actions, so enabling or disabling one takes effect in both
    // places.
    d->contextMenu = new QMenu(this);
    d->contextMenu->addAction(d->newAction);
    d->contextMenu->addAction(d->copyAction);
    d->contextMenu->addAction(d->deleteAction);
    d->contextMenu->addAction(d->renameAction);

    connect(d->addTypeAction, &QAction::triggered, this, &STKTCElementListWidget::onSetElements);
    connect(d->newAction, &QAction::triggered, this, &STKTCElementListWidget::onNewElement);
    connect(d->copyAction, &QAction::triggered, this, &STKTCElementListWidget::onCopyElement);
    connect(d->deleteAction, &QAction::triggered, this, &STKTCElementListWidget::onDeleteElement);
    connect(d->renameAction, &QAction::triggered, this, &STKTCElementListWidget::onRenameElement);
    connect(d->elementView, &QTreeView::clicked, this, &STKTCElementListWidget::onModifyElements);
    // Connected after onModifyElements, and Qt calls slots in the order of connection: the element
    // is chosen before the table moves to it. The type node at the top has no parent and does not
    // move the table.
    connect(d->elementView, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (index.parent().isValid())
            emit setTableIndex(index.row());
    });
    connect(d->groupView, &QTreeView::clicked, this, &STKTCElementListWidget::onDefineElements);
    connect(d->groupView, &QTreeView::doubleClicked, this, &STKTCElementListWidget::onSetElements);
    connect(d->groupView, &QTreeView::pressed, this, [this](const QModelIndex& index) { d->onGroupPressed(index); });
    connect(d->elementView, &QTreeView::customContextMenuRequested, this, &STKTCElementListWidget::showMenu);
    // A reset is a rebuild of the tree, which tells the choice itself.
    connect(d->renameModel, &QAbstractItemModel::modelReset, this, [this] { d->enableActions(); });

    d->fillGroupTree(d->shownTypeNames.isEmpty() ? d->allTypeNames : d->shownTypeNames);
    d->groupView->setCurrentIndex(d->currentGroupIndex);
    // Registered before applyProjectStructureTypes, whose notification has to reach this widget as
    // well.
    mainForm->addStateListener(this);
    d->applyProjectStructureTypes();
    // Needed even after the filter, which marks the nodes itself, because
    // applyProjectStructureTypes may return without notifying.
    d->updateTypeIcons();
}

// The main form would otherwise keep a pointer to a destroyed listener. It has to outlive this
// widget.
STKTCElementListWidget::~STKTCElementListWidget()
{
    d->mainForm->removeStateListener(this);
}

GElementInfo STKTCElementListWidget::elementInfo() const
{
    return d->elementInfo;
}

// Handles a click on either kind of node in the group tree. The ids are set first, the element
// tree is rebuilt from them, and only then do the data helper and the signals receive elementInfo,
// because the rebuild may change its element id.
void STKTCElementListWidget::onDefineElements(QModelIndex index)
{
    runGuarded(this, [&] {
        d->currentGroupIndex = index;
        QStandardItem* item = d->groupModel->itemFromIndex(index);
        const QString text = item ? item->text() : QString();
        // A group node is recognised by its text. New elements need a type, so the action is off
        // on a group and comes back with the next type node; currentTypeName keeps the last type.
        if (d->groupNames.contains(text)) {
            d->currentGroupRow = d->groupNames.indexOf(text);
            d->newAction->setEnabled(false);
        } else {
            QStandardItem* parent = item ? item->parent() : nullptr;
            d->currentGroupRow = d->groupNames.indexOf(parent ? parent->text() : QString());
            d->currentTypeName = text;
            d->newAction->setEnabled(true);
        }
        d->updateElementInfo();
        d->refreshElementTree();
        if (item && item->hasChildren())
            d->groupView->setExpanded(index, !d->groupView->isExpanded(index));
        d->groupView->setCurrentIndex(d->currentGroupIndex);
        d->dataHelper->setCurrentElement(d->elementInfo, d->currentTypeName);
        emit clickTreeNode(d->elementInfo);
        emit refreshTable();
    });
}

void STKTCElementListWidget::onModifyElements(QModelIndex index)
{
    runGuarded(this, [&] {
        d->chooseElement(index);
        d->tellChoice();
        d->notifyTypeSelected();
    });
}

void STKTCElementListWidget::updateActions()
{
    d->enableActions();
    d->tellChoice();
    d->notifyTypeSelected();
}

// Hands out the widget's own actions, which belong to the toolbar; callers must not delete them or
// use them after the widget is gone.
QList<QAction*> STKTCElementListWidget::elementMakingActions() const
{
    return {d->newAction, d->copyAction};
}

void STKTCElementListWidget::updateTreeName()
{
    runGuarded(this, [this] { d->refreshElementTree(); });
}

// Moves only the highlight. Setting the current index does not emit clicked, so elementInfo stays
// as it is and no setTableIndex goes out in answer. A row outside the tree is ignored.
void STKTCElementListWidget::setElementTreeIndex(int nRow)
{
    QStandardItem* root = d->renameModel->item(0, 0);
    if (root && nRow >= 0 && nRow < root->rowCount())
        d->elementView->setCurrentIndex(root->child(nRow, 0)->index());
}

// Receives what other parts of the program report. The meaning of the two values depends on the
// code: the floor comes in value2, for instance, while a pasted element comes in value1 with its
// floor in value2.
void STKTCElementListWidget::onStateChanged(int code, QVariant value1, QVariant value2)
{
    runGuarded(this, [&] {
        switch (code) {
        case StateFloorSelected:
            // The rebuilt tree tells the floor with its element.
            d->elementInfo.floorId = value2.toInt();
            // onDefineElements has its own guard, so an error there is shown and the icons are
            // still updated afterwards.
            if (d->groupModel->itemFromIndex(d->currentGroupIndex))
                onDefineElements(d->currentGroupIndex);
            else
                d->tellChoice();
            d->updateTypeIcons();
            break;
        case StateStructTypesChanged:
            d->applyStructTypeFilter(value2);
            break;
        case StateElementDetailsDeleted:
            d->removeElementOfDetails(value2.toInt());
            break;
        case StateElementPasted:
            // The pasted element and its floor become the current choice, and the usual copy
            // command does the rest.
            d->elementInfo.elementId = value1.toInt();
            d->elementInfo.floorId = int(value2.toUInt());
            onCopyElement();
            break;
        case StateUndone:
        case StateRedone:
            // Type settings come first, as they may replace the type nodes; then the ids are read
            // from the chosen node, and last the element names for those ids are compared.
            d->followUndoneTypeSettings();
            d->updateElementInfo();
            d->followUndoneChange();
            d->groupView->setCurrentIndex(d->currentGroupIndex);
            // A step taken back or again may empty a type or fill it.
            d->updateTypeIcons();
            d->tellChoice();
            break;
        case StateDetailDeleted:
            d->removeDetail(value1.toInt(), value2.toInt());
            break;
        case StateDetailsDeleted: {
            const QVariantList elements = value1.toList(), details = value2.toList();
            QList<QPair<int, int>> rows;
            // The two lists are paired by position up to the shorter one: elements 1, 1, 2 with
            // details 7, 8 give the pairs (1, 7) and (1, 8).
            for (int i = 0; i < elements.size() && i < details.size(); ++i)
                rows.append({elements.at(i).toInt(), details.at(i).toInt()});
            d->removeDetails(rows);
            break;
        }
        case StateFloorsCopied:
            d->updateTypeIcons();
            break;
        default:
            break;
        }
    });
}

// Stores the splitter's state in the first UIState row. If the project, table, row or field is
// missing nothing is written, and no row is created for it.
void STKTCElementListWidget::saveUIState()
{
    STKTCProject* p = d->project();
    const TBLTable state = p && !p->getUserInfoModel().isNull() ? p->getUserInfoModel().findTable("UIState", db) : TBLTable();
    if (state && state.recordCount() > 0 && state.record(0).fieldByName("ElementListState"))
        state.record(0).setAsVariant("ElementListState", d->splitter->saveState());
}

void STKTCElementListWidget::restoreUIState()
{
    STKTCProject* p = d->project();
    const TBLTable state = p && !p->getUserInfoModel().isNull() ? p->getUserInfoModel().findTable("UIState", db) : TBLTable();
    // An empty or unreadable value does no harm to the layout: restoreState returns false and the
    // splitter keeps its sizes.
    if (state && state.recordCount() > 0 && state.record(0).fieldByName("ElementListState"))
        d->splitter->restoreState(state.record(0).asVariant("ElementListState").toByteArray());
}
