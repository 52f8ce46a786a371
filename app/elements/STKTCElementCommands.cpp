// The element commands of the element list: new, copy, delete, rename, the
// element-type settings and the context menu.
#include "STKTCElementListWidget.h"
#include "STKTCElementListWidget_p.h"

#include <QCursor>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStandardItemModel>
#include <QTreeView>

#include "STKSelComponentFrm.h"
#include "STKTCBatchScope.h"
#include "STKTCElementGuard.h"
#include "STKTCElementRenameModel.h"
#include "STKTCElementUsage.h"
#include "STKTCPrompt.h"
#include "STKTCSelEleFrm.h"
#include "TBLExpressions.h"

using namespace elementlist;

// Kind 1 creates an element from the names and parts. Any other kind copies the current element
// and leaves both maps unread, which is why the copy command can pass empty ones. Both paths use
// the floor in elementInfo.
void STKTCElementListWidgetPrivate::runElementBatch(int kind, const QMap<int, QString>& names,
                                                    const QMap<int, QStringList>& parts)
{
    // Named so that it lives to the end of the function. An unnamed temporary would be destroyed
    // at the end of its own statement, before the helper changes a record.
    const STKTCBatchScope batch(commandLog());
    if (kind == 1)
        dataHelper->createElement(names, parts, elementInfo.typeId, elementInfo.floorId);
    else
        dataHelper->copyElement(elementInfo.elementId, elementInfo.floorId);
}

// The project is changed first, because the tree node added next takes its text from the name the
// helper has just generated.
void STKTCElementListWidgetPrivate::createElement(const QMap<int, QString>& names, const QMap<int, QStringList>& parts)
{
    runElementBatch(1, names, parts);
    addElementNode();
    updateTypeIcons();
}

// Appends the newest element under the tree's root item and makes it current. New and copied
// elements both come through here, after their records exist. Without a root item the tree stays
// as it is.
void STKTCElementListWidgetPrivate::addElementNode()
{
    QStandardItem* root = renameModel->item(0, 0);
    if (!root)
        return;
    auto* item = new QStandardItem(dataHelper->lastElementName());
    root->appendRow(item);
    // An item has a valid index only once it belongs to a model, so this has to follow
    // appendRow().
    currentElementIndex = item->index();
    elementView->setCurrentIndex(currentElementIndex);
    elementView->expandAll();
    q->onModifyElements(currentElementIndex);
    // The table goes to the new element's rows, as after a click on it.
    emit q->setTableIndex(currentElementIndex.row());
}

// Packs the confirmed choice into one log string. With names {0: A, 3: B} and parts {0: [x, y], 3:
// [z]} it logs "A+x;y|B+z". A key without parts still gives its name and the plus sign.
void STKTCElementListWidgetPrivate::logSelectedDetails(const QMap<int, QString>& names,
                                                       const QMap<int, QStringList>& parts)
{
    if (!elementUsageEnabled(mainForm))
        return;
    QStringList items;
    for (auto it = names.constBegin(); it != names.constEnd(); ++it)
        items << it.value() + u'+' + parts.value(it.key()).join(u';');
    logElementAction(mainForm, QStringLiteral("TWSelectDetails"), items.join(u'|'));
}

// Asks before deleting the current element. The caller holds the batch scope around this call, so
// the deletion falls inside it. A negative element id means that no element is chosen.
void STKTCElementListWidgetPrivate::confirmDeleteElement()
{
    if (elementInfo.elementId < 0) {
        STKTCPrompt::instance()->information(nullptr, QStringLiteral("提示"), QStringLiteral("请选择构件"));
        return;
    }
    // The question names what goes: the element and the rows deleted with it.
    const int rows = dataHelper->detailCount(elementInfo.elementId);
    QString text = QStringLiteral("是否删除当前构件“%1”？").arg(dataHelper->elementName(elementInfo.elementId));
    if (rows > 0)
        text += u'\n' + QStringLiteral("它的 %1 行明细将一并删除。").arg(rows);
    const int answer = STKTCPrompt::instance()->choice(q, QStringLiteral("确认"), text,
                                                       {QStringLiteral("确定"), QStringLiteral("取消")}, 1, 1);
    // 0 stands for the first button, the confirming one. Any other answer leaves the element
    // alone.
    if (answer == 0)
        deleteCurrentElement(currentElementIndex.row());
}

