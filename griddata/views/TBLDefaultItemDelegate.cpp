/*
 * Answers a grid's questions about a cell from the data source behind its model: whether it can be
 * edited, which editor it gets and what that editor is filled with. The overrides that take an
 * index turn it into a row node through nodeOf() and hand node and column to the variants ending
 * in Node, which a subclass can replace without dealing with indexes. The model set by setModel()
 * is the one state they share. Edit-form cells take another path: their button opens the memo
 * dialog, whose text goes to the open editor or else to the model.
 */
#include "TBLDefaultItemDelegate.h"

#include <QDebug>
#include <QIcon>
#include <QPointer>

#include "TBLDataSource.h"
#include "TBLDataSourceModel.h"
#include "TBLExtPropDefs.h"
#include "TBLFieldSchema.h"
#include "TBLMemoDialog.h"
#include "TBLRowNode.h"
#include "TBXAbstractButtonEdit.h"
#include "TBXCustomComboBox.h"
#include "TBXException.h"

TBLDefaultItemDelegate::TBLDefaultItemDelegate(QObject* parent)
    : TabrixDefaultItemDelegate(parent)
{
}

TBLDefaultItemDelegate::~TBLDefaultItemDelegate() = default;

TBLCustomRowNode* TBLDefaultItemDelegate::nodeOf(const QModelIndex& index) const
{
    // Null also without a model or data source, so a caller that got a node may use both
    // unchecked.
    return m_model && m_model->dataSource() ? m_model->nodeOfIndex(index) : nullptr;
}

// An explicit style wins before the field is looked at; only 0 falls through to the choice by
// field, and an unknown style gives 1. readOnly is raised here but never lowered, so the caller
// must initialise it. Style 2 gives 15 with readOnly raised, style 3 the same 15 with it
// untouched.
int TBLDefaultItemDelegate::mapEditStyle(const TBLField& field, int style, bool& readOnly)
{
    switch (style) {
    case 0:
        break;
    case 1:
        return 1;
    case 2:
        readOnly = true;
        return 15;
    case 3:
        return 15;
    case 4:
        readOnly = true;
        return 5;
    case 5:
        return 5;
    case 6:
        return 8;
    case 7:
        return 16;
    case 8:
        return 7;
    case 9:
        readOnly = true;
        return 17;
    case 10:
        return 14;
    case 11:
        return 17;
    default:
        return 1;
    }
    if (!field)
        return 1;
    // The order of these tests matters: a field of kind 4 gives 5 even if its data type is 9, and
    // a lookup field gives 15 before its data type counts.
    if (field.kind() == 4)
        return 5;
    const TBLFieldEvaluator info = field.evaluatorInfo();
    if (info && info.isLookupField())
        return 15;
    const int dataType = field.dataType();
    if (dataType == 9)
        return 8;
    if (field.fieldSchema().fieldType() == 3) {
        readOnly = true;
        return 15;
    }
    if (dataType == 10 || dataType == 11 || dataType == 12)
        return 5;
    if (dataType == 1)
        return 7;
    return 1;
}

bool TBLDefaultItemDelegate::canEdit(const QModelIndex& dataIndex)
{
    TBLCustomRowNode* node = nodeOf(dataIndex);
    return node && canEditNode(node, dataIndex.column());
}

bool TBLDefaultItemDelegate::canEditNode(TBLCustomRowNode* node, int column)
{
    TBLDataSource* source = m_model ? m_model->dataSource() : nullptr;
    return source && source->isCellEditable(node->parent(), node->position(), column);
}

int TBLDefaultItemDelegate::editStyle(const QModelIndex& dataIndex, bool& readOnly)
{
    TBLCustomRowNode* node = nodeOf(dataIndex);
    if (!node)
        return 0;
    // Asked while painting: an engine error must not reach the paint event.
    try {
        return editStyleOfNode(node, dataIndex.column(), readOnly);
    } catch (const TBXException& e) {
        qWarning().noquote() << QStringLiteral("Edit style failed: %1").arg(e.message());
        return 0;
    }
}

// The mapped kind 1 does not leave this method: a field matching none of the special cases under
// style 0 gives 1 from mapEditStyle() and 2 here, the same as rows of node kind 1 or 2, which are
// not looked up at all.
int TBLDefaultItemDelegate::editStyleOfNode(TBLCustomRowNode* node, int column, bool& readOnly)
{
    if (node->kind() == 1 || node->kind() == 2)
        return 2;
    TBLDataSource* source = m_model->dataSource();
    const int style = source->cellEditStyle(node->parent(), node->position(), column);
    const int kind = mapEditStyle(source->cellField(node, column), style, readOnly);
    if (kind == 1)
        return 2;
    // Only kind 7 has its readOnly follow the cell's editability; the others keep what
    // mapEditStyle() left.
    if (kind == 7 && !canEditNode(node, column))
        readOnly = true;
    return kind;
}

