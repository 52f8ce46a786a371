// Commit checks and the work after an editor of a detail cell closed.
#include "STKTCInputTableRows.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QScriptEngine>
#include <QScriptValue>
#include <QVariant>

#include <cmath>
#include <utility>

#include "STKTCDetailLookup.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "STKTCStateListener.h"
#include "STKTInputColumns.h"
#include "STKTCTableDataManager.h"
#include "TBLExpressions.h"
#include "TBLView.h"

namespace {

const char* const messageWrongInput = "抱歉！亲，您的输入错误，请重新输入！";
const char* const messageCountRange = "超出数值提示范围[0,100000]";

// Digits and arithmetic only: such a text has one value whenever it runs.
bool isPlainArithmetic(const QString& text)
{
    for (const QChar c : text)
        if (!c.isDigit() && !QStringLiteral("+-*/.() ").contains(c))
            return false;
    return true;
}

// A whole number the script would write back as typed: ASCII digits without a
// leading zero (which it reads as octal), few enough to be exact in a double.
bool isWrittenWholeNumber(const QString& text)
{
    // A lone 0 passes, while 010 goes to the script. Fifteen digits stay below 2^53, up to which a
    // double holds every whole number.
    if (text.isEmpty() || text.size() > 15 || (text.size() > 1 && text.at(0) == QLatin1Char('0')))
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

const char* const connectorKinds[] = {"栓钉", "螺栓", "钢筋连接器", "花篮螺栓", "顶丝", "椎头", "销钉"};

bool isConnector(const QString& kind)
{
    for (const char* k : connectorKinds)
        if (kind == QString::fromUtf8(k))
            return true;
    return false;
}

// Columns whose value a row hands down to its details or split plates.
bool isPropertyColumn(int column)
{
    using namespace InputColumn;
    // The range relies on the rust and paint columns standing together in InputColumn.
    // propertyField answers TopPaint for a column it does not name, so one admitted here needs its
    // own case there.
    return column == Material || column == FireproofTime || column == FireproofPaint
           || (column >= CleanRustLevel && column <= TopPaint);
}

// The detail field of a property column.
QString propertyField(int column)
{
    switch (column) {
    case InputColumn::Material: return QStringLiteral("Meterial");
    case InputColumn::FireproofTime: return QStringLiteral("FireproofTime");
    case InputColumn::FireproofPaint: return QStringLiteral("FireproofPaint");
    case InputColumn::CleanRustLevel: return QStringLiteral("CleanRustLevel");
    case InputColumn::BottomPaint: return QStringLiteral("BottomPaint");
    case InputColumn::MidPaint: return QStringLiteral("MidPaint");
    default: return QStringLiteral("TopPaint");
    }
}

}

void STKTCInputTableRows::refuse(const char* text)
{
    STKTCPrompt::instance()->information(nullptr, QStringLiteral("提示"), QString::fromUtf8(text));
}

void STKTCInputTableRows::selectRecord(const TBLRecord& record)
{
    setSelectedRecords({record});
}

QList<TBLRecord> STKTCInputTableRows::childRows(const TBLRecord& rec) const
{
    return STKTCDetailLookup::splitPlates(detailTable(), rec);
}

// Replaces text by its value: 2*300 becomes 600, a plain whole number stays as typed, and a text
// that yields no number becomes empty.
void STKTCInputTableRows::evaluateFormula(QString& text)
{
    // A typed value is evaluated by its check, by the grid's write and by its
    // close, each with the same text: the last plain one is answered as it was.
    static QString lastText;
    static QString lastValue;
    if (isWrittenWholeNumber(text))
        return;
    const bool plain = isPlainArithmetic(text);
    if (plain && !lastText.isNull() && text == lastText) {
        text = lastValue;
        return;
    }
    const QString typed = text;
    evaluateScript(text);
    if (plain) {
        lastText = typed;
        lastValue = text;
    }
}

void STKTCInputTableRows::evaluateScript(QString& text)
{
    // One engine for the application: making one costs more than the edit it
    // serves. Each text runs in a context of its own.
    static QPointer<QScriptEngine> engine;
    // The application object owns the engine; the QPointer turns null when the engine goes with
    // it, so no dangling pointer is used.
    if (!engine)
        engine = new QScriptEngine(QCoreApplication::instance());
    // Variables a text declares belong to this context and go with popContext.
    engine->pushContext();
    const QScriptValue result = engine->evaluate(text, QString(), 1);
    // Infinity counts as a number here: 1/0 yields the text Infinity, which validateCellText then
    // refuses. An error object or undefined gives an empty text.
    text = result.isNumber() ? result.toString() : QString();
    engine->popContext();
    // The engine outlives the call, so an error is not left standing in it for the next text.
    if (engine->hasUncaughtException())
        engine->clearExceptions();
}

// Judges a copy of the typed text, so the answer only allows or stops the write. Names must be
// unique within a floor; columns other than name and count pass.
bool STKTCInputTableRows::commitElementCell(const TBLRecord& rec, int column, QString text)
{
    text = text.simplified();
    if (column == InputColumn::ElementName) {
        if (text.isEmpty()) {
            refuse("此处不可为空，请重新输入");
            return false;
        }
        const TBLView view = projectTable(QStringLiteral("Element"))
                                 .createView(QStringLiteral("%1 = %2").arg(QStringLiteral("FloorID"))
                                                 .arg(rec.asInteger(QStringLiteral("FloorID"))));
        for (int i = 0; i < view.recordCount(); ++i) {
            const TBLRecord other = view.record(i);
            if (other.id() != rec.id() && other.asString(QStringLiteral("Name")) == text) {
                refuse("您编辑的构件名已存在，请重新输入");
                return false;
            }
        }
        return true;
    }
    if (column == InputColumn::Count) {
        // An empty text, a fraction or an expression fails here: unlike a detail's count, an
        // element's is no formula.
        bool ok = false;
        const int n = text.toInt(&ok, 10);
        if (!ok) {
            refuse("抱歉！亲，数量只能输入整数");
            return false;
        }
        // The size bound also stops padded numbers: 000000005 reads as 5 but has nine characters.
        if (n < 0 || n > 100000 || text.size() > 8) {
            refuse(messageCountRange);
            return false;
        }
    }
    return true;
}

// Works on its own copy of the text, so rounding and evaluation done by validateCellText do not
// reach the caller. A refused text leaves previousValue as it was.
bool STKTCInputTableRows::commitDetailCell(const TBLRecord& rec, int column, QString text)
{
    text = text.simplified();
    using namespace InputColumn;
    // Clearing these three is allowed without a pattern check. At the close an empty length counts
    // as 0, and an empty weight or area takes its part of DefaultValue, if there is one.
    if (text.isEmpty() && (column == Length || column == Weight || column == Area)) {
        showFormulaOnEdit = false;
        return true;
    }
    if (!validateCellText(rec, column, text))
        return false;
    const char* fields[] = {"Size", "Length", "Count"};
    // Indexed from Size, so Size, Length and Count must stay consecutive in InputColumn. The old
    // value is taken now, before the cell's write replaces it.
    if (column >= Size && column <= Count)
        dataManager()->previousValue = rec.asString(QString::fromLatin1(fields[column - Size]));
    return true;
}

// Lengths, weights, areas and counts are replaced in text by their evaluated number, so the range
// checks judge the result and not the formula. Columns without a case are accepted as typed.
bool STKTCInputTableRows::validateCellText(const TBLRecord& rec, int column, QString& text)
{
    switch (column) {
    case InputColumn::Code:
        if (text.isEmpty() || STKTCTableDataManager::matchesPattern(text, QStringLiteral("[A-Za-z0-9]{1,}")))
            return true;
        refuse("抱歉！亲，只能输入字母、数字或两者的组合");
        return false;
    case InputColumn::Material:
        if (text.size() <= 12)
            return true;
        refuse("抱歉！亲，输入的字符的长度不能超过12个");
        return false;
    case InputColumn::Size:
        if (STKTCTableDataManager::holdsUnusableNumber(text)) {
            refuse(messageWrongInput);
            return false;
        }
        return dataManager()->checkSizeText(rec, text);
    case InputColumn::Length:
    case InputColumn::Weight:
    case InputColumn::Area: {
        showFormulaOnEdit = false;
        if (!STKTCTableDataManager::matchesPattern(text, QStringLiteral("[0-9\\+\\-\\*\\/\\.\\(\\)]{1,}"))) {
            refuse(messageWrongInput);
            return false;
        }
        evaluateFormula(text);
        // A length has its own range below; a weight or area only this bound.
        bool read = false;
        const double number = text.toDouble(&read);
        if (!read || !std::isfinite(number)
            || (column != InputColumn::Length && STKTCTableDataManager::isUnusableNumber(number))) {
            refuse(messageWrongInput);
            return false;
        }
        if (column != InputColumn::Length)
            return true;
        // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
        const double value = std::nearbyint(text.toDouble()); // halves to even
        text = QString::number(value, 'f', 0);
        // 10000000 has eight characters and passes; below zero the sign takes one, so -9999999 is
        // the lowest length accepted.
        if (value < -10000000 || value > 10000000 || text.size() > 8) {
            refuse("超出数值提示范围(-10000000,10000000)");
            return false;
        }
        return true;
    }
    case InputColumn::Count: {
        showFormulaOnEdit = false;
        if (!STKTCTableDataManager::matchesPattern(text, QStringLiteral("[0-9\\+\\-\\*\\/\\(\\)]{1,}"))) {
            refuse(messageWrongInput);
            return false;
        }
        evaluateFormula(text);
        bool ok = false;
        // Fractions and negative results stop here: 3/2 evaluates to 1.5 and 2-5 to -3, and
        // neither reads as unsigned.
        text.toUInt(&ok, 10);
        if (!ok) {
            refuse(messageWrongInput);
            return false;
        }
        // 3000000000 fits unsigned but not int, so toInt answers 0; its ten characters then fail
        // the size test.
        const int n = text.toInt(nullptr, 10);
        if (n < 0 || n > 100000 || text.size() > 8) {
            refuse(messageCountRange);
            return false;
        }
        return true;
    }
    default:
        return true;
    }
}

// Hands a property of the element down to its detail rows and renews the element's sums. The
// answer is false just for an emptied property, which reaches no row; the widget then does not
// reload the tree names.
bool STKTCInputTableRows::closeElementCell(const TBLRecord& rec, int column, QString value)
{
    value = value.simplified();
    if (isPropertyColumn(column)) {
        if (value.isEmpty())
            return false;
        const TBLView paints = projectTable(QStringLiteral("ProInfoSel"))
                                   .createView(QStringLiteral("Name = %1").arg(tblQuotedText(QStringLiteral("BottomPaint"))));
        // The last matching record wins. Without one the default is empty and cannot equal value,
        // which is not empty here.
        const QString defaultBottom =
            paints.recordCount() > 0 ? paints.record(paints.recordCount() - 1).asString(QStringLiteral("Value")) : QString();
        // The element is the edited record itself, not a look-up by the typed name.
        const TBLView details = detailTable().createView(
            QStringLiteral("ElementID == %1").arg(rec.asInteger(QStringLiteral("ElementID"))));
        const QString field = propertyField(column);
        for (int i = 0; i < details.recordCount(); ++i) {
            const TBLRecord d = details.record(i);
            if (column == InputColumn::Material && d.asString(QStringLiteral("DetailTypeName")) == QStringLiteral("螺栓"))
                continue;
            d.setAsString(field, value);
            if (column == InputColumn::BottomPaint && value == defaultBottom) {
                d.setAsString(QStringLiteral("MidPaint"), value);
                d.setAsString(QStringLiteral("TopPaint"), value);
            }
        }
        refilter();
    } else if (column == InputColumn::Length) {
        refilter();
    }
    updateElementSums(rec.id());
    return true;
}

// Properties go down to the split plates first, then the column's own close recalculates the row,
// and last the changed elements are summed and the listeners told.
void STKTCInputTableRows::closeDetailCell(const TBLRecord& rec, int column, QString value)
{
    ++m_refilterHolds;
    // Runs on every way out, the early return included. Only the outermost hold refilters, once,
    // and the pending mark is cleared before it does.
    const auto refilterAtEnd = qScopeGuard([this] {
        if (--m_refilterHolds == 0 && std::exchange(m_refilterPending, false))
            refilter();
    });
    value = value.simplified();
    if (isPropertyColumn(column)) {
        const QString field = propertyField(column);
        // An empty value goes down too, unlike in closeElementCell, so clearing a row clears its
        // plates.
        for (const TBLRecord& child : childRows(rec))
            child.setAsString(field, value);
    }
    switch (column) {
    case InputColumn::DetailType:
        closePartNameCell(rec, value);
        break;
    case InputColumn::Size:
        closeSizeCell(rec, value);
        break;
    case InputColumn::Length:
        closeLengthCell(rec, value);
        break;
    case InputColumn::Count:
        closeCountCell(rec, value);
        break;
    case InputColumn::Weight:
    case InputColumn::Area:
        // False means the field was cleared and its element summed already, so the common steps
        // below are skipped.
        if (!closeWeightOrAreaCell(rec, column, value))
            return;
        break;
    default:
        break;
    }
    // The elements whose rows the cell changed; none again when its row's
    // recalculation counted its element after the last write.
    updateElementSums();
    // A bolt's material is written again here, and the listeners are not told of it.
    if (column == InputColumn::Material && rec.asString(QStringLiteral("DetailTypeName")) == QStringLiteral("螺栓"))
        rec.setAsString(QStringLiteral("Meterial"), value);
    else if (mainForm())
        mainForm()->notifyStateListeners(StateElementsEdited, QVariant(0), QVariant(0));
}

// Keeps the typed text beside its value: 2*300 typed as a length goes into LengthFormula, and 600
// is returned. Text that yields no number returns empty, which the callers handle.
QString STKTCInputTableRows::keepFormula(const TBLRecord& rec, const QString& field, QString text)
{
    showFormulaOnEdit = true;
    rec.setAsString(field + QStringLiteral("Formula"), text);
    evaluateFormula(text);
    return text;
}

void STKTCInputTableRows::closePartNameCell(const TBLRecord& rec, const QString& value)
{
    rec.setAsString(QStringLiteral("DetailTypeName"), value);
    setModified();
    for (const TBLRecord& child : childRows(rec)) {
        child.setAsString(QStringLiteral("DetailTypeName"), value);
        child.setAsString(QStringLiteral("Part"), value);
        setModified();
    }
    addRowWhenLastRecordEdited();
}

// Does nothing unless the size changed. The typed formulas are cleared before recalcDetail runs,
// and writeDefaultValue comes after it, when the row has its new figures.
void STKTCInputTableRows::closeSizeCell(const TBLRecord& rec, QString value)
{
    STKTCTableDataManager* calc = dataManager();
    if (!calc->isValueChanged(value))
        return;
    calc->editedColumn = QStringLiteral("Size");
    calc->applyCompletedSize();
    QString size = rec.asString(QStringLiteral("Size"));
    calc->calculateBySize(size);
    // The row is selected, but Return goes on from the size cell, not the row's first cell.
    const int column = currentColumn();
    selectRecord(rec);
    setCurrentColumn(column);
    // A new size gives new unit values: none typed for the old one stays.
    rec.setNull(QStringLiteral("AreaFormula"), true);
    rec.setNull(QStringLiteral("WeightFormula"), true);
    setDefaultGroupSectionType(value);
    recalcDetail();
    calc->clearEditState();
    // Cleared again after the recalculation, so the row ends without formulas whatever the steps
    // between wrote.
    rec.setNull(QStringLiteral("AreaFormula"), true);
    rec.setNull(QStringLiteral("WeightFormula"), true);
    writeDefaultValue(rec);
    // A cleared size leaves nothing to split, as a connector has nothing.
    if (rec.asString(QStringLiteral("Size")).isEmpty() || isConnector(rec.asString(QStringLiteral("DetailTypeName"))))
        removeSplitSteelPlate(rec.id());
    addRowWhenLastRecordEdited();
}

// recalcDetail does the work only when calculateSplitPlateRow has not taken the row. A changed
// length then renews the defaults and drops the unit formulas, except for values marked in
// m_keptTyped.
void STKTCInputTableRows::closeLengthCell(const TBLRecord& rec, QString value)
{
    STKTCTableDataManager* calc = dataManager();
    // Reset before any recalculation, or marks left by an earlier edit would hold back this row's
    // new defaults.
    m_keptTyped = KeptTyped();
    value = keepFormula(rec, QStringLiteral("Length"), value);
    if (value.isEmpty())
        value = QStringLiteral("0");
    QString size = rec.asString(QStringLiteral("Size"));
    calc->editedColumn = QStringLiteral("Length");
    calc->calculateWeldPlate(rec.asInteger(QStringLiteral("DetailID")), value);
    if (!calc->calculateSplitPlateRow(value)) {
        setDefaultGroupSectionType(size);
        recalcDetail();
    }
    if (calc->isValueChanged(value)) {
        // A unit value the recalculation kept stays the user's, with its formula
        // and the size's own default beside it.
        QStringList defaults = rec.asString(QStringLiteral("DefaultValue")).split(QLatin1Char(';'));
        // An empty DefaultValue splits into one empty part, so both places are made before either
        // is written.
        while (defaults.size() < 2)
            defaults << QString();
        // The form is weight;area. From 12.5;0.8, with the typed weight kept and a new area of
        // 0.9, it becomes 12.5;0.9.
        if (!m_keptTyped.weight) {
            rec.clearValue(QStringLiteral("WeightFormula"), 1);
            defaults[0] = rec.asString(QStringLiteral("Weight"));
        }
        if (!m_keptTyped.area) {
            rec.clearValue(QStringLiteral("AreaFormula"), 1);
            defaults[1] = rec.asString(QStringLiteral("Area"));
        }
        rec.setAsString(QStringLiteral("DefaultValue"), defaults.mid(0, 2).join(QLatin1Char(';')));
        setModified();
    }
}

// Goes the way of closeLengthCell up to the recalculation, but does not itself touch DefaultValue
// or the unit formulas.
void STKTCInputTableRows::closeCountCell(const TBLRecord& rec, QString value)
{
    STKTCTableDataManager* calc = dataManager();
    value = keepFormula(rec, QStringLiteral("Count"), value);
    if (value.isEmpty())
        value = QStringLiteral("0");
    calc->editedColumn = QStringLiteral("Count");
    calc->calculateWeldSplit(rec.asInteger(QStringLiteral("DetailID")), value);
    if (!calc->calculateSplitPlateRow(value)) {
        QString size = firstSelected().asString(QStringLiteral("Size"));
        setDefaultGroupSectionType(size);
        const int previous = currentColumn();
        // recalcDetail runs with the count column current, wherever the cursor has gone; the old
        // column returns afterwards.
        setCurrentColumn(InputColumn::Count);
        recalcDetail();
        setCurrentColumn(previous);
    }
}

// Writes the unit value and its sum. False is returned only when the cell was emptied and no
// default exists to put back.
bool STKTCInputTableRows::closeWeightOrAreaCell(const TBLRecord& rec, int column, QString value)
{
    const QString field = column == InputColumn::Weight ? QStringLiteral("Weight") : QStringLiteral("Area");
    value = keepFormula(rec, field, value.trimmed());
    // A row with split plates keeps no weight or area of its own, so what was typed is emptied
    // again.
    if (!childRows(rec).isEmpty()) {
        rec.setNull(field, true);
        rec.setNull(field + QStringLiteral("Formula"), true);
        return true;
    }
    if (value.isEmpty()) {
        // An empty DefaultValue still splits into one part, so a size of 1 means there is no pair
        // to choose from.
        const QStringList defaults = rec.asString(QStringLiteral("DefaultValue")).split(QLatin1Char(';'));
        if (defaults.size() == 1) {
            rec.clearValue(field, 1);
            rec.clearValue(QStringLiteral("Sum") + field, 1);
            rec.clearValue(field + QStringLiteral("Formula"), 1);
            setModified();
            updateElementSums(rec.asInteger(QStringLiteral("ElementID")));
            return false;
        }
        value = column == InputColumn::Weight ? defaults.value(0) : defaults.value(1);
    }
    rec.setAsFloat(field, value.toDouble());
    // With a count of 4 and a unit weight of 12.5, SumWeight becomes 50.
    rec.setAsFloat(QStringLiteral("Sum") + field, rec.asInteger(QStringLiteral("Count")) * value.toDouble());
    setModified();
    return true;
}
