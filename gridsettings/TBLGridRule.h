#ifndef GRIDSETTINGS_TBLGRIDRULE_H
#define GRIDSETTINGS_TBLGRIDRULE_H

#include "TBLField.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBXCustomGridRules.h"
#include "TBXGridRule.h"
#include "TBXRejectRule.h"

class TBLCustomFieldSetting;
class TBLGridSettingFieldParser;
class TBLGridSettingParser;
class TBLQueryGridVarValueEvent;
class TBLTableSetting;

// The engine-bound half of a grid rule: its record and field conditions parsed
// over the engine, and the decision whether it applies to one cell or row.
class TBLGridRule : public virtual TBXGridRule
{
public:
    explicit TBLGridRule(TBXCustomGridRules* owner);
    ~TBLGridRule() override;

    // column is the data column, -1 for a row question; field and fieldSetting may be empty.
    virtual bool match(TBLQueryGridVarValueEvent* varQuery, TBLCustomFieldSetting* fieldSetting, void* rowNode,
                       int column, const TBLField& field);

    // Raises on a bad field condition; a record condition that is no truth value
    // is refused with a warning, and the rule then never applies.
    void prepare() override;
    void clearParsers() override;
    int conditionRefCount() const override;

    TBLGridSettingFieldParser* fieldConditionParser() const { return m_fieldConditionParser; }
    TBLGridSettingParser* recordConditionParser() const { return m_recordConditionParser; }
    bool recordConditionRefused() const { return m_recordConditionRefused; }
    // The kinds that refuse a row operation.
    bool isRejectRule() const;

private:
    bool matchConditions(TBLQueryGridVarValueEvent* varQuery, TBLCustomFieldSetting* fieldSetting, void* rowNode,
                         int column, const TBLField& field);
    QString describe() const;

    TBLGridSettingFieldParser* m_fieldConditionParser = nullptr;
    TBLGridSettingParser* m_recordConditionParser = nullptr;
    bool m_recordConditionRefused = false;
};

// The engine-bound class of a plain kind: both share one TBXGridRule part.
template <class Kind>
class TBLKindRule : public TBLGridRule, public Kind
{
public:
    explicit TBLKindRule(TBXCustomGridRules* owner)
        : TBXGridRule(owner)
        , TBLGridRule(owner)
        , Kind(owner)
    {
    }
};

using TBLFontRule = TBLKindRule<TBXFontRule>;
using TBLBackColorRule = TBLKindRule<TBXBackColorRule>;
using TBLEditStyleRule = TBLKindRule<TBXEditStyleRule>;
using TBLBoundLineRule = TBLKindRule<TBXBoundLineRule>;
using TBLAlignRule = TBLKindRule<TBXAlignRule>;
using TBLMarginRule = TBLKindRule<TBXMarginRule>;
using TBLReadonlyRule = TBLKindRule<TBXReadonlyRule>;
using TBLCanFocusRule = TBLKindRule<TBXCanFocusRule>;
using TBLHandleSymbolRule = TBLKindRule<TBXHandleSymbolRule>;
using TBLImageRule = TBLKindRule<TBXImageRule>;
using TBLCommentRule = TBLKindRule<TBXCommentRule>;
using TBLVisibleRule = TBLKindRule<TBXVisibleRule>;
using TBLMergeRule = TBLKindRule<TBXMergeRule>;
using TBLClearCellRule = TBLKindRule<TBXClearCellRule>;

class TBLEditFormRule : public TBLKindRule<TBXEditFormRule>
{
public:
    explicit TBLEditFormRule(TBXCustomGridRules* owner);
    bool isEditForm() const { return editFormEnabled(); }
};

class TBLRejectRule : public TBLGridRule, public virtual TBXRejectRule
{
public:
    explicit TBLRejectRule(TBXCustomGridRules* owner);
};

class TBLRejectDeleteRule : public TBLRejectRule, public TBXRejectDeleteRule
{
public:
    explicit TBLRejectDeleteRule(TBXCustomGridRules* owner);
};

class TBLRejectInsertRule : public TBLRejectRule, public virtual TBXRejectInsertRule
{
public:
    explicit TBLRejectInsertRule(TBXCustomGridRules* owner);
};

class TBLRejectInsertChildRule : public TBLRejectInsertRule, public TBXRejectInsertChildRule
{
public:
    explicit TBLRejectInsertChildRule(TBXCustomGridRules* owner);
};

class TBLRejectMoveRule : public TBLRejectRule, public TBXRejectMoveRule
{
public:
    explicit TBLRejectMoveRule(TBXCustomGridRules* owner);
};

class TBLRejectLevelRule : public TBLRejectRule, public TBXRejectLevelRule
{
public:
    explicit TBLRejectLevelRule(TBXCustomGridRules* owner);
};

// A rule list that makes engine-bound rules; table and schema are none here.
class TBLCustomGridRules : public virtual TBXCustomGridRules
{
public:
    TBLCustomGridRules();

    virtual TBLTable table() const;
    virtual TBLTableSchema tableSchema() const;

    TBXGridRule* createFontRule(TBXCustomGridRules* owner) override;
    TBXGridRule* createBackColorRule(TBXCustomGridRules* owner) override;
    TBXGridRule* createEditStyleRule(TBXCustomGridRules* owner) override;
    TBXGridRule* createBoundLineRule(TBXCustomGridRules* owner) override;
    TBXGridRule* createAlignRule(TBXCustomGridRules* owner) override;
    TBXGridRule* createMarginRule(TBXCustomGridRules* owner) override;
    TBXGridRule* createReadonlyRule(TBXCustomGridRules* owner) override;
    TBXGridRule* createCanFocusRule(TBXCustomGridRules* owner) override;
    TBXGridRule* createHandleSymbolRule(TBXCustomGridRules* owner) override;
    TBXGridRule* createImageRule(TBXCustomGridRules* owner) override;
    TBXGridRule* createCommentRule(TBXCustomGridRules* owner) override;
    TBXGridRule* createVisibleRule(TBXCustomGridRules* owner) override;
    TBXGridRule* createMergeRule(TBXCustomGridRules* owner) override;
    TBXGridRule* createRejectDeleteRule(TBXCustomGridRules* owner) override;
    TBXGridRule* createRejectInsertRule(TBXCustomGridRules* owner) override;
    TBXGridRule* createRejectInsertChildRule(TBXCustomGridRules* owner) override;
    TBXGridRule* createRejectMoveRule(TBXCustomGridRules* owner) override;
    TBXGridRule* createRejectLevelRule(TBXCustomGridRules* owner) override;
    TBXGridRule* createEditFormRule(TBXCustomGridRules* owner) override;
    TBXGridRule* createClearCellRule(TBXCustomGridRules* owner) override;
};

// The rule list of an engine-bound table setting.
class TBLGridRules : public TBLCustomGridRules, public TBXGridRules
{
public:
    explicit TBLGridRules(TBXTableSetting* table);

    // The bound table of the table setting; none while it is unbound.
    TBLTable table() const override;
    TBLTableSchema tableSchema() const override;

    // The first enabled rule of kind that applies, in list order; none when no rule does.
    TBLGridRule* matchRule(int kind, TBLQueryGridVarValueEvent* varQuery, TBLCustomFieldSetting* fieldSetting,
                           void* rowNode, int column, const TBLField& field) const;
};

#endif
