/*
 * Chooses and fills the cell editors of the input grid and runs the two dialogs opened from it.
 * The row under edit, found through recordOf, decides the editor style, the choices in a box and
 * whether a formula is shown in place of its value. The dialog slots work on the selected rows
 * instead: they put the dialog, the follow-up writes and the recalculation into one undo batch,
 * and pin the selection while a recalculation depends on it.
 */
#include "STKTCInputTableDelegate.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPointer>

#include "STKTCBatchScope.h"
#include "STKTCCommandLog.h"
#include "STKTInputColumns.h"
#include "STKTCInputSectionTarget.h"
#include "STKTCInputTableRows.h"
#include "STKTCInputTableWidget.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "STKTCPropertyListDlg.h"
#include "STKTCSectionPolyDlg.h"
#include "STKTCStateListener.h"
#include "STKTCTableDataManager.h"
#include "TBLDataSourceModel.h"
#include "TBLField.h"
#include "TBLRowNode.h"
#include "TBLTableView.h"
#include "TBLView.h"

namespace {

bool isElementRow(const TBLRecord& rec)
{
    return rec.fieldCount() > 0 && rec.field(0).fieldName() == QLatin1String("ElementID");
}

// The treatment fields of the property list; a paint keeps its choice in a
// boolean beside it as well.
const QStringList& treatmentFields()
{
    // The order matters: clickPropertyListDlg compares texts by position, with these six at 0 to 5
    // and the two per-metre fields after them at 6 and 7.
    static const QStringList fields = {QStringLiteral("CleanRustLevel"), QStringLiteral("BottomPaint"),
                                       QStringLiteral("MidPaint"),       QStringLiteral("TopPaint"),
                                       QStringLiteral("FireproofTime"),  QStringLiteral("FireproofPaint")};
    return fields;
}

bool isPaintField(const QString& field)
{
    // FireproofPaint ends in "Paint" too, but has no boolean beside it. For BottomPaint the
    // boolean is named BBottomPaint.
    return field.endsWith(QLatin1String("Paint")) && field != QLatin1String("FireproofPaint");
}

// The texts of the fields the record has; empty for those it lacks.
QList<QString> fieldTexts(const TBLRecord& rec, const QStringList& fields)
{
    QList<QString> texts;
    for (const QString& field : fields) {
        bool has = false;
        // Element and detail rows have different fields, so presence is tested before a value is
        // read.
        for (int i = 0; i < rec.fieldCount() && !has; ++i)
            has = rec.field(i).fieldName() == field;
        // The "|B" suffix makes a change of the boolean alone visible to a text comparison: "Grey"
        // becomes "Grey|B".
        texts << (has ? rec.asString(field) + (isPaintField(field) && rec.asBoolean(QLatin1Char('B') + field)
                                                   ? QStringLiteral("|B")
                                                   : QString())
                      : QString());
    }
    return texts;
}

void writeTreatment(const TBLRecord& from, const TBLRecord& to, const QStringList& fields)
{
    for (const QString& field : fields) {
        to.setAsString(field, from.asString(field));
        if (isPaintField(field))
            to.setAsBoolean(QLatin1Char('B') + field, from.asBoolean(QLatin1Char('B') + field));
    }
}

// The fields copied from one row to another; an element row passes them on to
// every detail of its element, as the dialog does for the element it opened on.
void copyTreatment(const TBLRecord& from, const TBLRecord& to, const QStringList& fields, const TBLTable& details)
{
    // Element and detail IDs come from separate tables and may coincide, so a row counts as the
    // source itself only if ID and kind both match.
    if (fields.isEmpty() || to.isNull() || (to.id() == from.id() && isElementRow(to) == isElementRow(from)))
        return;
    writeTreatment(from, to, fields);
    if (!isElementRow(to) || details.isNull())
        return;
    // For an element row, id() serves as the ElementID its details refer to.
    const TBLView view = details.createView(QStringLiteral("ElementID == %1").arg(to.id()));
    for (int i = 0; i < view.recordCount(); ++i)
        writeTreatment(from, view.record(i), fields);
}

// Maps a column to the name its choices are filed under in ProInfoSel. Null means the column has
// no such list, and initComboBox goes on to its next case.
const char* choiceName(int column)
{
    switch (column) {
    case InputColumn::FireproofTime: return "FireproofTime";
    case InputColumn::FireproofPaint: return "FireproofPaint";
    case InputColumn::CleanRustLevel: return "CleanRustLevel";
    case InputColumn::BottomPaint: return "BottomPaint";
    case InputColumn::MidPaint: return "MidPaint";
    case InputColumn::TopPaint: return "TopPaint";
    default: return nullptr;
    }
}

void pickOnly(QComboBox* combo)
{
    // The read-only line also serves as a mark: setEditorData drops the text selection for such a
    // box.
    if (combo->lineEdit())
        combo->lineEdit()->setReadOnly(true);
    combo->setFocusPolicy(Qt::NoFocus);
}

void addValues(QComboBox* combo, const TBLView& view, const QString& field)
{
    for (int i = 0; i < view.recordCount(); ++i)
        combo->addItem(view.record(i).asString(field));
}

}

