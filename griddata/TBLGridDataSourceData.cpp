// What cells show, what editors start with, and how edits reach the engine.

#include "TBLGridDataSource.h"
#include "TBLGridDataSource_p.h"

#include <cmath>

#include "GNumberFormatter.h"
#include "TBLGridRule.h"
#include "TBLRowNode.h"
#include "TBLGridSetting.h"
#include "TBLTableSettings.h"
#include "TBXCellFormat.h"
#include "TBXCustomGridRules.h"
#include "TBXException.h"
#include "TBXStrUtils.h"
#include "tblengine/TBLCodes.h"
#include "tblengine/TBLExceptions.h"

namespace {

bool isLookup(const TBLField& field)
{
    if (!field)
        return false;
    const TBLFieldEvaluator info = field.evaluatorInfo();
    return !info.isNull() && info.isLookupField();
}

bool isNumber(const QVariant& value)
{
    const int type = value.userType();
    return type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong;
}

// A number shows text unless it is null (null telling QVariant::isNull's answer):
// no need to print it to find out.
bool showsNoText(const QVariant& value, bool null)
{
    return null || (!isNumber(value) && value.toString().isEmpty());
}

// Whether the value's text reads as a number, and which; a finite number
// reads back as itself without the round trip through its text. A null value
// has no text.
bool readsAsNumber(const QVariant& value, bool null, double& x)
{
    if (null)
        return false;
    if (isNumber(value)) {
        x = value.toDouble();
        if (std::isfinite(x))
            return true;
    }
    const QString text = value.toString();
    if (text.isEmpty() || !isFloatStr(text))
        return false;
    x = value.toDouble();
    return true;
}

// A data row's number format applies to a field or expression it shows.
bool formatApplies(const TBLFieldSetting* fieldSetting, const TBXCellFormat* format)
{
    return format && !format->FormatStr.isEmpty()
           && (!fieldSetting->editFieldName().isEmpty() || !fieldSetting->displayExpr().isEmpty());
}

// The display's last steps: the zero for an empty value when asked, the number
// format when it applies, and empty text for an empty number.
void finishValue(QVariant& value, const TBXCellFormat* format, bool applies, bool zeroForEmpty)
{
    bool null = value.isNull();
    if (zeroForEmpty && format && format->NullIsZero && showsNoText(value, null)) {
        value = QStringLiteral("0");
        null = false;
    }
    double number = 0;
    if (applies && readsAsNumber(value, null, number)) {
        value = formatDouble(format->FormatStr, number);
        return;
    }
    // An empty number shows empty, not as the zero its type would print.
    if (null && value.isValid())
        value = QString();
}

// The last steps of a cell that shows a named field: its number format applies
// when it has one.
void finishPlainValue(QVariant& value, const TBLFieldSetting* setting)
{
    const TBXCellFormat* format = setting->cellFormat();
    const bool applies = format && !format->FormatStr.isEmpty();
    // The usual cells, as finishValue ends them, without its questions: a
    // number that is there shows its formatted text, or itself; a text that is
    // there and takes no format shows itself.
    const int type = value.userType();
    if ((type == QMetaType::Double || type == QMetaType::Int) && !value.isNull()) {
        if (!applies)
            return;
        const double x = value.toDouble();
        if (std::isfinite(x)) {
            value = formatFloat(x, format->FormatStr);
            return;
        }
    } else if (type == QMetaType::QString && !applies && !value.toString().isEmpty()) {
        return;
    }
    finishValue(value, format, applies, true);
}

} // namespace

void TBLGridDataSource::fireDisplayHandlers(TBLGridCell& cell, QVariant& value)
{
    if (displayDataEvents.empty())
        return;
    const TBLField field = cell.fieldSetting ? fieldOfCell(cell) : TBLField();
    const TBLRecord record = recordOf(cell.node, cell.col);
    fireHandlers(displayDataEvents, [&](TBLCellValueEvent* h, bool& handled) {
        h->cellValue(cell.node, cell.col, field, record, value, handled);
    });
}

