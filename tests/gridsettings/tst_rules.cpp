/*
 * Tests the rules attached to a table: their creation by kind, their stored records, and the lists
 * by kind that hold just the enabled ones. RuleTable supplies a setting with two columns and one
 * table, and fillRule() moves a rule away from its initial values so that a lost value shows up.
 * Rules are compared through their binary records, which covers each stored value without naming
 * it. The kind is checked separately, because the list writes it in front of the record.
 */
#include <gtest/gtest.h>

#include "GridSettingTestSupport.h"
#include "TBXColSettings.h"
#include "TBXCustomGridRules.h"
#include "TBXException.h"
#include "TBXRejectRule.h"
#include "TBXTableSettings.h"

namespace {

// The setting owns the table, so the plain pointer is valid just as long as this object lives.
struct RuleTable
{
    RuleTable()
        : setting(newSetting())
    {
        setting->colSettings()->insertColumn(-1);
        setting->colSettings()->insertColumn(-1);
        table = setting->tableSettings()->add(-1);
    }
    TBXCustomGridRules* rules() const { return table->rules(); }
    std::unique_ptr<TBXGridSetting> setting;
    TBXTableSetting* table;
};

// Gives every value of a rule something other than its initial value.
void fillRule(TBXGridRule* rule, int seed)
{
    // The seed goes into the name and both conditions, so two rules that changed places on the way
    // would not compare equal.
    rule->setName(QStringLiteral("rule%1").arg(seed));
    rule->setRecordCondition(QStringLiteral("=Kind=%1").arg(seed));
    rule->setFieldCondition(QStringLiteral("=Col>%1").arg(seed));
    // The first matching class ends this chain, while the reject classes further down are tested
    // one by one: a rule that passes several of those casts receives each set of values.
    if (auto* r = dynamic_cast<TBXFontRule*>(rule)) {
        r->FontName = QStringLiteral("Arial");
        r->FontSize = 12;
        r->FontColor = 0x000000FFu;
        r->FontStyles = 5;
    } else if (auto* r = dynamic_cast<TBXBackColorRule*>(rule)) {
        r->BackColor = 0;
    } else if (auto* r = dynamic_cast<TBXEditStyleRule*>(rule)) {
        r->EditStyle = 17;
    } else if (auto* r = dynamic_cast<TBXBoundLineRule*>(rule)) {
        r->RightLine = 1; r->BottomLine = 2; r->Diagonal = 3; r->AntiDiagonal = 4;
    } else if (auto* r = dynamic_cast<TBXAlignRule*>(rule)) {
        r->HorzAlignment = 2; r->VertAlignment = 1;
    } else if (auto* r = dynamic_cast<TBXMarginRule*>(rule)) {
        r->LeftMargin = 1; r->RightMargin = 3; r->TopMargin = 4; r->BottomMargin = 5;
    } else if (auto* r = dynamic_cast<TBXReadonlyRule*>(rule)) {
        r->setReadonly(false);
    } else if (auto* r = dynamic_cast<TBXCanFocusRule*>(rule)) {
        r->setCanFocus(false);
    } else if (auto* r = dynamic_cast<TBXHandleSymbolRule*>(rule)) {
        r->setHandleSymbol(true);
    } else if (auto* r = dynamic_cast<TBXImageRule*>(rule)) {
        r->ImageIndex = 0; r->ImageLayout = 2;
    } else if (auto* r = dynamic_cast<TBXCommentRule*>(rule)) {
        // The spaces around the text are deliberate: both stored forms must keep them.
        r->Comment = QStringLiteral("  note "); r->ShowComment = true;
    } else if (auto* r = dynamic_cast<TBXVisibleRule*>(rule)) {
        r->InVisibleText = QStringLiteral("***");
    } else if (auto* r = dynamic_cast<TBXMergeRule*>(rule)) {
        r->MergeExpr = QStringLiteral("=ID");
    } else if (auto* r = dynamic_cast<TBXEditFormRule*>(rule)) {
        r->setEditFormEnabled(false);
    } else if (auto* r = dynamic_cast<TBXClearCellRule*>(rule)) {
        r->setAllowClear(false);
    }
    if (auto* r = dynamic_cast<TBXRejectRule*>(rule))
        r->IsTree = 1;
    if (auto* r = dynamic_cast<TBXRejectInsertRule*>(rule)) {
        r->TableNames = QStringLiteral("A;B"); r->IsBefore = 1;
    }
    if (auto* r = dynamic_cast<TBXRejectInsertChildRule*>(rule))
        r->Level = 2;
    if (auto* r = dynamic_cast<TBXRejectMoveRule*>(rule)) {
        r->IsMoveUp = 1; r->IncludeChild = 1;
    }
    if (auto* r = dynamic_cast<TBXRejectLevelRule*>(rule)) {
        r->IsLevelUp = 1; r->IsFixPos = 1;
    }
}

// The rule's record without the list around it, as the comparison of two rules.
QByteArray recordOf(const TBXGridRule* rule)
{
    return binaryOf(*rule);
}

}

