/*
 * Holds an ordered list of grid rules, creates them by kind and stores them in a binary stream.
 * The main list owns the rules and fixes their order, while a second set of lists, one per kind,
 * points to the enabled rules of that kind in the same order. insert() and read() both make rules
 * through createRule(), which hands the work to one create method per kind. TBXGridRules ties such
 * a list to a table setting and finds the grid setting, activity and table index through it.
 */
#include "TBXCustomGridRules.h"

#include "TBXBinaryIO.h"
#include "TBXException.h"
#include "TBXGridSetting.h"
#include "TBXRejectRule.h"
#include "TBXTableSettings.h"

TBXCustomGridRules::TBXCustomGridRules() = default;

TBXCustomGridRules::~TBXCustomGridRules()
{
    // The rules belong to this list and go with it.
    clear();
}

bool TBXCustomGridRules::isActive() const
{
    // A list that is not tied to a table has no grid setting to ask, so it counts as inactive and
    // reports table index -1. TBXGridRules gives its own answers.
    return false;
}

int TBXCustomGridRules::tableIndex() const
{
    return -1;
}

TBXGridRule* TBXCustomGridRules::createFontRule(TBXCustomGridRules* o) { return new TBXFontRule(o); }
TBXGridRule* TBXCustomGridRules::createBackColorRule(TBXCustomGridRules* o) { return new TBXBackColorRule(o); }
TBXGridRule* TBXCustomGridRules::createEditStyleRule(TBXCustomGridRules* o) { return new TBXEditStyleRule(o); }
TBXGridRule* TBXCustomGridRules::createBoundLineRule(TBXCustomGridRules* o) { return new TBXBoundLineRule(o); }
TBXGridRule* TBXCustomGridRules::createAlignRule(TBXCustomGridRules* o) { return new TBXAlignRule(o); }
TBXGridRule* TBXCustomGridRules::createMarginRule(TBXCustomGridRules* o) { return new TBXMarginRule(o); }
TBXGridRule* TBXCustomGridRules::createReadonlyRule(TBXCustomGridRules* o) { return new TBXReadonlyRule(o); }
TBXGridRule* TBXCustomGridRules::createCanFocusRule(TBXCustomGridRules* o) { return new TBXCanFocusRule(o); }
TBXGridRule* TBXCustomGridRules::createHandleSymbolRule(TBXCustomGridRules* o) { return new TBXHandleSymbolRule(o); }
TBXGridRule* TBXCustomGridRules::createImageRule(TBXCustomGridRules* o) { return new TBXImageRule(o); }
TBXGridRule* TBXCustomGridRules::createCommentRule(TBXCustomGridRules* o) { return new TBXCommentRule(o); }
TBXGridRule* TBXCustomGridRules::createVisibleRule(TBXCustomGridRules* o) { return new TBXVisibleRule(o); }
TBXGridRule* TBXCustomGridRules::createMergeRule(TBXCustomGridRules* o) { return new TBXMergeRule(o); }
TBXGridRule* TBXCustomGridRules::createRejectDeleteRule(TBXCustomGridRules* o) { return new TBXRejectDeleteRule(o); }
TBXGridRule* TBXCustomGridRules::createRejectInsertRule(TBXCustomGridRules* o) { return new TBXRejectInsertRule(o); }
TBXGridRule* TBXCustomGridRules::createRejectInsertChildRule(TBXCustomGridRules* o) { return new TBXRejectInsertChildRule(o); }
TBXGridRule* TBXCustomGridRules::createRejectMoveRule(TBXCustomGridRules* o) { return new TBXRejectMoveRule(o); }
TBXGridRule* TBXCustomGridRules::createRejectLevelRule(TBXCustomGridRules* o) { return new TBXRejectLevelRule(o); }
TBXGridRule* TBXCustomGridRules::createEditFormRule(TBXCustomGridRules* o) { return new TBXEditFormRule(o); }
TBXGridRule* TBXCustomGridRules::createClearCellRule(TBXCustomGridRules* o) { return new TBXClearCellRule(o); }

