/*
 * Declares the rules that reject deleting, inserting, moving or changing the level of a row. A
 * common base adds one flag and its storage to TBXGridRule, and the concrete classes add their own
 * fields and report their kind through ruleType(). Inheritance is virtual throughout, so going
 * down from a TBXGridRule pointer needs dynamic_cast; static_cast does not compile.
 */
#ifndef GRIDSETTINGS_TBXREJECTRULE_H
#define GRIDSETTINGS_TBXREJECTRULE_H

#include "TBXGridRule.h"

// Rules that refuse an operation on a row. The flags are stored with the rule;
// whether the operation is refused depends only on the conditions.
class TBXRejectRule : public virtual TBXGridRule
{
public:
    explicit TBXRejectRule(TBXCustomGridRules* owner);
    void read(QIODevice* device) override;
    void write(QIODevice* device) const override;

    qint32 IsTree = 0;
};

// Adds no fields, so it inherits read and write, and its stored form is that of TBXRejectRule.
class TBXRejectDeleteRule : public virtual TBXRejectRule
{
public:
    explicit TBXRejectDeleteRule(TBXCustomGridRules* owner);
    TBXGridRuleType ruleType() const override { return grtRejectDelete; }
};

class TBXRejectInsertRule : public virtual TBXRejectRule
{
public:
    explicit TBXRejectInsertRule(TBXCustomGridRules* owner);
    void read(QIODevice* device) override;
    void write(QIODevice* device) const override;
    TBXGridRuleType ruleType() const override { return grtRejectInsert; }

    QString TableNames;
    qint32 IsBefore = 0;
};

// Is also a TBXRejectInsertRule, so a dynamic_cast to that type succeeds here too. Compare
// ruleType() to tell the two apart.
class TBXRejectInsertChildRule : public virtual TBXRejectInsertRule
{
public:
    explicit TBXRejectInsertChildRule(TBXCustomGridRules* owner);
    void read(QIODevice* device) override;
    void write(QIODevice* device) const override;
    TBXGridRuleType ruleType() const override { return grtRejectInsertChild; }

    // Starts at -1, unlike the other numbers here, which start at 0.
    qint32 Level = -1;
};

class TBXRejectMoveRule : public virtual TBXRejectRule
{
public:
    explicit TBXRejectMoveRule(TBXCustomGridRules* owner);
    void read(QIODevice* device) override;
    void write(QIODevice* device) const override;
    TBXGridRuleType ruleType() const override { return grtRejectMove; }

    qint32 IsMoveUp = 0;
    qint32 IncludeChild = 0;
};

class TBXRejectLevelRule : public virtual TBXRejectRule
{
public:
    explicit TBXRejectLevelRule(TBXCustomGridRules* owner);
    void read(QIODevice* device) override;
    void write(QIODevice* device) const override;
    TBXGridRuleType ruleType() const override { return grtRejectLevel; }

    qint32 IsLevelUp = 0;
    qint32 IsFixPos = 0;
};

#endif