TEST(GridRules, AllKindsRoundTripThroughBothForms)
{
    RuleTable t;
    for (int kind = 0; kind < gridRuleTypeCount; ++kind) {
        // Rules are appended in the order of their kinds, so the kind doubles as the index when
        // the copies are compared.
        TBXGridRule* rule = t.rules()->insert(-1, kind);
        ASSERT_NE(rule, nullptr) << kind;
        EXPECT_EQ(rule->ruleType(), kind);
        fillRule(rule, kind);
        // Kinds 0, 3, 6 and so on are disabled, which makes both states of the enabled value pass
        // through each form.
        if (kind % 3 == 0)
            rule->setEnabled(false);
    }
    auto viaBinary = binaryCopy(*t.setting);
    auto viaXml = xmlCopy(*t.setting);
    for (TBXGridSetting* copy : {viaBinary.get(), viaXml.get()}) {
        TBXCustomGridRules* rules = copy->tableSettings()->tableSetting(0)->rules();
        ASSERT_EQ(rules->count(), gridRuleTypeCount);
        for (int kind = 0; kind < gridRuleTypeCount; ++kind) {
            const TBXGridRule* original = t.rules()->rule(kind);
            const TBXGridRule* back = rules->rule(kind);
            EXPECT_EQ(back->ruleType(), kind);
            EXPECT_EQ(back->enabled(), original->enabled()) << kind;
            // Equal bytes mean equal stored values, whichever form the copy came through.
            EXPECT_EQ(recordOf(back), recordOf(original)) << "kind " << kind;
        }
    }
}

TEST(GridRules, InitialRecords)
{
    RuleTable t;
    struct Case { int kind; const char* kindPartHex; };
    // Numbers of four bytes have the low byte first: the font size 9 is 09000000, and the colour
    // 0xFF7D7D7D is 7d7d7dff. The record for inserting a child begins like the one for inserting
    // and adds four bytes at its end.
    const Case cases[] = {
        {grtFont, "04cbcecce5" "09000000" "00" "000000ff"},
        {grtBackColor, "7d7d7dff"},
        {grtBoundLine, "00000000"},
        {grtAlignment, "0003"},
        {grtMargin, "02020202"},
        {grtImage, "ffffffff00"},
        {grtRejectInsert, "00000000" "00" "00000000"},
        {grtRejectInsertChild, "00000000" "00" "00000000" "ffffffff"},
        {grtClearCell, "01"},
    };
    // Common part of a fresh rule: empty name, enabled, two empty long texts.
    const QByteArray common = QByteArray::fromHex("00" "01" "00000000" "00000000");
    for (const Case& c : cases) {
        TBXGridRule* rule = t.rules()->insert(-1, c.kind);
        EXPECT_EQ(recordOf(rule), common + QByteArray::fromHex(c.kindPartHex)) << c.kind;
    }
    auto* line = dynamic_cast<TBXBoundLineRule*>(t.rules()->insert(-1, grtBoundLine));
    // Four different values pin down the order of the bytes; with equal ones, two swapped lines
    // would go unnoticed.
    line->RightLine = 1; line->BottomLine = 2; line->Diagonal = 3; line->AntiDiagonal = 4;
    EXPECT_EQ(recordOf(line), common + QByteArray::fromHex("01020304"));
}

TEST(GridRules, KindListsHoldEnabledRulesInOrder)
{
    RuleTable t;
    TBXCustomGridRules* rules = t.rules();
    for (int k = 0; k < gridRuleTypeCount; ++k)
        EXPECT_FALSE(rules->hasRules(k));
    // An empty list is stored as its count alone, four zero bytes.
    EXPECT_EQ(binaryOf(*rules), QByteArray(4, '\0'));

    TBXGridRule* a = rules->insert(-1, grtFont);
    TBXGridRule* b = rules->insert(-1, grtFont);
    TBXGridRule* c = rules->insert(-1, grtFont);
    b->setEnabled(false);
    EXPECT_EQ(rules->kindList(grtFont), (QList<TBXGridRule*>{a, c}));
    // Enabling b again must put it back between a and c. The kind list follows the order of the
    // rules, not the order in which they were enabled.
    b->setEnabled(true);
    EXPECT_EQ(rules->kindList(grtFont), (QList<TBXGridRule*>{a, b, c}));

    TBXGridRule* m = rules->insert(0, grtMargin);
    EXPECT_EQ(rules->rule(0), m);
    EXPECT_TRUE(rules->hasRules(grtMargin));
    // 20 is not a known kind: insert() returns null and adds nothing, so the count stays at three
    // font rules and one margin rule.
    EXPECT_EQ(rules->insert(-1, 20), nullptr);
    EXPECT_EQ(rules->count(), 4);
    rules->clear();
    EXPECT_EQ(rules->count(), 0);
    EXPECT_FALSE(rules->hasRules(grtFont));
}

TEST(GridRules, FixedColsIsCopiedAtCreation)
{
    RuleTable t;
    // The rule takes the value 3 when it is created and keeps it after the setting goes to 1. A
    // rule without an owner has nothing to copy and reports 0.
    t.setting->setFixedCols(3);
    TBXGridRule* rule = t.rules()->insert(-1, grtReadonly);
    t.setting->setFixedCols(1);
    EXPECT_EQ(rule->fixedCols(), 3);
    TBXFontRule loose(nullptr);
    EXPECT_EQ(loose.fixedCols(), 0);
}

TEST(GridRules, UnknownKindByteIsRefused)
{
    RuleTable t;
    // One rule of kind 0x14, which is 20, followed by an otherwise valid record: empty name,
    // enabled, two empty long texts. Only the kind can cause the refusal.
    const QByteArray block = QByteArray::fromHex("01000000" "14" "00" "01" "00000000" "00000000");
    EXPECT_THROW(readBinary(*t.rules(), block), TBXException);
    // A refused block must not leave a half-read rule in the list.
    EXPECT_EQ(t.rules()->count(), 0);
}

TEST(GridRules, FontStyles)
{
    QFont font;
    // The mask is 21. Bold and underline come on while italic and strike-out stay off, and 75 is
    // the bold weight on Qt's scale from 0 to 99.
    TBXGridRule::applyFontStyles(font, 1 | 4 | 16);
    EXPECT_EQ(font.weight(), 75);
    EXPECT_FALSE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_FALSE(font.strikeOut());
}