void TBLDefaultItemDelegate::initButtonEdit(QWidget* editor, const QModelIndex& dataIndex)
{
    TBLCustomRowNode* node = nodeOf(dataIndex);
    auto* button = qobject_cast<TBXAbstractButtonEdit*>(editor);
    if (!node || !button || !m_model->dataSource()->isEditFormCell(node, dataIndex.column()))
        return;
    button->setEditable(false);
    // A repeated call for the same button must not connect twice, or one click would open the
    // dialog twice.
    connect(button, qOverload<QModelIndex>(&TBXAbstractButtonEdit::ellipsisButtonClicked), this,
            &TBLDefaultItemDelegate::doEllipsisButtonClicked, Qt::UniqueConnection);
}

void TBLDefaultItemDelegate::initComboBox(QWidget* editor, const QModelIndex& dataIndex)
{
    if (TBLCustomRowNode* node = nodeOf(dataIndex))
        initComboBoxOfNode(editor, node, dataIndex.column());
}

void TBLDefaultItemDelegate::initWindowComboBox(QWidget* editor, const QModelIndex& dataIndex)
{
    if (TBLCustomRowNode* node = nodeOf(dataIndex))
        initWindowComboBoxOfNode(editor, node, dataIndex.column());
}

void TBLDefaultItemDelegate::initComboBoxOfNode(QWidget* editor, TBLCustomRowNode* node, int column)
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo || node->kind() == 1 || node->kind() == 2)
        return;
    // Emptied before the field is looked up, so a reused combo box does not keep another cell's
    // entries when this cell has no field.
    combo->clear();
    const TBLField field = m_model->dataSource()->cellField(node, column);
    if (!field)
        return;
    const TBLExtPropDefs values = field.valueList();
    // The code is the text shown, the value goes along as item data.
    for (int i = 0; values && i < values.count(); ++i) {
        const TBLExtPropDef entry = values.item(i);
        combo->addItem(QIcon(), entry.code(), QVariant(entry.value()));
    }
    const TBLFieldEvaluator info = field.evaluatorInfo();
    if (info && info.blocksClear()) {
        if (auto* custom = qobject_cast<TBXCustomComboBox*>(combo))
            custom->setClearable(false);
    }
}

void TBLDefaultItemDelegate::initWindowComboBoxOfNode(QWidget*, TBLCustomRowNode*, int)
{
}

// Without a bar lastIndexOf() gives -1 and the whole title is used. "Order|Ship to :" becomes
// "Ship to :", then "Shipto:", then "Shipto"; the blanks go first so that the colon is at the end,
// and one colon at most is cut.
QString TBLDefaultItemDelegate::memoCaption(const QString& title)
{
    QString caption = title.mid(title.lastIndexOf(QLatin1Char('|')) + 1).trimmed();
    caption.remove(QLatin1Char(' '));
    if (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QChar(0xFF1A)))
        caption.chop(1);
    return caption;
}

void TBLDefaultItemDelegate::doEllipsisButtonClicked(const QModelIndex& index)
{
    if (!m_model || !m_model->dataSource())
        return;
    // The editor that was open at the click; the dialog may outlive it.
    QPointer<TBXAbstractButtonEdit> editor = qobject_cast<TBXAbstractButtonEdit*>(sender());
    // sender() is null when the slot is called directly rather than by a signal.
    if (!editor)
        editor = qobject_cast<TBXAbstractButtonEdit*>(currentEditor());
    // Follows its row if rows move while the dialog is open, and turns invalid if the row is
    // removed.
    const QPersistentModelIndex cell(index);
    QString text = m_model->data(index, Qt::EditRole).toString();
    const QString caption =
        memoCaption(m_model->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString());
    if (!editMemo(caption, text, false))
        return;
    // An editor that is still there gets the text and the model is not written here.
    if (editor) {
        editor->setText(text);
        return;
    }
    if (!cell.isValid())
        return;
    // Qt does not support exceptions leaving a slot called by a signal, so an engine error ends
    // here.
    try {
        m_model->setData(cell, text, Qt::EditRole);
    } catch (const TBXException& e) {
        qWarning().noquote() << QStringLiteral("The text was not stored: %1").arg(e.message());
    }
}