// Each rule is created with this list as its argument but is not added to it; the caller has to
// store the result, or it leaks.
TBXGridRule* TBXCustomGridRules::createRule(int kind)
{
    switch (kind) {
    case grtFont: return createFontRule(this);
    case grtBackColor: return createBackColorRule(this);
    case grtEditStyle: return createEditStyleRule(this);
    case grtBoundLine: return createBoundLineRule(this);
    case grtAlignment: return createAlignRule(this);
    case grtMargin: return createMarginRule(this);
    case grtReadonly: return createReadonlyRule(this);
    case grtCanFocus: return createCanFocusRule(this);
    case grtHandleSymbol: return createHandleSymbolRule(this);
    case grtImage: return createImageRule(this);
    case grtComment: return createCommentRule(this);
    case grtVisible: return createVisibleRule(this);
    case grtMerge: return createMergeRule(this);
    case grtRejectDelete: return createRejectDeleteRule(this);
    case grtRejectInsert: return createRejectInsertRule(this);
    case grtRejectInsertChild: return createRejectInsertChildRule(this);
    case grtRejectMove: return createRejectMoveRule(this);
    case grtRejectLevel: return createRejectLevelRule(this);
    case grtEditForm: return createEditFormRule(this);
    case grtClearCell: return createClearCellRule(this);
    // A kind without a case yields null, which insert() passes on to its caller.
    default: return nullptr;
    }
}

TBXGridRule* TBXCustomGridRules::insert(int index, int kind)
{
    // The rule is made before either list changes, so an unknown kind leaves both as they were.
    TBXGridRule* rule = createRule(kind);
    if (!rule)
        return nullptr;
    // An index out of range appends: with 3 rules, -1 and 7 both place the new one at index 3.
    if (index < 0 || index > m_rules.size())
        m_rules.append(rule);
    else
        m_rules.insert(index, rule);
    // The kind list is rebuilt, not appended to, because the new rule may fall between others of
    // its kind. Inserting an enabled font rule at index 1 of font, image, font makes it the second
    // of three in the font list, if the others are enabled.
    rebuildKindList(kind);
    return rule;
}

void TBXCustomGridRules::clear()
{
    // The kind lists only borrow the rules, so they are emptied before the rules are deleted.
    for (QList<TBXGridRule*>& list : m_kindLists)
        list.clear();
    // The member list is emptied before the deletion, so code that looks at it while a rule is
    // being destroyed finds no half-deleted entries.
    const QList<TBXGridRule*> rules = m_rules;
    m_rules.clear();
    qDeleteAll(rules);
}

void TBXCustomGridRules::rebuildKindList(int kind)
{
    // The kind is used directly as an index, so callers must have checked it. insert() does so
    // through createRule() and read() by its range test.
    QList<TBXGridRule*>& list = m_kindLists[kind];
    list.clear();
    for (TBXGridRule* rule : qAsConst(m_rules)) {
        // A disabled rule stays in the main list and is still written to the stream. A later
        // change of its enabled state shows in the kind list after the next rebuild.
        if (rule->enabled() && rule->ruleType() == kind)
            list.append(rule);
    }
}

void TBXCustomGridRules::read(QIODevice* device)
{
    clear();
    // A rule takes at least its kind byte and the fixed part of its record.
    const int n = tbxio::readCount(device, 11);
    for (int i = 0; i < n; ++i) {
        const quint8 kind = tbxio::readU8(device);
        // The record length of an unknown kind cannot be told: the stream is lost here.
        if (kind >= gridRuleTypeCount)
            TBXException::raiseFmtInt(tbxTr("Unknown grid rule type %d in the stream"), kind, -1);
        TBXGridRule* rule = createRule(kind);
        // The list takes ownership before the record is read, so a rule whose reading throws is
        // still deleted by clear().
        m_rules.append(rule);
        rebuildKindList(kind);
        rule->read(device);
    }
}

void TBXCustomGridRules::write(QIODevice* device) const
{
    tbxio::writeU32(device, quint32(m_rules.size()));
    for (TBXGridRule* rule : m_rules) {
        // The kind byte goes ahead of the record because read() needs it to create the right rule
        // before that rule can read its own data.
        tbxio::writeU8(device, quint8(rule->ruleType()));
        rule->write(device);
    }
}

TBXGridRules::TBXGridRules(TBXTableSetting* table)
    : m_table(table)
{
}

TBXGridSetting* TBXGridRules::gridSetting() const
{
    // A table setting can be missing or have no owner. Both cases give null, which isActive()
    // turns into false.
    if (!m_table || !m_table->owner())
        return nullptr;
    return m_table->owner()->owner();
}

QString TBXGridRules::tableName() const
{
    // Without a table the name is an empty string.
    return m_table ? m_table->fullTableName() : QString();
}

bool TBXGridRules::isActive() const
{
    TBXGridSetting* setting = gridSetting();
    return setting && setting->isActive();
}

int TBXGridRules::tableIndex() const
{
    // Repeats the test of gridSetting(), since the position is asked of the table's owner, and -1
    // stands for no position.
    if (!m_table || !m_table->owner())
        return -1;
    return m_table->owner()->indexOf(m_table);
}