// The short path of a cell's text: a record row's cell whose setting shows one
// field by its plain name (TBXCustomFieldSetting::showsOneField()), read by
// position through the column's slot and finished by finishPlainValue(). It
// relies on the general path, fullDisplayData(), doing nothing else to such a
// cell: its steps beyond the field and the format are display handlers and the
// table's visible and edit-style rules, so a cell that has any of them is not
// served. A new step there must decline here too; a test compares both paths
// over every kind of cell the shipped and the test grid settings hold.
// Inline for its one caller's sake: a library's function that is not could be
// replaced at load time, and would never be inlined.
inline bool TBLGridDataSource::plainCellValue(TBLCustomRowNode* node, int col, QVariant& value,
                                              const TBLFieldSetting*& fieldSetting)
{
    if (!displayDataEvents.empty() || !node || typeid(*node) != typeid(TBLRowNode))
        return false;
    TBLGridDataSourcePrivate* d = d_func();
    const int index = columnIndexIn(d, col);
    const TBLTableSetting* table = tableSettingIn(d->gridSetting, node->viewNode());
    const TBLFieldSetting* setting = fieldSettingIn(table, index);
    if (!setting || !setting->displayParser() || !setting->showsOneField())
        return false;
    const TBXCustomGridRules* rules = table->rules();
    if (rules && (rules->hasRules(grtVisible) || rules->hasRules(grtEditStyle)))
        return false;
    // Only a slot that already knows this very name: the full read makes one.
    if (index >= d->fieldSlots.size())
        return false;
    TBLFieldSlot& slot = d->fieldSlots[index];
    const QString& name = setting->effectiveDisplayExpr();
    const TBLRecord& record = static_cast<const TBLRowNode*>(node)->recordRef();
    if (record.isNull() || !(slot.name().isSharedWith(name) || slot.name() == name))
        return false;
    const int at = slot.indexIn(record);
    if (at < 0)
        return false;
    if (!typedValueAt(record, at, slot.fieldSchema(), value))
        valueAt(record, at, slot.fieldSchema(), value);
    fieldSetting = setting;
    return true;
}

QVariant TBLGridDataSource::displayData(TBLCustomRowNode* node, int row, int col)
{
    // Every way out returns this one variant, so the caller's is filled in place.
    QVariant value;
    if (!d_func()->gridSetting)
        return value;
    // The base class reads a row's cell by the row itself.
    TBLCustomRowNode* child = typeid(*this) == typeid(TBLGridDataSource) ? childNode(node, row) : nullptr;
    if (child)
        value = TBLGridDataSource::nodeDisplayData(child, col);
    else
        fullDisplayData(node, row, col, value);
    return value;
}

// Flattened: the steps every cell read takes, the slot's among them, run
// inline in the one read the base class makes of every row's cell.
[[gnu::flatten]] QVariant TBLGridDataSource::nodeDisplayData(TBLCustomRowNode* rowNode, int col)
{
    QVariant value;
    // A subclass's displayData is its own.
    if (typeid(*this) != typeid(TBLGridDataSource)) {
        value = displayData(rowNode->parent(), rowNode->position(), col);
        return value;
    }
    if (!d_func()->gridSetting)
        return value;
    const TBLFieldSetting* plain = nullptr;
    if (plainCellValue(rowNode, col, value, plain))
        finishPlainValue(value, plain);
    else
        fullDisplayData(rowNode->parent(), rowNode->position(), col, value);
    return value;
}

void TBLGridDataSource::fullDisplayData(TBLCustomRowNode* node, int row, int col, QVariant& value)
{
    TBLGridCell cell;
    if (!resolveCell(cell, node, row, col, true))
        return;
    // A node's kind is fixed: asked once, and not at all of a record row.
    const bool recordRow = typeid(*cell.node) == typeid(TBLRowNode);
    const bool headerRow = !recordRow && cell.node->isHeaderRow();
    const bool totalRow = !recordRow && !headerRow && cell.node->isTotalRow();
    const bool expandRow = headerRow || totalRow;
    if (expandRow) {
        value = expandRowCellValue(cell.node, cell.index);
    } else {
        // A kind without rules matches nothing, and is not asked for.
        const TBXCustomGridRules* rules = cellRules(cell);
        if (rules && rules->hasRules(grtVisible)) {
            if (const TBLVisibleRule* rule = matchCellRule<TBLVisibleRule>(cell, grtVisible, false)) {
                value = rule->InVisibleText;
                return;
            }
        }
        value = cellValueAt(cell.node, col, cell.fieldSetting, cell.index);
        const TBLEditStyleRule* style = rules && rules->hasRules(grtEditStyle)
                                            ? matchCellRule<TBLEditStyleRule>(cell, grtEditStyle, false)
                                            : nullptr;
        if (style && style->EditStyle == 8)
            value = !(value.isNull() || value.toString().compare(QLatin1String("False"), Qt::CaseInsensitive) == 0);
    }

    // A data row's format is its field setting's, found with the cell.
    const TBXCellFormat* format = expandRow ? cellFormatOf(cell.node, cell.index)
                                  : cell.fieldSetting ? cell.fieldSetting->cellFormat() : nullptr;
    bool applies = cell.fieldSetting && format && !format->FormatStr.isEmpty();
    if (applies) {
        if (headerRow) {
            applies = false;
        } else if (totalRow) {
            const TBLExpandRowFieldSetting* total = expandRowFieldSetting(cell.node, cell.index);
            applies = total && !total->value().isEmpty();
            if (applies && format->NullIsZero && showsNoText(value, value.isNull()))
                value = QStringLiteral("0");
        } else {
            applies = formatApplies(cell.fieldSetting, format);
        }
    }
    // A data column's zero for an empty value needs no number format of its own.
    finishValue(value, format, applies, !expandRow && cell.fieldSetting);

    if (!displayDataEvents.empty())
        fireDisplayHandlers(cell, value);
}

