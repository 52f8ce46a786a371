/*
 * Decides whether a grid rule applies to a cell, and builds and searches the lists that hold such
 * rules. prepare() turns the condition texts into parsers, and match() later evaluates those
 * parsers, so a changed condition has no effect until prepare() runs again. matchRule() walks the
 * rules of one kind and returns the first that matches. An evaluation that fails counts as a match
 * for reject rules, which refuses the operation, and as no match for the others.
 */
#include "TBLGridRule.h"

#include <QDebug>
#include <exception>
#include <memory>

#include "TBLExpressions.h"
#include "TBLGridSettingParser.h"
#include "TBLModel.h"
#include "TBLTableSettings.h"
#include "TBXException.h"

namespace {

// A condition holds only for a non-null, non-empty true value.
bool holds(const XPRData& value)
{
    return !value.isNull() && !value.isEmpty() && value.asBoolean();
}

// The type codes a record condition may result in. A field condition is held to 13 alone, see
// prepare().
bool isTruthType(XPRDataType type)
{
    return type == 1 || type == 13 || type == 33;
}

[[noreturn]] void raiseRuleError(const char* text)
{
    throw TBLException(tblTr(text), -1);
}

}

TBLGridRule::TBLGridRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
{
}

TBLGridRule::~TBLGridRule()
{
    clearParsers();
}

// Relies on the reject kinds lying side by side in the enumeration. A new reject kind has to be
// placed between these two bounds, or its failed conditions would let the operation through.
bool TBLGridRule::isRejectRule() const
{
    const int kind = ruleType();
    return kind >= grtRejectDelete && kind <= grtRejectLevel;
}

QString TBLGridRule::describe() const
{
    const QString table = owner() ? owner()->tableName() : QString();
    return QStringLiteral("rule [%1] of table [%2]").arg(name(), table);
}

// The rule owns both parsers. After this call match() sees no conditions, and an absent condition
// counts as met, until prepare() builds them again.
void TBLGridRule::clearParsers()
{
    delete m_fieldConditionParser;
    m_fieldConditionParser = nullptr;
    delete m_recordConditionParser;
    m_recordConditionParser = nullptr;
    m_recordConditionRefused = false;
}

int TBLGridRule::conditionRefCount() const
{
    return m_recordConditionParser ? m_recordConditionParser->itemCount() : 0;
}

// Needs an owner that is a TBLCustomGridRules with a table schema; otherwise it returns at once
// and leaves the present parsers as they are. Errors in either condition reach the caller as
// exceptions.
void TBLGridRule::prepare()
{
    auto* list = dynamic_cast<TBLCustomGridRules*>(owner());
    if (!list || list->tableSchema().isNull())
        return;
    const TBLTable table = list->table();

    // The pointer is cleared before the new text is parsed, so an exception from parse() cannot
    // leave it pointing at the deleted parser. The new parser stays in a unique_ptr until it is
    // accepted.
    delete m_recordConditionParser;
    m_recordConditionParser = nullptr;
    m_recordConditionRefused = false;
    if (!recordCondition().isEmpty()) {
        std::unique_ptr<TBLGridSettingParser> parser(
            new TBLGridSettingParser(list->gridSetting(), recordCondition(), table));
        parser->parse();
        if (isTruthType(parser->resultType())) {
            m_recordConditionParser = parser.release();
        } else {
            // Dropping the condition would make the rule apply everywhere.
            m_recordConditionRefused = true;
            qWarning().noquote() << QStringLiteral("Record condition [%1] of %2 is not a truth value; the rule never applies")
                                        .arg(recordCondition(), describe());
        }
    }

    delete m_fieldConditionParser;
    m_fieldConditionParser = nullptr;
    if (!fieldCondition().isEmpty()) {
        std::unique_ptr<TBLGridSettingFieldParser> parser;
        try {
            parser.reset(new TBLGridSettingFieldParser(table.model().contextObject(), fieldCondition()));
            parser->parse();
        } catch (const std::exception&) {
            raiseRuleError("TBLGridSetting_SInvalidRuleFieldCondition");
        }
        // Stricter than the record condition: a result of type 1 or 33 is accepted there but
        // raises an error here.
        if (parser->resultType() != 13)
            raiseRuleError("TBLGridSetting_SInvalidRuleFieldConditionDataType");
        m_fieldConditionParser = parser.release();
    }
}

