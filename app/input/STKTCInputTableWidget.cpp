#include "STKTCInputTableWidget_p.h"
#include "STKTInputColumns.h"


using namespace stktcinput;

namespace {

bool g_currentRowIsElement = false;

// Makes rec the row the arithmetic works on for the scope's lifetime.
class EditedRecordScope
{
public:
    EditedRecordScope(WidgetRows* rows, const TBLRecord& rec) : m_rows(rows), m_saved(rows->m_edited)
    {
        rows->m_edited = {rec};
    }
    ~EditedRecordScope() { m_rows->m_edited = m_saved; }

private:
    WidgetRows* m_rows;
    QList<TBLRecord> m_saved;
};

}

TBLTableView* STKTCInputTableWidget::grid() const { return d->grid; }
STKTCInputTableRows* STKTCInputTableWidget::rows() const { return d->rows.get(); }
STKTCTableDataManager* STKTCInputTableWidget::getDetailCalculator() const { return d->rows->dataManager(); }
void STKTCInputTableWidget::setShowFormulaOnEdit(bool on) { d->rows->showFormulaOnEdit = on; }
bool STKTCInputTableWidget::isShowFormulaOnEdit() const { return d->rows->showFormulaOnEdit; }
bool STKTCInputTableWidget::currentRowIsElement() { return g_currentRowIsElement; }
int STKTCInputTableWidget::clipboardMode() const { return d->clipboardMode; }
bool STKTCInputTableWidget::canPaste() const { return d->pasteAction->isEnabled(); }

QList<TBLRecord> STKTCInputTableWidget::getSelectedRecords() const
{
    return d->rows->getSelectedRecords();
}

static TBLRecord uiState(STKTCProject* project)
{
    const TBLModel user = project->getUserInfoModel();
    const TBLTable table = user.isNull() ? TBLTable() : user.findTable(QStringLiteral("UIState"), QStringLiteral("DB"));
    if (table.isNull())
        return TBLRecord();
    if (table.recordCount() == 0)
        table.append(table.newRecord());
    return table.record(0);
}

void STKTCInputTableWidget::saveUIState()
{
    STKTCProject* project = d->project();
    const TBLRecord state = project ? uiState(project) : TBLRecord();
    if (state && state.fieldByName(QStringLiteral("InputTableState")))
        state.setAsVariant(QStringLiteral("InputTableState"), d->splitter->saveState());
}

void STKTCInputTableWidget::restoreUIState()
{
    STKTCProject* project = d->project();
    const TBLRecord state = project ? uiState(project) : TBLRecord();
    if (state && state.fieldByName(QStringLiteral("InputTableState")))
        d->splitter->restoreState(state.asVariant(QStringLiteral("InputTableState")).toByteArray());
}

void STKTCInputTableWidget::setElementFilter(int floorId, int elementType)
{
    // The views of a choice are live: the same choice again shows the same rows.
    d->rows->choice().set(floorId, elementType);
}

void STKTCInputTableWidgetPrivate::showChoice(STKTCTableChoice::Parts parts)
{
    if (!(parts & (STKTCTableChoice::Floor | STKTCTableChoice::Type)))
        return;
    assignShownViews();
    rows->updateElementSums();
}

void STKTCInputTableWidgetPrivate::assignShownViews()
{
    if (!project() || !source)
        return;
    // The whole Detail table below the chosen elements: the grid finds each
    // element's rows through the table's ElementID index, at the cost of the
    // rows shown, and no list of ids is written into a filter. A choice
    // without elements shows no views.
    const TBLView elements = rows->choice().shownElements();
    QVector<TBLView> views;
    if (!elements.isNull() && elements.recordCount() > 0)
        views = {elements, TBLView(table(QStringLiteral("Detail")))};
    source->setActive(false);
    source->assignViews(views);
    source->setActive(true);
    showsViews = !views.isEmpty();
    watchTables();
}

