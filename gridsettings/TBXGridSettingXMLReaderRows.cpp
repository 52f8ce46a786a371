// Title rows, filter rows and grid rules of the XML form.
#include "TBXGridSettingXMLReader.h"

#include "TBXConsts.h"
#include "TBXCustomGridRules.h"
#include "TBXFilterRows.h"
#include "TBXGridSetting.h"
#include "TBXGridSettingXMLNames.h"
#include "TBXRejectRule.h"
#include "TBXTitleRows.h"
#include "TBXXmlUtils.h"

namespace {

// Title and filter rows share one XML shape: a list of rows, each with its
// height and the cells that are not blank, placed by column index.
struct CellRowNames {
    // Outermost element first. titleRowNames and filterRowNames fill the members by position, so
    // their order must not change.
    QString rows;
    QString row;
    QString cells;
    QString cell;
};

// appendRow adds a row sized to the columns; readCell fills one cell from its element.
template <class Rows, class AppendRow, class ReadCell>
void readCellRows(const QDomElement& grid, Rows* rows, const CellRowNames& names, AppendRow appendRow,
                  ReadCell readCell)
{
    // Cleared before the list is looked for, so a document without one leaves no rows. That
    // matches writeCellRows, which writes no list for zero rows.
    rows->clear();
    const QDomElement list = findChildElement(grid, names.rows);
    if (list.isNull())
        return;
    for (QDomElement r = list.firstChildElement(); !r.isNull(); r = r.nextSiblingElement()) {
        if (!xmlNameIs(r, names.row))
            continue;
        // The row is added before its cells are read because its count bounds their Index. A row
        // element without cells still gives a row, which keeps blank rows and their heights.
        auto* row = appendRow();
        row->setRowHeight(readChildInt(r, xmlRowHeight, 0));
        const QDomElement cells = findChildElement(r, names.cells);
        for (QDomElement e = cells.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (!xmlNameIs(e, names.cell))
                continue;
            // A missing Index reads as 0. In a row of 3 cells, Index 2 is the last one accepted;
            // Index 3 is skipped with a warning and the remaining cells are still read.
            const int index = readIntAttribute(e, xmlIndex, 0);
            if (!xmlIndexInRange(index, row->count(), names.cell))
                continue;
            // Two elements with the same Index reach the same cell, and the caption and merge
            // number of the later one stay.
            readCell(e, row->cell(index), index);
        }
    }
}

// rowAt answers row r; writeCell adds the attributes and format of one cell.
template <class Rows, class RowAt, class WriteCell>
void writeCellRows(QDomElement& grid, Rows* rows, const CellRowNames& names, RowAt rowAt, WriteCell writeCell)
{
    if (rows->count() == 0)
        return;
    QDomElement list = addChildElement(grid, names.rows);
    for (int r = 0; r < rows->count(); ++r) {
        const auto* row = rowAt(r);
        QDomElement re = addChildElement(list, names.row);
        writeChildInt(re, xmlRowHeight, row->rowHeight(), 0);
        // Added before it is known whether the row has a cell worth writing; the check after the
        // loop takes an empty list out again but keeps the row element.
        QDomElement cells = addChildElement(re, names.cells);
        for (int i = 0; i < row->count(); ++i) {
            const auto* cell = row->cell(i);
            // Leaving blanks out is possible because the written cells carry their position: a row
            // of 4 with only cell 2 filled gives one element with Index 2.
            if (cell->isBlank())
                continue;
            QDomElement e = addChildElement(cells, names.cell);
            // Set directly and not through writeIntAttribute with a default, so Index 0 appears in
            // the file too.
            e.setAttribute(xmlIndex, i);
            writeCell(e, cell, i);
        }
        if (!cells.hasChildNodes())
            re.removeChild(cells);
    }
}

CellRowNames titleRowNames()
{
    return {xmlTitleRows, xmlTitleRow, xmlTitleCells, xmlTitleCell};
}

CellRowNames filterRowNames()
{
    return {xmlFilterRows, xmlFilterRow, xmlFilterCells, xmlFilterCell};
}

}

void TBXGridSettingXMLReader::readTitleRows(const QDomElement& grid, TBXTitleRows* rows)
{
    readCellRows(grid, rows, titleRowNames(), [rows] { return rows->insertRow(-1); },
                 [this](const QDomElement& e, TBXTitleCell* cell, int) {
                     cell->setCaption(readStrAttribute(e, QStringLiteral("Caption"), QString()));
                     cell->setMergeID(readIntAttribute(e, QStringLiteral("MergeID"), 0));
                     // Title cells get alignment 3 both when the format element is missing and
                     // when it only lacks HorzAlignment. writeTitleRows passes the same 3, so an
                     // omitted alignment is restored.
                     readCellFormat(e, cell->cellFormat(), 3, 3);
                 });
}