// Both conditions must hold, the record condition being tested first; one that is absent counts as
// met. Exceptions are left to match().
bool TBLGridRule::matchConditions(TBLQueryGridVarValueEvent* varQuery, TBLCustomFieldSetting* fieldSetting,
                                  void* rowNode, int column, const TBLField& field)
{
    if (m_recordConditionRefused)
        return false;
    if (m_recordConditionParser) {
        // The variable query takes model columns, as every other parser's caller passes them.
        m_recordConditionParser->setValueCallback(varQuery);
        // parseWith() reports failure by returning false, so result() is read only after success.
        // For a reject rule the failure returns true at once, without looking at the field
        // condition.
        if (!m_recordConditionParser->parseWith(rowNode, column)) {
            if (isRejectRule()) {
                qWarning().noquote() << QStringLiteral("Record condition of %1 failed: %2; the operation is refused")
                                            .arg(describe(), m_recordConditionParser->lastError());
                return true;
            }
            return false;
        }
        if (!holds(m_recordConditionParser->result()))
            return false;
    }
    // The record parser was given the plain column; here the fixed columns are added. With 2 fixed
    // columns, column 3 is passed as 5.
    if (m_fieldConditionParser) {
        // The field parser's own "ColNo" counts the fixed columns, as the grid does.
        m_fieldConditionParser->parseWith(varQuery, fieldSetting, rowNode, fixedCols() + column, field);
        if (!holds(m_fieldConditionParser->result()))
            return false;
    }
    return true;
}