TabrixTableViewDelegate::TabrixTableViewDelegate(STKTCMainFormIntf* mainForm, STKTCInputTableWidget* inputTable,
                                                 QObject* parent)
    : TBLDefaultItemDelegate(parent), m_mainForm(mainForm), m_inputTable(inputTable)
{
}

// Takes the record of the index's own node and falls back to the first selected row if the node
// has none. With no selection either, the result is an empty record, which callers detect by its
// field count.
TBLRecord TabrixTableViewDelegate::recordOf(const QModelIndex& dataIndex) const
{
    TBLCustomRowNode* node = model() ? model()->nodeOfIndex(dataIndex) : nullptr;
    if (node && node->record().fieldCount() > 0)
        return node->record();
    const QList<TBLRecord> selected = m_inputTable->getSelectedRecords();
    return selected.isEmpty() ? TBLRecord() : selected.first();
}

// The same column can differ by row kind: Size gives 5 on a detail row and 0 on an element row.
// readOnly is left as the caller set it.
int TabrixTableViewDelegate::columnStyle(int column, bool elementRow, bool& readOnly)
{
    using namespace InputColumn;
    switch (column) {
    case ElementName: return elementRow ? 3 : 0;
    case DetailType: return elementRow ? 0 : 15;
    case DetailName: case Code: return elementRow ? 0 : 3;
    case Material: return 15;
    case Size: return elementRow ? 0 : 5;
    case Length: case Weight: case Area: return elementRow ? 0 : 3;
    case Count: case Remark: return 3;
    case FireproofTime: case FireproofPaint: case CleanRustLevel: case BottomPaint: case MidPaint: case TopPaint:
        return 15;
    case Bill: return elementRow ? 15 : 0;
    default: Q_UNUSED(readOnly); return 0;
    }
}

int TabrixTableViewDelegate::editStyle(const QModelIndex& dataIndex, bool& readOnly)
{
    // The edited row decides, so a keyboard move onto a row of the other kind
    // gets that row's editors.
    return columnStyle(dataIndex.column(), isElementRow(recordOf(dataIndex)), readOnly);
}

void TabrixTableViewDelegate::initButtonEdit(QWidget* editor, const QModelIndex& dataIndex)
{
    editor->setContextMenuPolicy(Qt::NoContextMenu);
    // Child widgets have a context menu policy of their own, so setting it on the editor alone
    // would leave their menus in place.
    for (QWidget* child : editor->findChildren<QWidget*>())
        child->setContextMenuPolicy(Qt::NoContextMenu);
    // The unique connection keeps a repeated set-up of the same editor from opening the dialog
    // twice on one click.
    if (dataIndex.column() == InputColumn::Size)
        connect(editor, SIGNAL(ellipsisButtonClicked()), this, SLOT(clickSectionPolyDlg()), Qt::UniqueConnection);
}