void STKTCInputTableWidgetPrivate::showNewElements()
{
    if (!showsViews)
        if (const TBLView elements = rows->choice().shownElements(); !elements.isNull() && elements.recordCount() > 0)
            assignShownViews();
}

void STKTCInputTableWidget::onStateChanged(int state, QVariant first, QVariant second)
{
    // Every command ends in a broadcast: what changed since belongs to the next one.
    const STKTCChangedRows::Changes changed = d->changes.take();
    switch (state) {
    case StateFloorSelected:
        d->rows->choice().setFloor(second.toInt());
        // A cut row lives only in the cut buffer: it stays pasteable on every
        // floor, as moving a row to another floor needs.
        if (d->clipboardMode != 2)
            d->pasteAction->setEnabled(false);
        d->repaint();
        break;
    case StateColumnsChanged: {
        const QList<QVariant> hidden = first.toList();
        const QStringList titles = second.toStringList();
        for (int c = 0; c < d->model->columnCount(); ++c) {
            const int at = titles.indexOf(d->model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
            if (at >= 0 && at < hidden.size())
                d->grid->setColumnHidden(c, hidden.at(at).toBool());
        }
        break;
    }
    case StateElementTypeSelected:
        // The same choice again is told after a change of its rows: the sums of
        // those that changed.
        if (!d->rows->choice().set(first.toInt(), second.toInt())) {
            d->showNewElements();
            d->rows->updateElementSums();
        }
        break;
    case StateUndone:
    case StateRedone:
        d->afterUndo(changed);
        break;
    default:
        break;
    }
}

void STKTCInputTableWidget::updateRowKindFlag()
{
    QString name;
    g_currentRowIsElement = isEdoRow(name);
}

bool STKTCInputTableWidget::isEdoRow(QString& oElementName)
{
    const QList<TBLRecord> selected = getSelectedRecords();
    if (selected.isEmpty() || !isElementRow(selected.first()))
        return false;
    oElementName = selected.first().asString(QStringLiteral("Name"));
    return true;
}

void STKTCInputTableWidget::clickCopy()
{
    runGuarded(this, [&] {
        const QList<TBLRecord> selected = getSelectedRecords();
        if (selected.isEmpty())
            return d->info("请选择需要复制的单行");
        int floorId = d->copiedFloorId;
        for (const TBLRecord& rec : selected) {
            if (isElementRow(rec)) {
                if (selected.size() > 1)
                    return d->info("构件不能跟零件一起复制，只能单独选择复制");
                floorId = rec.asInteger(QStringLiteral("FloorID"));
            } else if (rec.asInteger(QStringLiteral("pID")) > 0) {
                return d->info("抱歉！焊接型钢拆分的钢板不允许剪切和复制！");
            }
        }
        // A refused copy keeps what was held, a cut row included.
        d->clipboardMode = 1;
        d->copiedFloorId = floorId;
        d->copiedRecords = selected;
        d->pasteAction->setEnabled(true);
        d->clipboardElementType = d->rows->currentElementType();
    });
}

void STKTCInputTableWidget::clickCut()
{
    runGuarded(this, [&] {
        const QList<TBLRecord> selected = getSelectedRecords();
        QString name;
        if (selected.isEmpty() || isEdoRow(name))
            return d->info("请选择零件进行剪切");
        const TBLRecord source = selected.first();
        if (source.asInteger(QStringLiteral("pID")) > 0 || d->hasChildren(source.id()))
            return d->info("抱歉！焊接型钢拆分的钢板不允许剪切和复制！");
        STKTCBatchScope batch(d->log());
        if (d->clipboardMode == 2 && d->pasteAction->isEnabled())
            d->rows->colorStore()->removeColors(d->cutSource.id(), 0);
        d->clipboardMode = 2;
        const TBLTable details = d->table(QStringLiteral("Detail"));
        d->cutBuffer = details.newRecord();
        d->cutSource = source;
        for (int f = 1; f < source.fieldCount(); ++f) {
            const QString field = source.field(f).fieldName();
            d->cutBuffer.setAsVariant(field, source.asVariant(field));
        }
        details.deleteRecord(source);
        if (STKTCProject* project = d->project())
            project->setModified();
        d->pasteAction->setEnabled(true);
        d->refresh();
        d->clipboardElementType = d->rows->currentElementType();
    });
}

void STKTCInputTableWidget::clickPaste()
{
    runGuarded(this, [&] {
        const QList<TBLRecord> selected = getSelectedRecords();
        if (selected.isEmpty() || d->clipboardElementType != d->rows->currentElementType())
            return;
        const TBLRecord target = selected.first();
        const bool elementTarget = isElementRow(target);
        TBLRecord pastedFirst;
        if (d->clipboardMode == 1) {
            if (d->copiedRecords.isEmpty())
                return;
            const TBLRecord sample = d->copiedRecords.first();
            if (elementTarget && isElementRow(sample) && d->copiedRecords.size() == 1) {
                // The element list reads the copied element first, then its floor.
                if (d->mainForm)
                    d->mainForm->notifyStateListeners(StateElementPasted,
                                                      sample.asInteger(QStringLiteral("ElementID")),
                                                      d->copiedFloorId);
            } else if (!elementTarget && !isElementRow(sample)) {
                const int elementId = target.asInteger(QStringLiteral("ElementID"));
                const int start = d->insertPosition(target);
                int position = start;
                {
                    STKTCBatchScope batch(d->log());
                    d->rows->pasteRecords(d->copiedRecords, position, elementId);
                }
                if (position > start)
                    pastedFirst = d->table(QStringLiteral("Detail")).record(start);
            } else {
                STKTCPrompt::instance()->information(nullptr, QStringLiteral("提示"),
                                                     QStringLiteral("构件(零件)不可在零件(构件)位置粘贴"));
                return;
            }
        } else if (d->clipboardMode == 2) {
            if (elementTarget)
                return;
            {
                STKTCBatchScope batch(d->log());
                d->cutBuffer.setAsInteger(QStringLiteral("ElementID"), target.asInteger(QStringLiteral("ElementID")));
                d->table(QStringLiteral("Detail")).insertRecord(d->insertPosition(target), d->cutBuffer);
                d->rows->colorStore()->moveColors(d->cutSource.id(), d->cutBuffer.id(), 0);
                if (STKTCProject* project = d->project())
                    project->setModified();
            }
            d->pasteAction->setEnabled(false);
        }
        d->repaint();
        d->refresh();
        // The view stays on what was pasted, its first row current.
        if (!pastedFirst.isNull())
            d->showRow(pastedFirst, STKTCInputTableWidgetPrivate::Selected::Row);
    });
}

void STKTCInputTableWidget::addRow()
{
    addRow(1);
}

void STKTCInputTableWidget::addRow(int nPostion)
{
    runGuarded(this, [&] {
        const QList<TBLRecord> selected = getSelectedRecords();
        if (selected.isEmpty())
            return d->info("请选择插入位置");
        QString name;
        if (isEdoRow(name))
            return;
        if (selected.size() > 1)
            return d->info("只能选择单行进行添加");
        const TBLRecord rec = selected.first();
        if (rec.asInteger(QStringLiteral("pID")) > 0 || d->hasChildren(rec.id()))
            return d->info("抱歉！焊接型钢及拆分的钢板处不允许添加！");
        const int position = rec.index() + (nPostion == 2 ? 1 : 0);
        const int elementId = rec.asInteger(QStringLiteral("ElementID"));
        const TBLTable details = d->table(QStringLiteral("Detail"));
        const TBLRecord row = details.newRecordWithValue(QStringLiteral("ElementID"), elementId);
        row.setAsInteger(QStringLiteral("pID"), 0);
        const TBLView info = d->table(QStringLiteral("ProjectInfo")).createView(QString());
        for (int i = 0; i < info.recordCount(); ++i)
            if (info.record(i).asString(QStringLiteral("Name")) == QStringLiteral("工程主要材料"))
                row.setAsString(QStringLiteral("Meterial"), info.record(i).asString(QStringLiteral("Value")));
        const TBLRecord element = d->table(QStringLiteral("Element")).recordByID(elementId);
        for (const char* field : {"CleanRustLevel", "BottomPaint", "MidPaint", "TopPaint", "FireproofTime", "FireproofPaint"})
            row.setAsString(QLatin1String(field), element.asString(QLatin1String(field)));
        for (const char* field : {"BBottomPaint", "BMidPaint", "BTopPaint"})
            row.setAsBoolean(QLatin1String(field), element.asBoolean(QLatin1String(field)));
        const int column = d->grid->currentIndex().column();
        const QItemSelection before = d->grid->selectionModel() ? d->grid->selectionModel()->selection() : QItemSelection();
        details.insertRecord(position, row);
        if (STKTCProject* project = d->project())
            project->setModified();
        d->refresh();
        // The grid makes an inserted row current; a row added below an edited
        // last one leaves the cursor on the edited row, where the keys that
        // follow belong.
        if (nPostion == 2)
            d->keepCursor(rec, column, before);
        else
            d->selectAlone(row);
    });
}

void STKTCInputTableWidget::fillColor()
{
    runGuarded(this, [&] {
        const TBLTable custom = d->table(QStringLiteral("CustomColors"));
        for (int i = 0; i < custom.recordCount(); ++i) {
            const TBLRecord rec = custom.record(i);
            QColorDialog::setCustomColor(rec.asInteger(QStringLiteral("Index")),
                                         QColor(rec.asInteger(QStringLiteral("R")), rec.asInteger(QStringLiteral("G")),
                                                rec.asInteger(QStringLiteral("B")), 255));
        }
        const QColor colour = STKTCPrompt::instance()->color(Qt::white, nullptr, QString());
        if (!colour.isValid())
            return;
        // The dialog's custom colours go back with the fill in one undo step.
        STKTCBatchScope batch(d->log());
        custom.clear();
        for (int i = 0; i < QColorDialog::customCount(); ++i) {
            const QColor c = QColorDialog::customColor(i);
            const TBLRecord rec = custom.newRecord();
            rec.setAsInteger(QStringLiteral("Index"), i);
            rec.setAsInteger(QStringLiteral("R"), c.red());
            rec.setAsInteger(QStringLiteral("G"), c.green());
            rec.setAsInteger(QStringLiteral("B"), c.blue());
            custom.append(rec);
        }
        QList<QPair<TBLRecord, int>> cells;
        for (const QModelIndex& index : d->grid->selectionModel()->selectedIndexes()) {
            const TBLRecord rec = d->recordOf(d->grid->dataIndex(index));
            if (rec.fieldCount() > 0)
                cells << qMakePair(rec, index.column());
        }
        d->rows->colorStore()->storeColor(colour, cells);
        d->repaint();
    });
}

// The "collapse" records of the element at grid row index; false when the row has no record.
static bool collapseRecords(STKTCInputTableWidgetPrivate* d, int index, int& elementId, TBLView& view)
{
    TBLCustomRowNode* node = d->grid->recordAt(index);
    if (!node)
        return false;
    elementId = node->record().asInteger(QStringLiteral("ElementID"));
    view = d->table(QStringLiteral("collapse")).createView(QStringLiteral("ElementID == %1").arg(elementId));
    return true;
}

void STKTCInputTableWidget::treeCollapsed(int index)
{
    int elementId = 0;
    TBLView view;
    if (!collapseRecords(d, index, elementId, view))
        return;
    const TBLTable collapse = d->table(QStringLiteral("collapse"));
    if (view.recordCount() > 0) {
        view.record(0).setAsInteger(QStringLiteral("collapse"), index);
        return;
    }
    const TBLRecord rec = collapse.newRecord();
    rec.setAsInteger(QStringLiteral("collapse"), index);
    rec.setAsInteger(QStringLiteral("ElementID"), elementId);
    collapse.append(rec);
}

void STKTCInputTableWidget::treeexpanded(int index)
{
    int elementId = 0;
    TBLView view;
    if (collapseRecords(d, index, elementId, view) && view.recordCount() > 0)
        d->table(QStringLiteral("collapse")).deleteRecord(view.record(0));
}

void STKTCInputTableWidget::restoreCollapseState()
{
    const TBLTable collapse = d->table(QStringLiteral("collapse"));
    for (int i = 0; !collapse.isNull() && i < collapse.recordCount(); ++i)
        d->grid->collapse(collapse.record(i).asInteger(QStringLiteral("collapse")), false);
    d->assignShownViews();
}

void STKTCInputTableWidget::onCommitPlan(QModelIndex index, QVariant data, bool& commit)
{
    d->unchangedEdit = false;
    const TBLRecord rec = d->recordOf(index);
    if (rec.fieldCount() == 0)
        return;
    // The same text again writes nothing and is no undo step. An empty text over
    // a shown value (a weight from the defaults) is still a change.
    const QString typed = data.toString().simplified();
    if (typed == index.data(Qt::EditRole).toString().simplified()
        && (!typed.isEmpty() || index.data(Qt::DisplayRole).toString().isEmpty())) {
        // The Delete key's clearing closes no editor that would take the mark back.
        d->unchangedEdit = data.isValid();
        return;
    }
    EditedRecordScope scope(d->rows.get(), rec);
    commit = isElementRow(rec) ? d->rows->commitElementCell(rec, index.column(), data.toString())
                               : d->rows->commitDetailCell(rec, index.column(), data.toString());
    // The cell's write and all that its closing recomputes are one undo step.
    if (!commit)
        return;
    d->beginEditBatch();
    // The Delete key clears with an invalid value and closes no editor: the
    // clearing is written here and closed as an emptied editor is.
    if (!data.isValid()) {
        commit = false;
        // The index is the data model's, which the grid's display model shows.
        const_cast<QAbstractItemModel*>(index.model())->setData(index, QVariant(), Qt::EditRole);
        bool close = true;
        closeEditor(index, QVariant(QString()), close);
    }
}

void STKTCInputTableWidget::closeEditor(QModelIndex index, QVariant data, bool& close)
{
    Q_UNUSED(close);
    std::unique_ptr<STKTCBatchScope> batch = std::move(d->editBatch);
    if (std::exchange(d->unchangedEdit, false))
        return;
    const TBLRecord rec = d->recordOf(index);
    if (rec.fieldCount() == 0)
        return;
    const int column = index.column();
    const int resets = d->resets;
    const int scrolledTo = d->grid->verticalScrollBar()->value();
    if (isElementRow(rec)) {
        bool done;
        {
            EditedRecordScope scope(d->rows.get(), rec);
            done = d->rows->closeElementCell(rec, column, data.toString());
        }
        if (done)
            emit reloadTreeNames();
    } else {
        // The grid's own selection decides where the next row goes.
        EditedRecordScope scope(d->rows.get(), rec);
        d->rows->closeDetailCell(rec, column, data.toString());
    }
    // The end of the undo step may rebuild the rows too.
    batch.reset();
    d->keepEditedCell(rec, column, resets, scrolledTo);
}

void STKTCInputTableWidget::onDoubleClickedTable(QModelIndex)
{
    updateRowKindFlag();
}

void STKTCInputTableWidget::onClickedTable(QModelIndex)
{
    updateRowKindFlag();
    syncElementTreeIndex();
}

void STKTCInputTableWidget::showMenu(QPoint)
{
    d->menu->popup(QCursor::pos());
}

void STKTCInputTableWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() != Qt::ControlModifier)
        return;
    switch (event->key()) {
    case Qt::Key_R:
        addRow(1);
        break;
    case Qt::Key_B:
        addComponent();
        break;
    case Qt::Key_D:
        deleteRows();
        break;
    case Qt::Key_C:
        if (d->copyAction->isEnabled())
            clickCopy();
        break;
    case Qt::Key_X:
        if (d->cutAction->isEnabled())
            clickCut();
        break;
    case Qt::Key_V:
        if (d->pasteAction->isEnabled())
            clickPaste();
        break;
    default:
        break;
    }
}