// A disabled rule matches nothing. If a condition throws, a font rule gives false and simply does
// not apply, while a delete-reject rule logs the error and gives true, so the row stays.
bool TBLGridRule::match(TBLQueryGridVarValueEvent* varQuery, TBLCustomFieldSetting* fieldSetting, void* rowNode,
                        int column, const TBLField& field)
{
    if (!enabled())
        return false;
    QString error;
    try {
        return matchConditions(varQuery, fieldSetting, rowNode, column, field);
    } catch (const TBXException& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    // A reject rule that cannot decide refuses: a row operation must not slip through.
    if (!isRejectRule())
        return false;
    qWarning().noquote() << QStringLiteral("Condition of %1 failed: %2; the operation is refused").arg(describe(), error);
    return true;
}

TBLEditFormRule::TBLEditFormRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
    , TBLKindRule<TBXEditFormRule>(owner)
{
}

// TBXGridRule and TBXRejectRule are shared virtual bases. C++ has the most derived class construct
// them and ignores the initialisers of the classes between, so every constructor down the chain
// must pass owner to them itself.
TBLRejectRule::TBLRejectRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
    , TBXRejectRule(owner)
    , TBLGridRule(owner)
{
}

TBLRejectDeleteRule::TBLRejectDeleteRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
    , TBXRejectRule(owner)
    , TBLRejectRule(owner)
    , TBXRejectDeleteRule(owner)
{
}

TBLRejectInsertRule::TBLRejectInsertRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
    , TBXRejectRule(owner)
    , TBXRejectInsertRule(owner)
    , TBLRejectRule(owner)
{
}

// TBXRejectInsertRule is a virtual base too, shared by the two bases named last, and is therefore
// initialised here as well.
TBLRejectInsertChildRule::TBLRejectInsertChildRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
    , TBXRejectRule(owner)
    , TBXRejectInsertRule(owner)
    , TBLRejectInsertRule(owner)
    , TBXRejectInsertChildRule(owner)
{
}

TBLRejectMoveRule::TBLRejectMoveRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
    , TBXRejectRule(owner)
    , TBLRejectRule(owner)
    , TBXRejectMoveRule(owner)
{
}

TBLRejectLevelRule::TBLRejectLevelRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
    , TBXRejectRule(owner)
    , TBLRejectRule(owner)
    , TBXRejectLevelRule(owner)
{
}

// ---- lists

TBLCustomGridRules::TBLCustomGridRules() = default;

// A list bound to no table gives a null table and, below, a null schema, on which prepare() stops.
// TBLGridRules answers both from its table setting.
TBLTable TBLCustomGridRules::table() const
{
    return TBLTable();
}

TBLTableSchema TBLCustomGridRules::tableSchema() const
{
    return TBLTableSchema();
}

// matchRule() skips objects that are not a TBLGridRule, so a class created by these methods must
// derive from it to be found there.
TBXGridRule* TBLCustomGridRules::createFontRule(TBXCustomGridRules* owner) { return new TBLFontRule(owner); }
TBXGridRule* TBLCustomGridRules::createBackColorRule(TBXCustomGridRules* owner) { return new TBLBackColorRule(owner); }
TBXGridRule* TBLCustomGridRules::createEditStyleRule(TBXCustomGridRules* owner) { return new TBLEditStyleRule(owner); }
TBXGridRule* TBLCustomGridRules::createBoundLineRule(TBXCustomGridRules* owner) { return new TBLBoundLineRule(owner); }
TBXGridRule* TBLCustomGridRules::createAlignRule(TBXCustomGridRules* owner) { return new TBLAlignRule(owner); }
TBXGridRule* TBLCustomGridRules::createMarginRule(TBXCustomGridRules* owner) { return new TBLMarginRule(owner); }
TBXGridRule* TBLCustomGridRules::createReadonlyRule(TBXCustomGridRules* owner) { return new TBLReadonlyRule(owner); }
TBXGridRule* TBLCustomGridRules::createCanFocusRule(TBXCustomGridRules* owner) { return new TBLCanFocusRule(owner); }
TBXGridRule* TBLCustomGridRules::createHandleSymbolRule(TBXCustomGridRules* owner) { return new TBLHandleSymbolRule(owner); }
TBXGridRule* TBLCustomGridRules::createImageRule(TBXCustomGridRules* owner) { return new TBLImageRule(owner); }
TBXGridRule* TBLCustomGridRules::createCommentRule(TBXCustomGridRules* owner) { return new TBLCommentRule(owner); }
TBXGridRule* TBLCustomGridRules::createVisibleRule(TBXCustomGridRules* owner) { return new TBLVisibleRule(owner); }
TBXGridRule* TBLCustomGridRules::createMergeRule(TBXCustomGridRules* owner) { return new TBLMergeRule(owner); }
TBXGridRule* TBLCustomGridRules::createRejectDeleteRule(TBXCustomGridRules* owner) { return new TBLRejectDeleteRule(owner); }
TBXGridRule* TBLCustomGridRules::createRejectInsertRule(TBXCustomGridRules* owner) { return new TBLRejectInsertRule(owner); }
TBXGridRule* TBLCustomGridRules::createRejectInsertChildRule(TBXCustomGridRules* owner) { return new TBLRejectInsertChildRule(owner); }
TBXGridRule* TBLCustomGridRules::createRejectMoveRule(TBXCustomGridRules* owner) { return new TBLRejectMoveRule(owner); }
TBXGridRule* TBLCustomGridRules::createRejectLevelRule(TBXCustomGridRules* owner) { return new TBLRejectLevelRule(owner); }
TBXGridRule* TBLCustomGridRules::createEditFormRule(TBXCustomGridRules* owner) { return new TBLEditFormRule(owner); }
TBXGridRule* TBLCustomGridRules::createClearCellRule(TBXCustomGridRules* owner) { return new TBLClearCellRule(owner); }

TBLGridRules::TBLGridRules(TBXTableSetting* table)
    : TBXGridRules(table)
{
}

// A missing setting, or one of another class, fails the cast and gives a null table.
TBLTable TBLGridRules::table() const
{
    auto* bound = dynamic_cast<TBLTableSetting*>(tableSetting());
    return bound ? bound->table() : TBLTable();
}

// A null table is not asked for its schema; the null schema returned instead makes prepare() leave
// early.
TBLTableSchema TBLGridRules::tableSchema() const
{
    const TBLTable bound = table();
    return bound.isNull() ? TBLTableSchema() : bound.tableSchema();
}

// List order decides: the first matching rule wins and later ones are not evaluated. The result is
// the list's own object, not a copy, or null when nothing matches or kind lies outside 0 to
// gridRuleTypeCount - 1.
TBLGridRule* TBLGridRules::matchRule(int kind, TBLQueryGridVarValueEvent* varQuery,
                                     TBLCustomFieldSetting* fieldSetting, void* rowNode, int column,
                                     const TBLField& field) const
{
    if (kind < 0 || kind >= gridRuleTypeCount)
        return nullptr;
    for (TBXGridRule* rule : kindList(kind)) {
        auto* bound = dynamic_cast<TBLGridRule*>(rule);
        if (bound && bound->match(varQuery, fieldSetting, rowNode, column, field))
            return bound;
    }
    return nullptr;
}