void TBXGridSettingXMLReader::writeTitleRows(QDomElement& grid, TBXTitleRows* rows)
{
    writeCellRows(grid, rows, titleRowNames(), [rows](int r) { return rows->titleRow(r); },
                  [this](QDomElement& e, const TBXTitleCell* cell, int) {
                      writeStrAttribute(e, QStringLiteral("Caption"), cell->caption(), QString());
                      writeIntAttribute(e, QStringLiteral("MergeID"), cell->mergeID(), 0);
                      writeCellFormat(e, cell->cellFormat(), 3);
                  });
}

void TBXGridSettingXMLReader::readFilterRows(const QDomElement& grid, TBXFilterRows* rows)
{
    // Already holds the document's value at this point, since readGrid sets the fixed columns
    // before it calls the row readers.
    const int fixedCols = rows->owner()->fixedCols();
    readCellRows(grid, rows, filterRowNames(), [rows] { return rows->appendRow(); },
                 [this, fixedCols](const QDomElement& e, TBXFilterCell* cell, int index) {
                     cell->setCaption(readStrAttribute(e, QStringLiteral("Caption"), QString()));
                     cell->setEditorName(readStrAttribute(e, QStringLiteral("EditorName"), QString()).trimmed());
                     cell->setMergeID(readIntAttribute(e, QStringLiteral("MergeID"), 0));
                     // With 2 fixed columns, cells 0 and 1 fall back to alignment 3 in both cases.
                     // From cell 2 on, a format without HorzAlignment gives 0, and a missing
                     // format leaves the alignment the cell already has.
                     const bool fixed = index < fixedCols;
                     readCellFormat(e, cell->cellFormat(), fixed ? 3 : 0, fixed ? 3 : -1);
                 });
}

void TBXGridSettingXMLReader::writeFilterRows(QDomElement& grid, TBXFilterRows* rows)
{
    const int fixedCols = rows->owner()->fixedCols();
    writeCellRows(grid, rows, filterRowNames(), [rows](int r) { return rows->filterRow(r); },
                  [this, fixedCols](QDomElement& e, const TBXFilterCell* cell, int index) {
                      writeStrAttribute(e, QStringLiteral("Caption"), cell->caption(), QString());
                      writeStrAttribute(e, QStringLiteral("EditorName"), cell->editorName(), QString());
                      writeIntAttribute(e, QStringLiteral("MergeID"), cell->mergeID(), 0);
                      // Makes the same choice as readFilterRows. FixedCols is stored in the same
                      // grid element, so the reader arrives at the same default for the same
                      // index.
                      writeCellFormat(e, cell->cellFormat(), index < fixedCols ? 3 : 0);
                  });
}

void TBXGridSettingXMLReader::readRules(const QDomElement& table, TBXCustomGridRules* rules)
{
    rules->clear();
    const QDomElement list = findChildElement(table, xmlRules);
    if (list.isNull())
        return;
    for (QDomElement e = list.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (!xmlNameIs(e, xmlGridRule))
            continue;
        const QString typeText = readStrAttribute(e, QStringLiteral("RuleType"), QString());
        bool known = true;
        const int kind = xmlEnumValue(typeText, gridRuleTypeNames(), &known);
        // xmlEnumValue answers 0 for an unknown name, so without this test such a rule would be
        // taken for type 0. An absent RuleType is a different case: empty text counts as known and
        // does give type 0.
        if (!known) {
            qWarning("Grid setting: rule of unknown RuleType \"%s\" skipped", qUtf8Printable(typeText));
            continue;
        }
        TBXGridRule* rule = rules->insert(-1, kind);
        rule->setName(readStrAttribute(e, QStringLiteral("Name"), QString()));
        rule->setEnabled(readBoolAttribute(e, QStringLiteral("Enable"), false));
        rule->setRecordCondition(readChildText(e, QStringLiteral("a:RecordCondition"), QString()).trimmed());
        rule->setFieldCondition(readChildText(e, QStringLiteral("a:FieldCondition"), QString()).trimmed());
        // Comes after insert because the rule's type decides which values are looked for.
        readRuleValues(e, rule);
    }
}