// Fills the box from the project or system tables according to column and row kind. Paints,
// treatments and detail types can only be picked; material and bill type stay open to typing.
void TabrixTableViewDelegate::initComboBox(QWidget* editor, const QModelIndex& dataIndex)
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    const TBLRecord rec = recordOf(dataIndex);
    STKTCInputTableRows* rows = m_inputTable->rows();
    if (!combo || rec.fieldCount() == 0)
        return;
    const int column = dataIndex.column();
    if (column == InputColumn::Material) {
        // The material list depends on the detail's type: the type described by dictionary row 24
        // gets the choices under parent 19, other types and element rows those under 14.
        const QString type = isElementRow(rec) ? QString() : rec.asString(QStringLiteral("DetailTypeName"));
        const TBLRecord plate = rows->projectTable(QStringLiteral("DetailComponentDict")).recordByID(24);
        const QString key = plate.fieldCount() > 0 && type == plate.asString(QStringLiteral("Description"))
                                ? QStringLiteral("19")
                                : QStringLiteral("14");
        addValues(combo, rows->projectTable(QStringLiteral("ProInfoSel")).createView(QStringLiteral("Parent == '%1'").arg(key)),
                  QStringLiteral("Value"));
    } else if (column == InputColumn::Bill) {
        addValues(combo, rows->sysTable(QStringLiteral("BillType")).createView(QString()), QStringLiteral("Description"));
    } else if (const char* name = choiceName(column)) {
        addValues(combo,
                  rows->projectTable(QStringLiteral("ProInfoSel"))
                      .createView(QStringLiteral("Name = '%1'").arg(QLatin1String(name))),
                  QStringLiteral("Value"));
        pickOnly(combo);
    } else if (column == InputColumn::DetailType && !isElementRow(rec)) {
        pickOnly(combo);
        const TBLRecord element =
            rows->projectTable(QStringLiteral("Element")).recordByID(rec.asInteger(QStringLiteral("ElementID")));
        // -1 stands for an element that cannot be found.
        const int type = element.fieldCount() > 0 ? element.asInteger(QStringLiteral("ElementType")) : -1;
        addValues(combo,
                  rows->projectTable(QStringLiteral("DetailComponentDict"))
                      .createView(QStringLiteral("ElementTypeID = %1").arg(type)),
                  QStringLiteral("Description"));
    }
}

// Length, count, weight and area of a detail row open with their stored formula when there is one
// and the table's flag asks for it. Other cells, and rows without a formula, get the base class's
// text.
void TabrixTableViewDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    editor->setContextMenuPolicy(Qt::NoContextMenu);
    const QModelIndex data = dataIndex(index);
    const int column = data.column();
    const TBLRecord rec = recordOf(data);
    static const QHash<int, QString> formulas = {{InputColumn::Length, QStringLiteral("LengthFormula")},
                                                  {InputColumn::Count, QStringLiteral("CountFormula")},
                                                  {InputColumn::Weight, QStringLiteral("WeightFormula")},
                                                  {InputColumn::Area, QStringLiteral("AreaFormula")}};
    // The editor may be a line edit itself or a composite with one inside, such as an editable
    // combo box.
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line)
        line = editor->findChild<QLineEdit*>();
    if (!formulas.contains(column) || rec.fieldCount() == 0 || isElementRow(rec) || !line) {
        TBLDefaultItemDelegate::setEditorData(editor, index);
        // A choice-only box shows its value as a list does, not as text to type over.
        if (line && line->isReadOnly())
            line->deselect();
        return;
    }
    const QString formula = rec.asString(formulas.value(column));
    if (m_inputTable->isShowFormulaOnEdit() && !formula.isEmpty()) {
        line->setText(formula);
        line->selectAll();
        return;
    }
    // Turning formulas off lasts for one edit: this one shows the value, and the flag is set again
    // for the next.
    m_inputTable->setShowFormulaOnEdit(true);
    TBLDefaultItemDelegate::setEditorData(editor, index);
    line->selectAll();
}