// A failure inside a command is the user's message; the command's batch has closed.
void STKTCInputTableWidget::addComponent() { runGuarded(this, [this] { d->commands->addComponent(); }); }
void STKTCInputTableWidget::deleteRows() { runGuarded(this, [this] { d->commands->deleteRows(); }); }
void STKTCInputTableWidget::autoNumber() { runGuarded(this, [this] { d->commands->autoNumber(); }); }
void STKTCInputTableWidget::exportToExcel() { runGuarded(this, [this] { d->commands->exportToExcel(); }); }
void STKTCInputTableWidget::moveUp() { runGuarded(this, [this] { d->moveSelection(true); }); }
void STKTCInputTableWidget::moveDown() { runGuarded(this, [this] { d->moveSelection(false); }); }

void STKTCInputTableWidgetPrivate::selectAlone(const TBLRecord& record) const
{
    // The row it was added beside stays selected otherwise, and the next add is
    // refused for a selection of two rows.
    const QModelIndex index =
        grid->indexOfRecord(record, qMax<int>(InputColumn::ElementName, grid->currentIndex().column()));
    if (index.isValid() && grid->selectionModel())
        grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void STKTCInputTableWidgetPrivate::keepCursor(const TBLRecord& record, int column, const QItemSelection& selected) const
{
    QItemSelectionModel* selection = grid->selectionModel();
    const QModelIndex index = grid->indexOfRecord(record, qMax<int>(InputColumn::ElementName, column));
    if (!selection || !index.isValid())
        return;
    // The ranges follow the rows the insert moved; a rebuilt grid has lost them.
    bool kept = !selected.isEmpty();
    for (const QItemSelectionRange& range : selected)
        kept = kept && range.isValid();
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    selection->select(kept ? selected : QItemSelection(index, index), QItemSelectionModel::ClearAndSelect);
}

void STKTCInputTableWidgetPrivate::showRow(const TBLRecord& record, Selected selected) const
{
    const QModelIndex index =
        grid->indexOfRecord(record, qMax<int>(InputColumn::ElementName, grid->currentIndex().column()));
    if (!index.isValid())
        return;
    // One change of the selection: the move buttons look at it once.
    if (QItemSelectionModel* selection = grid->selectionModel()) {
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        selection->select(index, selected == Selected::Row
                                     ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                     : QItemSelectionModel::SelectionFlags(QItemSelectionModel::ClearAndSelect));
    }
    // Centred on its row; the columns move only as far as the cell needs, so the
    // names stay in view after an undo in a column at the right. A centring of the
    // columns taken back would still repaint the scroll bar of an unmoved view.
    grid->scrollToRow(index, TabrixAbstractItemView::PositionAtCenter);
    grid->scrollTo(index, TabrixAbstractItemView::EnsureVisible);
}

// An undo or redo that only wrote fields leaves the rows where they are (the
// grid follows the writes); one that brought or took records gathers the
// shown rows again. Either way the view goes to the first row it changed.
void STKTCInputTableWidgetPrivate::afterUndo(const STKTCChangedRows::Changes& changed)
{
    if (changed.structural)
        showNewElements();
    rows->updateElementSums();
    TBLRecord row = changed.firstDetail;
    const TBLTable details = table(QStringLiteral("Detail"));
    if ((row.isNull() || row.isDeleted()) && changed.removedAt >= 0 && details.recordCount() > 0)
        row = details.record(qMin(changed.removedAt, details.recordCount() - 1));
    if (!row.isNull() && !row.isDeleted())
        showRow(row, Selected::Cell);
    // Written fields repaint their own cells, reported by the grid; what else
    // changed may show in any of them.
    if (changed.structural || changed.tooMany || changed.colours)
        repaint();
    // The cells of the changed rows may have new colours and totals to show.
    if (mainForm)
        mainForm->notifyStateListeners(StateElementsEdited, 0, 0);
}

// Details: the selected cells follow their rows. Elements: the element list is
// rebuilt and follows the current row.
void STKTCInputTableWidgetPrivate::moveSelection(bool up)
{
    QItemSelectionModel* selection = grid->selectionModel();
    const QModelIndexList kept = selection ? selection->selectedIndexes() : QModelIndexList();
    const QModelIndex current = grid->currentIndex();
    const int kind = commands->getSelectionType();
    auto idOf = [this](const QModelIndex& index) {
        TBLCustomRowNode* node = index.isValid() ? grid->recordAt(index.row()) : nullptr;
        return node && !node->record().isNull() ? node->record().id() : -1;
    };
    QList<int> ids;
    for (const QModelIndex& index : kept)
        ids << idOf(index);
    const int currentId = idOf(current);
    const QMap<int, int> offsets = up ? commands->moveUp() : commands->moveDown();
    if (offsets.isEmpty())
        return;
    if (kind == 2) {
        emit q->reloadTreeNames();
        q->syncElementTreeIndex();
        q->setMoveButtonState();
        return;
    }
    const QString direction = up ? QStringLiteral("UP") : QStringLiteral("DOWN");
    if (current.isValid() && offsets.contains(currentId)) {
        const int step = up ? -offsets.value(currentId) : offsets.value(currentId);
        const QModelIndex moved = current.sibling(current.row() + step, current.column());
        if (moved.isValid())
            grid->setCurrentIndex(moved);
    }
    selection->clearSelection();
    // A cell whose row stayed is selected where it is.
    for (int i = 0; i < kept.size(); ++i)
        selectMovedCell(kept.at(i), direction, offsets.value(ids.at(i), 0));
    repaint();
}

void STKTCInputTableWidgetPrivate::selectMovedCell(const QModelIndex& index, const QString& direction,
                                                   int offset) const
{
    const QString way = direction.toUpper();
    const int step = way == QLatin1String("UP") ? -offset : way == QLatin1String("DOWN") ? offset : 0;
    const QModelIndex moved = index.sibling(index.row() + step, index.column());
    if (moved.isValid())
        grid->selectionModel()->select(moved, QItemSelectionModel::Toggle);
}
int STKTCInputTableWidget::getSelectionType() { return d->commands->getSelectionType(); }

void STKTCInputTableWidget::setMoveButtonState()
{
    bool up = false;
    bool down = false;
    d->commands->moveButtonState(up, down);
    emit reSetMoveButtonState(up, down);
}

void STKTCInputTableWidget::refreshTableView()
{
    emit reloadTreeNames();
    update();
    d->rows->updateElementSums();
    syncElementTreeIndex();
}

void STKTCInputTableWidget::addRowWhenLastRecordEdited() { d->rows->addRowWhenLastRecordEdited(); }
void STKTCInputTableWidget::setSteelPlate(QString strNorm) { d->rows->setSteelPlate(strNorm); }
void STKTCInputTableWidget::setPatternPlate(QString strNorm, double dWidth, double dWeight)
{
    d->rows->setPatternPlate(strNorm, dWidth, dWeight);
}
void STKTCInputTableWidget::setHotRolledSteelSection(int nSectionId) { d->rows->setHotRolledSteelSection(nSectionId); }
void STKTCInputTableWidget::setCustiomHotRolledSteelSection(int nCustomSectionId)
{
    d->rows->setCustiomHotRolledSteelSection(nCustomSectionId);
}
void STKTCInputTableWidget::setBall(QString strNorm, double dWeight, double dArea)
{
    d->rows->setBall(strNorm, dWeight, dArea);
}
void STKTCInputTableWidget::addWeldSteelPlate(QString strName, QString strNorm, int nCount, int nSectionTypeID,
                                              int isUpPlane, QStringList oNameList, int nLength1, int nLength2)
{
    d->rows->addWeldSteelPlate(strName, strNorm, nCount, nSectionTypeID, isUpPlane, oNameList, nLength1, nLength2);
}
void STKTCInputTableWidget::addWeldSteelPlate(QString strName, QString strNorm, int nCount, int nSectionTypeID,
                                              int isUpPlane, QStringList oNameList, int nLength1)
{
    addWeldSteelPlate(strName, strNorm, nCount, nSectionTypeID, isUpPlane, oNameList, nLength1, 0);
}
void STKTCInputTableWidget::addWeldSteelPlate(QString strName, QString strNorm, int nCount, int nSectionTypeID,
                                              int isUpPlane, QStringList oNameList)
{
    addWeldSteelPlate(strName, strNorm, nCount, nSectionTypeID, isUpPlane, oNameList, 0, 0);
}
void STKTCInputTableWidget::setDefaultGroupSectionType(QString& strSize) { d->rows->setDefaultGroupSectionType(strSize); }
void STKTCInputTableWidget::removeSplitSteelPlate(int nID) { d->rows->removeSplitSteelPlate(nID); }

void STKTCInputTableWidget::answerElementClicked(GElementInfo info)
{
    // Nodes of kinds 2 and 4 take no components.
    d->addComponentAction->setEnabled(info.groupId != 2 && info.groupId != 4);
}

void STKTCInputTableWidget::refreshElementTypeNames()
{
    QHash<int, QString> names;
    const TBLTable types = d->rows->sysTable(QStringLiteral("ElementTypeDict"));
    for (int i = 0; !types.isNull() && i < types.recordCount(); ++i)
        names.insert(types.record(i).asInteger(QStringLiteral("TypeID")),
                     types.record(i).asString(QStringLiteral("Description")));
    const TBLTable elements = d->table(QStringLiteral("Element"));
    for (int i = 0; !elements.isNull() && i < elements.recordCount(); ++i) {
        const TBLRecord rec = elements.record(i);
        const auto name = names.constFind(rec.asInteger(QStringLiteral("ElementType")));
        if (name != names.constEnd() && rec.asString(QStringLiteral("ElementTypeName")) != *name)
            rec.setAsString(QStringLiteral("ElementTypeName"), *name);
    }
}

void STKTCInputTableWidget::syncElementTreeIndex()
{
    if (!d->grid->hasFocus() || d->grid->selectionModel()->selectedIndexes().isEmpty())
        return;
    const QList<TBLRecord> selected = getSelectedRecords();
    if (selected.isEmpty())
        return;
    const int elementId = selected.first().asInteger(QStringLiteral("ElementID"));
    const TBLView elements = d->rows->choice().shownElements();
    for (int i = 0; !elements.isNull() && i < elements.recordCount(); ++i)
        if (elements.record(i).id() == elementId)
            return emit setTreeNamesIndex(i);
}

void STKTCInputTableWidget::setCurrentElementIndex(int nRow)
{
    const TBLView elements = d->rows->choice().shownElements();
    if (elements.isNull() || nRow < 0 || nRow >= elements.recordCount())
        return;
    // The record's own row: the grid's rows mix detail rows with the element rows.
    const QModelIndex index = d->grid->indexOfRecord(elements.record(nRow), InputColumn::ElementName);
    if (!index.isValid())
        return;
    d->grid->setCurrentIndex(index);
    d->grid->scrollTo(d->grid->currentIndex(), TabrixAbstractItemView::PositionAtCenter);
}

void STKTCInputTableWidget::setTableEnterMoveDown(TabrixAbstractItemView::CursorAction& direction)
{
    direction = TabrixAbstractItemView::MoveDown;
}