// Deletes the element from the project by its id, then takes its node out of the tree by its row
// under the root. The caller's index must therefore still point at that same element. A row
// outside the root's children, such as the -1 of an invalid index, leaves the tree untouched.
void STKTCElementListWidgetPrivate::deleteCurrentElement(int row)
{
    dataHelper->deleteElement(elementInfo.elementId);
    QStandardItem* root = renameModel->item(0, 0);
    if (!root || root->rowCount() == 0 || row < 0 || row >= root->rowCount())
        return;
    if (root->rowCount() > 1) {
        root->removeRow(row);
        // rowCount() is already the count after the removal. With three rows, deleting row 2
        // leaves two and selects min(2, 1) = 1, the new last one. Deleting row 0 selects row 0
        // again, the element that moved up.
        row = qMin(row, root->rowCount() - 1);
        const QModelIndex next = root->child(row, 0)->index();
        elementView->setCurrentIndex(next);
        q->onModifyElements(next);
        elementView->expandAll();
    } else {
        // The last element is going, so there is no neighbour to select. The stored index is
        // cleared and the actions are updated for a list without a current element.
        root->removeRow(row);
        currentElementIndex = QModelIndex();
        q->updateActions();
    }
}

void STKTCElementListWidget::onNewElement()
{
    runGuarded(this, [this] { d->newElement(); });
}