void TBXGridSettingXMLReader::writeRules(QDomElement& table, TBXCustomGridRules* rules)
{
    if (rules->count() == 0)
        return;
    QDomElement list = addChildElement(table, xmlRules);
    for (TBXGridRule* rule : rules->rules()) {
        QDomElement e = addChildElement(list, xmlGridRule);
        // Set directly, so type 0 is written by its name as well, although a missing attribute
        // would read as 0.
        e.setAttribute(QStringLiteral("RuleType"), xmlEnumName(rule->ruleType(), gridRuleTypeNames()));
        writeStrAttribute(e, QStringLiteral("Name"), rule->name(), QString());
        writeBoolAttribute(e, QStringLiteral("Enable"), rule->enabled(), false);
        writeChildText(e, QStringLiteral("a:RecordCondition"), rule->recordCondition(), QString());
        writeChildText(e, QStringLiteral("a:FieldCondition"), rule->fieldCondition(), QString());
        writeRuleValues(e, rule);
    }
}

namespace {

// Binds each "a:" entry of a rule kind to its member, for reading or for writing.
class RuleValueBinder
{
public:
    // Holding the element by value is enough for writing: a QDomElement is a handle to a shared
    // node, so children added through the copy appear in the caller's tree.
    RuleValueBinder(QDomElement element, bool writing)
        : m_element(element)
        , m_writing(writing)
    {
    }

    // The value goes through int whatever T is. A 32-bit unsigned 0xFF000000 is written as
    // -16777216, and the cast to T restores it.
    template <class T>
    void integer(const char* name, T& value, int def)
    {
        if (m_writing)
            writeChildInt(m_element, QLatin1String(name), int(value), def);
        else
            value = T(readChildInt(m_element, QLatin1String(name), def));
    }

    void boolean(const char* name, bool& value, bool def)
    {
        if (m_writing)
            writeChildBool(m_element, QLatin1String(name), value, def);
        else
            value = readChildBool(m_element, QLatin1String(name), def);
    }

    void text(const char* name, QString& value, bool trimmed = false)
    {
        if (m_writing) {
            writeChildText(m_element, QLatin1String(name), value, QString());
        } else {
            // Trimming applies on reading alone, and bindRuleValues asks for it just for
            // a:MergeExpr.
            value = readChildText(m_element, QLatin1String(name), QString());
            if (trimmed)
                value = value.trimmed();
        }
    }