// Opens the section dialog for the first selected row and lets it write through a target bound to
// the table's rows. Afterwards the focus returns to the open editor if nothing was applied, or to
// the row's cell in the grid if something was.
void TabrixTableViewDelegate::clickSectionPolyDlg()
{
    STKTCTableDataManager* calc = m_inputTable->getDetailCalculator();
    if (calc->isPanelElement()) {
        STKTCPrompt::instance()->information(nullptr, QStringLiteral("提示"),
                                             QStringLiteral("面板零件的规格不能在截面库选择！"));
        return;
    }
    if (!calc->allowsSectionDialog())
        return;
    const QList<TBLRecord> selected = m_inputTable->getSelectedRecords();
    if (selected.isEmpty())
        return;
    const TBLRecord rec = selected.first();
    QString size = rec.asString(QStringLiteral("Size"));
    const int kind = calc->getSizeKind(size);
    // sender() is valid only while the slot handles the signal, so it is read before the dialog
    // runs its event loop. The guarded pointer turns null if the editor is destroyed in the
    // meantime.
    const QPointer<QWidget> editor = qobject_cast<QWidget*>(sender());
    TBLTableView* grid = m_inputTable->grid();
    // Read before the dialog, because its writes can move the grid's current cell.
    const int column = grid->currentIndex().column();
    bool applied = false;
    {
        // What the dialog writes (a section applied, a user section saved with
        // the rows it reaches) and the row weighed after it are one undo step.
        STKTCProject* project = m_mainForm ? m_mainForm->getProject() : nullptr;
        const STKTCBatchScope batch(project ? STKTCCommandLog::instance(project->getProjectModel(), false) : nullptr);
        // Declared after the batch, so it is destroyed first: the selection is given back while
        // the undo step is still open.
        const STKTCSectionDialogRows held(m_inputTable->rows());
        {
            // The inner block ends dialog and target before the recalculation, while the selection
            // hold still covers it; recalcDetail therefore works on the rows selected when the
            // dialog opened.
            STKTCInputSectionTarget target(m_inputTable->rows());
            STKTCSectionPolyDlg dialog(m_mainForm, m_inputTable, kind, size,
                                       rec.asFloat(QStringLiteral("AreaOfPerMeter")), &target);
            STKTCPrompt::instance()->execDialog(&dialog);
            applied = dialog.isApplied();
        }
        m_inputTable->rows()->recalcDetail();
    }
    // Nothing was applied, so the editor's text is still good and typing can go on in it.
    if (!applied && editor && editor->isVisible()) {
        editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The dialog wrote the size: the editor's text is stale and closes unheard,
    // and the keys that follow go on from the row's size cell, as after a
    // typed size.
    if (editor)
        emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    // The row may have been deleted while the dialog was open; an invalid index then leaves the
    // current cell alone.
    const QModelIndex cell = rec.isDeleted() ? QModelIndex() : grid->indexOfRecord(rec, column);
    if (cell.isValid() && grid->selectionModel())
        grid->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    grid->setFocus(Qt::OtherFocusReason);
}

// Opens the property dialog for the first selected row, finds what changed by comparing the row's
// texts before and after, and passes changed treatments on to the other selected rows. A changed
// per-metre value recalculates the first row alone.
void TabrixTableViewDelegate::clickPropertyListDlg()
{
    const QList<TBLRecord> selected = m_inputTable->getSelectedRecords();
    if (selected.isEmpty())
        return;
    const TBLRecord rec = selected.first();
    QString name;
    int id = 0, detail = 0, withoutPerMetre = 0;
    if (m_inputTable->isEdoRow(name)) {
        id = rec.asInteger(QStringLiteral("ElementID"));
    } else {
        id = rec.asInteger(QStringLiteral("DetailID"));
        detail = 1;
        QString size = rec.asString(QStringLiteral("Size"));
        const int kind = m_inputTable->getDetailCalculator()->getSizeKind(size);
        // Size kinds 1 and 3 leave this at 0, and only then can the recalculation further down
        // run.
        withoutPerMetre = kind != 1 && kind != 3 ? 1 : 0;
    }
    const QStringList perMetre = {QStringLiteral("WeightPerM"), QStringLiteral("AreaOfPerMeter")};
    // Taken before the dialog opens, since it writes to this same record and the old texts could
    // not be read afterwards.
    const QList<QString> before = fieldTexts(rec, treatmentFields() + perMetre);
    STKTCProject* project = m_mainForm ? m_mainForm->getProject() : nullptr;
    // The dialog's writes, the other rows' and the recalculation are one undo step.
    const STKTCBatchScope batch(project ? STKTCCommandLog::instance(project->getProjectModel(), false) : nullptr);
    int result;
    {
        STKTCPropertyListDlg dialog(m_mainForm, id, detail, withoutPerMetre, nullptr);
        result = STKTCPrompt::instance()->execDialog(&dialog);
    }
    // A cancelled dialog spreads nothing to other rows; the batch closes as the function returns.
    if (result != QDialog::Accepted)
        return;
    const QList<QString> after = fieldTexts(rec, treatmentFields() + perMetre);
    // What the user changed goes to every selected row, as to every row of an
    // element; what he left alone stays as each row has it.
    QStringList changed;
    for (int i = 0; i < treatmentFields().size(); ++i)
        if (before.at(i) != after.at(i))
            changed << treatmentFields().at(i);
    // Without a project the table is null, and copyTreatment then writes the row itself and no
    // details.
    const TBLTable details =
        project ? project->getProjectModel().findTable(QStringLiteral("Detail"), QStringLiteral("DB")) : TBLTable();
    // The first row is left out because the dialog has already written it.
    for (const TBLRecord& other : selected.mid(1))
        copyTreatment(rec, other, changed, details);
    // Only per-metre values reach a weight or an area: a row whose own changed is
    // recalculated by the per-metre rule, the only one that reads them; every
    // other row keeps its figures.
    const int n = treatmentFields().size();
    // Position 6 holds WeightPerM and position 7 AreaOfPerMeter, right after the six treatment
    // fields.
    const bool weightBasis = before.at(n) != after.at(n);
    const bool areaBasis = before.at(n + 1) != after.at(n + 1);
    if (detail == 1 && withoutPerMetre == 0 && (weightBasis || areaBasis)) {
        STKTCInputTableRows* rows = m_inputTable->rows();
        const QList<TBLRecord> held = rows->heldSelection();
        // recalcDetail works on the held selection, so holding this one row keeps the other
        // selected rows out of it. The former hold is put back afterwards.
        rows->holdSelection({rec});
        // Only the formula whose per-metre value changed is cleared; the other one stays stored.
        if (weightBasis)
            rec.clearValue(QStringLiteral("WeightFormula"), 1);
        if (areaBasis)
            rec.clearValue(QStringLiteral("AreaFormula"), 1);
        // The kind has to be set before recalcDetail, which would otherwise go by whatever kind
        // was left there earlier.
        rows->sizeKind = 2;
        rows->recalcDetail();
        rows->holdSelection(held);
    }
    // Accepting the dialog without a change sends no refresh.
    if (m_mainForm && (!changed.isEmpty() || weightBasis || areaBasis))
        m_mainForm->notifyStateListeners(StateElementTypeSelected, QVariant(m_inputTable->rows()->currentFloorId()),
                                         QVariant(m_inputTable->rows()->currentElementType()));
}