QVariant TBLGridDataSource::editData(TBLCustomRowNode* node, int row, int col)
{
    TBLGridCell cell;
    if (!d_func()->gridSetting || !resolveCell(cell, node, row, col, true) || !cell.fieldSetting)
        return QVariant();
    const QString editName = cell.fieldSetting->editFieldName();
    QVariant value;
    if (!cell.fieldSetting->editTextIsDisplayText() && !editName.isEmpty())
        value = fieldToVariant(fieldOfCell(cell), editName);
    else
        value = displayData(node, row, col);
    if (!editDataEvents.empty()) {
        const TBLField field = fieldOfCell(cell);
        const TBLRecord record = recordOf(cell.node, col);
        fireHandlers(editDataEvents, [&](TBLCellValueEvent* h, bool& handled) {
            h->cellValue(cell.node, col, field, record, value, handled);
        });
    }
    return value;
}

bool TBLGridDataSource::setCellData(TBLCustomRowNode* parent, int row, int col, const QVariant& value)
{
    bool result = true;
    QVariant oldValue = editData(parent, row, col);
    TBLCustomRowNode* node = childNode(parent, row);
    if (!node)
        return true;
    const TBLField field = cellField(node, col);
    if (isLookup(field))
        oldValue = field.asString();
    if ((value == oldValue && value.isNull() == oldValue.isNull()) || (value.isNull() && oldValue.isNull()))
        return true;
    const int index = fieldIndexOfColumn(col);
    if (index < 0)
        return true;
    QVariant copy = value;
    const TBLFieldSetting* fieldSetting = fieldSettingOf(node, index);
    if (!fieldSetting)
        return true;
    const TBLField saveField = saveFieldRef(node, fieldSetting, col);
    const TBLRecord record = recordOf(node, col);

    if (!setCellDataEvents.empty()) {
        const bool handled = fireHandlers(setCellDataEvents, [&](TBLSetCellDataEvent* h, bool& done) {
            h->setCellData(node, col, saveField, record, copy, result, done);
        });
        if (handled) {
            if (!record.isNull())
                logCellChange(record, row, col, oldValue, copy);
            return result;
        }
    }
    if (!saveField || saveField.kind() == tbl::FieldNestedTable)
        return result;
    const QString name = fieldSetting->saveFieldName().isEmpty() ? fieldSetting->editFieldName()
                                                                 : fieldSetting->saveFieldName();

    auto offerError = [&](TBXException& e) {
        if (setCellDataErrorEvents.empty())
            return false;
        QString message = e.message();
        const bool handled = fireHandlers(setCellDataErrorEvents, [&](TBLSetCellDataErrorEvent* h, bool& done) {
            h->setCellDataError(node, col, saveField, record, e.code(), message, done);
        });
        e = TBXException(message, e.code());
        return handled;
    };
    try {
        TBLGridSettingSaveRuleParser* parser = fieldSetting->saveRuleParser();
        if (!parser) {
            result = writeField(saveField, name, copy);
        } else {
            parser->setEditText(copy.toString());
            parser->setValueCallback(this);
            parser->parseWith(node, col);
            const XPRData saved = parser->result();
            if (saved.isNull() || saved.isEmpty())
                result = writeField(saveField, name, QString(QLatin1String("")));
            else
                result = writeField(saveField, name, saved.asString());
        }
    } catch (TBXException& e) {
        if (!offerError(e))
            throw;
        // Reported and handled: nothing was stored, so nothing is logged either.
        return false;
    }
    if (!record.isNull() && !(oldValue == copy))
        logCellChange(record, row, col, oldValue, copy);
    return result;
}