    // For values reached through a getter and a setter instead of a public member. The setter also
    // runs when writing, but then it stores the value the getter has just returned.
    template <class R, class Get, class Set>
    void flag(const char* name, R* rule, Get get, Set set, bool def)
    {
        bool value = (rule->*get)();
        boolean(name, value, def);
        (rule->*set)(value);
    }

private:
    QDomElement m_element;
    bool m_writing;
};

void bindRejectValues(RuleValueBinder& b, TBXRejectRule* rule)
{
    b.integer("a:IsTree", rule->IsTree, 0);
}

// One switch serves both directions, so a value's element name and default cannot differ between
// reading and writing. The casts rely on the object's class matching its ruleType, since their
// results are used without a null check. A type without a case here has just the common attributes
// and conditions that readRules and writeRules handle.
void bindRuleValues(RuleValueBinder& b, TBXGridRule* rule)
{
    switch (rule->ruleType()) {
    case grtFont: {
        auto* r = dynamic_cast<TBXFontRule*>(rule);
        b.text("a:FontName", r->FontName);
        b.integer("a:FontSize", r->FontSize, 0);
        b.integer("a:FontColor", r->FontColor, 0);
        b.integer("a:FontStyles", r->FontStyles, 0);
        break;
    }
    case grtBackColor:
        b.integer("a:BackColor", dynamic_cast<TBXBackColorRule*>(rule)->BackColor, 0);
        break;
    case grtEditStyle:
        b.integer("a:EditStyle", dynamic_cast<TBXEditStyleRule*>(rule)->EditStyle, 0);
        break;
    case grtBoundLine: {
        auto* r = dynamic_cast<TBXBoundLineRule*>(rule);
        b.integer("a:RightLine", r->RightLine, 0);
        b.integer("a:BottomLine", r->BottomLine, 0);
        b.integer("a:Diagonal", r->Diagonal, 0);
        b.integer("a:AntiDiagonal", r->AntiDiagonal, 0);
        break;
    }
    case grtAlignment: {
        auto* r = dynamic_cast<TBXAlignRule*>(rule);
        b.integer("a:HorzAlignment", r->HorzAlignment, 0);
        b.integer("a:VertAlignment", r->VertAlignment, 0);
        break;
    }
    case grtMargin: {
        auto* r = dynamic_cast<TBXMarginRule*>(rule);
        b.integer("a:LeftMargin", r->LeftMargin, 0);
        b.integer("a:RightMargin", r->RightMargin, 0);
        b.integer("a:TopMargin", r->TopMargin, 0);
        b.integer("a:BottomMargin", r->BottomMargin, 0);
        break;
    }
    case grtReadonly:
        b.flag("a:Readonly", dynamic_cast<TBXReadonlyRule*>(rule), &TBXReadonlyRule::readonly,
               &TBXReadonlyRule::setReadonly, false);
        break;
    case grtCanFocus:
        b.flag("a:CanFocus", dynamic_cast<TBXCanFocusRule*>(rule), &TBXCanFocusRule::canFocus,
               &TBXCanFocusRule::setCanFocus, false);
        break;
    case grtHandleSymbol:
        b.flag("a:HandleSymbol", dynamic_cast<TBXHandleSymbolRule*>(rule),
               &TBXHandleSymbolRule::handleSymbol, &TBXHandleSymbolRule::setHandleSymbol, false);
        break;
    case grtImage: {
        auto* r = dynamic_cast<TBXImageRule*>(rule);
        b.integer("a:ImageIndex", r->ImageIndex, 0);
        b.integer("a:ImageLayout", r->ImageLayout, 0);
        break;
    }
    case grtComment: {
        auto* r = dynamic_cast<TBXCommentRule*>(rule);
        b.boolean("a:ShowComment", r->ShowComment, false);
        b.text("a:Comment", r->Comment);
        break;
    }
    case grtVisible:
        b.text("a:InVisibleText", dynamic_cast<TBXVisibleRule*>(rule)->InVisibleText);
        break;
    case grtMerge:
        b.text("a:MergeExpr", dynamic_cast<TBXMergeRule*>(rule)->MergeExpr, true);
        break;
    case grtRejectDelete:
        bindRejectValues(b, dynamic_cast<TBXRejectRule*>(rule));
        break;
    // Both types share these values, so the child rule's class has to derive from
    // TBXRejectInsertRule for the cast to succeed.
    case grtRejectInsert:
    case grtRejectInsertChild: {
        auto* r = dynamic_cast<TBXRejectInsertRule*>(rule);
        bindRejectValues(b, r);
        b.integer("a:IsBefore", r->IsBefore, 0);
        b.text("a:TableNames", r->TableNames);
        // This cast is expected to give null for the plain insert rule, which then has no a:Level.
        if (auto* child = dynamic_cast<TBXRejectInsertChildRule*>(rule))
            b.integer("a:Level", child->Level, 0);
        break;
    }
    case grtRejectMove: {
        auto* r = dynamic_cast<TBXRejectMoveRule*>(rule);
        bindRejectValues(b, r);
        b.integer("a:IsMoveUp", r->IsMoveUp, 0);
        b.integer("a:IncludeChild", r->IncludeChild, 0);
        break;
    }
    case grtRejectLevel: {
        auto* r = dynamic_cast<TBXRejectLevelRule*>(rule);
        bindRejectValues(b, r);
        b.integer("a:IsLevelUp", r->IsLevelUp, 0);
        b.integer("a:IsFixPos", r->IsFixPos, 0);
        break;
    }
    case grtEditForm:
        // A child element of its own, separate from the Enable attribute that switches the rule
        // itself on or off.
        b.flag("a:Enable", dynamic_cast<TBXEditFormRule*>(rule), &TBXEditFormRule::editFormEnabled,
               &TBXEditFormRule::setEditFormEnabled, false);
        break;
    // The one flag here with a default of true: a missing element allows clearing, and the writer
    // leaves true out.
    case grtClearCell:
        b.flag("a:AllowClear", dynamic_cast<TBXClearCellRule*>(rule), &TBXClearCellRule::allowClear,
               &TBXClearCellRule::setAllowClear, true);
        break;
    }
}

}

void TBXGridSettingXMLReader::readRuleValues(const QDomElement& element, TBXGridRule* rule)
{
    RuleValueBinder binder(element, false);
    bindRuleValues(binder, rule);
}

void TBXGridSettingXMLReader::writeRuleValues(QDomElement& element, const TBXGridRule* rule)
{
    RuleValueBinder binder(element, true);
    // The binder takes non-const references because the same code also reads. When writing, it
    // leaves the members alone, and flag puts back the value it found, so the rule's values stay
    // as they were.
    bindRuleValues(binder, const_cast<TBXGridRule*>(rule));
}