// Two ways lead to a new element: groups 2 and 4 get a fixed set of blank rows at once, while the
// other groups take their parts from the component dialog. A groupId of -1 means that no type is
// chosen yet.
void STKTCElementListWidgetPrivate::newElement()
{
    if (elementInfo.groupId == -1) {
        STKTCPrompt::instance()->information(nullptr, QStringLiteral("提示"), QStringLiteral("请选择构件"));
        return;
    }
    logElementActCount(mainForm, QStringLiteral("TWNewElement"), 1);
    QMap<int, QString> names;
    QMap<int, QStringList> parts;
    if (elementInfo.groupId == 2 || elementInfo.groupId == 4) {
        names.insert(0, QString());
        // The helper makes one detail row per part, so five empty strings give five blank rows. An
        // empty list would give none.
        parts.insert(0, QStringList{QString(), QString(), QString(), QString(), QString()});
        createElement(names, parts);
        return;
    }
    // Set before the copy is taken, so that the dialog sees the option through its own
    // GElementInfo.
    elementInfo.showComponentDialog = selComponentOption();
    // The dialog gets a pointer to this copy, so whatever it writes there does not reach
    // elementInfo.
    GElementInfo copy = elementInfo;
    {
        STKSelComponentFrm dialog(mainForm, &copy, QString());
        // The overload with flags is needed: setParent() with a parent alone would clear the
        // window flags and turn the dialog into an embedded child widget. The mask also removes
        // the help button from the title bar.
        dialog.setParent(q->parentWidget(), dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
        dialog.resize(dialog.tableWidth(), dialog.tableHeight() + 10);
        if (dialog.confirm() == 1) {
            // The option is stored on confirmation alone, so a cancelled dialog leaves the
            // process-wide value as it was.
            setSelComponentOption(dialog.optionChecked());
            dialog.collectChecked(names, parts);
            // Logged before the extra entry below is added, so the log holds just what was chosen.
            logSelectedDetails(names, parts);
            // QMap iterates in key order, so this entry comes after the chosen components as long
            // as their keys are below 9999. Its single empty part becomes one blank row at the end
            // of the element.
            names.insert(9999, QString());
            parts.insert(9999, QStringList(QString()));
            createElement(names, parts);
        }
    }
    // Also sent after a cancelled dialog.
    emit q->refreshTable();
}

void STKTCElementListWidget::onCopyElement()
{
    runGuarded(this, [this] {
        if (d->elementInfo.elementId < 0) {
            STKTCPrompt::instance()->information(nullptr, QStringLiteral("提示"), QStringLiteral("请选择要复制的构件"));
            return;
        }
        d->runElementBatch(2, {}, {});
        d->addElementNode();
        emit refreshTable();
    });
}

// The inner block ends the batch before the table, icons and actions are refreshed, so they are
// updated after the deletion is complete. The refresh runs even when the user declines.
void STKTCElementListWidget::onDeleteElement()
{
    runGuarded(this, [this] {
        {
            const STKTCBatchScope batch(d->commandLog());
            d->confirmDeleteElement();
        }
        emit refreshTable();
        d->updateTypeIcons();
        updateActions();
    });
}

void STKTCElementListWidget::onRenameElement()
{
    // selectedRows(0) gives one index per selected row, so exactly one selected element opens the
    // in-place editor. None or several lead to the message.
    const QModelIndexList rows = d->elementView->selectionModel()->selectedRows(0);
    if (rows.size() == 1) {
        d->elementView->edit(rows.first());
        return;
    }
    STKTCPrompt::instance()->information(nullptr, QStringLiteral("提示"), QStringLiteral("请选择要重命名的构件"));
}

void STKTCElementListWidget::showMenu(QPoint)
{
    // popup() takes global coordinates, which QCursor::pos() gives. The slot's own point is not
    // used.
    d->contextMenu->popup(QCursor::pos());
}

void STKTCElementListWidget::onSetElements()
{
    runGuarded(this, [this] { d->setElements(); });
}

void STKTCElementListWidgetPrivate::setElements()
{
    {
        STKTCSelEleFrm dialog(mainForm, allTypeNames, shownTypeNames, groupNames);
        dialog.setCurrentTab(currentGroupRow);
        dialog.setParent(q->parentWidget(), dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
        dialog.exec();
        // The settings are read from the dialog's getters, so they have to be applied while the
        // dialog still exists.
        if (dialog.isOk())
            applyTypeSettings(dialog);
    }
    groupView->expand(currentGroupIndex);
    updateTypeIcons();
}

// The settings change elements, custom types and shown types in one undo step,
// each change marked, so that the close asks and one undo takes it all back.
void STKTCElementListWidgetPrivate::applyTypeSettings(STKTCSelEleFrm& dialog)
{
    // Taken before both members are overwritten below. An empty shown map counts as every type
    // being shown, so hiding a type for the first time is still noticed later.
    const QMap<int, QStringList> shownBefore = shownTypeNames.isEmpty() ? allTypeNames : shownTypeNames;
    shownTypeNames = dialog.getCheckedElements();
    allTypeNames = dialog.getAllElements();
    const QStringList customNames = allTypeNames.value(4);
    const QStringList shownCustom = shownTypeNames.value(4);
    const QStringList deleted = dialog.getDeletedElements();
    const QMap<QString, QString> renames = dialog.getRenamedElements();
    const QStringList oldNames = renames.keys();

    {
        const STKTCBatchScope batch(commandLog());
        const TBLTable custom = projectTable("CustomElements");
        const TBLTable elements = projectTable("Element");
        // Type ids are collected while the custom rows still carry their old names, since the
        // deleted and renamed lists are given by old name.
        QSet<int> deletedTypes, renamedTypes;
        if (custom)
            for (int i = 0; i < custom.recordCount(); ++i) {
                const TBLRecord r = custom.record(i);
                const QString name = r.asString("Name");
                if (deleted.contains(name))
                    deletedTypes.insert(r.asInteger("TypeID"));
                if (oldNames.contains(name))
                    renamedTypes.insert(r.asInteger("TypeID"));
            }
        if (elements && custom)
            for (const TBLRecord& e : elements.createView(QString()).records()) {
                const int type = e.asInteger("ElementType");
                if (deletedTypes.contains(type)) {
                    dataHelper->deleteElement(e.id());
                } else if (renamedTypes.contains(type)) {
                    // Elements are handled before the custom rows are renamed, because renames is
                    // keyed by the old name and this lookup must still find it.
                    const TBLView owner = custom.createView("TypeID = " + QString::number(type));
                    if (owner.recordCount() == 0)
                        continue;
                    const QString newName = renames.value(owner.record(0).asString("Name"));
                    e.setAsString("ElementTypeName", newName);
                    modified();
                    const QStringList pieces = e.asString("Name").split(u'-');
                    // Only a name of the form type-number follows the rename: with Beam renamed to
                    // Girder, "Beam-3" becomes "Girder-3". A name with no dash or with several
                    // keeps its text, and just its type name changes.
                    if (pieces.size() == 2) {
                        e.setAsString("Name", newName + u'-' + pieces.at(1));
                        modified();
                    }
                }
            }
        if (custom) {
            for (const TBLRecord& r : custom.createView(QString()).records()) {
                const QString name = r.asString("Name");
                if (deleted.contains(name)) {
                    custom.deleteRecord(r);
                    modified();
                    continue;
                }
                if (oldNames.contains(name)) {
                    r.setAsString("Name", renames.value(name));
                    modified();
                }
                // Kept with the type, so that a hidden custom type stays hidden and its undo shows it.
                const bool shown = shownCustom.contains(renames.value(name, name));
                if (r.asBoolean("CheckState") != shown) {
                    r.setAsBoolean("CheckState", shown);
                    modified();
                }
            }
            // Runs after the renames, so a renamed type is found under its new name and not added
            // a second time.
            for (const QString& n : customNames) {
                if (custom.createView("Name = " + tblQuotedText(n)).recordCount() > 0)
                    continue;
                const TBLRecord r = custom.newRecord();
                r.setAsString("Name", n);
                // The type id is derived from the record's own id: record 5 becomes type 1005.
                r.setAsInteger("TypeID", r.id() + 1000);
                r.setAsBoolean("CheckState", shownCustom.contains(n));
                custom.append(r);
                modified();
            }
        }
        fillGroupTree(shownTypeNames);
        saveShownTypes(shownTypeNames);
    }
    // Links the settings text from before the change with the types shown then. The next two
    // statements do the same for the new state, so this must come before storedTypeSettings is
    // replaced.
    shownBySettings.insert(storedTypeSettings.join(u'\n'), shownBefore);
    storedTypeSettings = typeSettingsInProject();
    shownBySettings.insert(storedTypeSettings.join(u'\n'), shownTypeNames);
    tellHiddenElements(shownBefore, deleted, oldNames);
    if (currentGroupIndex.row() != -1)
        emit groupView->clicked(currentGroupIndex);
}

// A type no longer shown may still hold elements on some floor: they leave the
// list, not the reports, and the user is told how many there are.
void STKTCElementListWidgetPrivate::tellHiddenElements(const QMap<int, QStringList>& shownBefore,
                                                       const QStringList& deleted, const QStringList& renamed)
{
    const TBLTable elements = projectTable("Element");
    if (!elements)
        return;
    QStringList held;
    for (auto it = shownBefore.constBegin(); it != shownBefore.constEnd(); ++it)
        for (const QString& name : it.value()) {
            // Deleted types had their elements removed, and renamed ones gave their elements the
            // new type name, so neither counts as hidden. A name still shown in the same group is
            // skipped too.
            if (shownTypeNames.value(it.key()).contains(name) || deleted.contains(name) || renamed.contains(name))
                continue;
            // There is no floor in the filter, so the count covers the elements of the whole
            // project.
            const int n = elements.createView("ElementTypeName = " + tblQuotedText(name)).recordCount();
            if (n > 0)
                held << QStringLiteral("“%1”%2 个").arg(name).arg(n);
        }
    if (held.isEmpty())
        return;
    STKTCPrompt::instance()->information(
        nullptr, QStringLiteral("提示"),
        QStringLiteral("隐藏的构件类型中仍有构件：%1。这些构件不再显示在构件列表中，但仍计入所有报表；"
                       "要去掉它们，请先显示该类型并删除构件。")
            .arg(held.join(QStringLiteral("、"))));
}

// Rewrites the SelectedElement table from scratch, one row per shown name, group by group. Both
// tables are checked before the clearing, so a missing dictionary leaves the stored rows in place.
void STKTCElementListWidgetPrivate::saveShownTypes(const QMap<int, QStringList>& names)
{
    const TBLTable selected = projectTable("SelectedElement");
    const TBLTable types = sysTable("ElementTypeDict");
    if (!selected || !types)
        return;
    selected.clear();
    modified();
    for (int i = 0; i < groupNames.size(); ++i)
        for (const QString& name : names.value(i)) {
            const TBLView found = types.createView("Description == " + tblQuotedText(name));
            if (found.recordCount() > 0) {
                const TBLRecord r = selected.newRecordWithValue("SelectedElementID", selected.nextID());
                r.setAsInteger("ElementTypeID", found.record(0).asInteger("TypeID"));
                r.setAsInteger("GroupID", found.record(0).asInteger("GroupID"));
                r.setAsString("Description", name);
                selected.append(r);
                // A name the dictionary lacks is stored only when it stands in the last group, as
                // a type of group 4. In an earlier group it is passed over.
                modified();
            } else if (i == groupNames.size() - 1) {
                const TBLRecord r = selected.newRecordWithValue("SelectedElementID", selected.nextID());
                // Reads back the id the record was created with: row 12 gets type id 20.
                r.setAsInteger("ElementTypeID", r.asInteger("SelectedElementID") + 8);
                r.setAsInteger("GroupID", 4);
                r.setAsString("Description", name);
                selected.append(r);
                modified();
            }
        }
}
