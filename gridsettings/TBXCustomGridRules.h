/*
 * Keeps the rules of one table in a single ordered list and, beside it, a ready list per kind, so
 * a question asked for a cell can read the short list of its kind instead of scanning all rules.
 * New rules come from insert(), which picks by kind among virtual factories, and read() and
 * write() carry the rules through a device. The base class leaves open which grid and table it
 * serves; TBXGridRules binds it to a table setting.
 */
#ifndef GRIDSETTINGS_TBXCUSTOMGRIDRULES_H
#define GRIDSETTINGS_TBXCUSTOMGRIDRULES_H

#include <QIODevice>
#include <QList>
#include <QString>

#include "TBXGridRule.h"

class TBXGridSetting;
class TBXTableSetting;

// The rules of one table setting, in order, with one list of enabled rules per
// kind for the questions asked per cell. Rules are made through one factory per
// kind so an engine-bound list can make engine-bound rules.
class TBXCustomGridRules
{
public:
    TBXCustomGridRules();
    virtual ~TBXCustomGridRules();

    virtual TBXGridSetting* gridSetting() const = 0;
    virtual QString tableName() const = 0;
    virtual bool isActive() const;
    virtual int tableIndex() const;

    // Twenty factories stand against the kinds 0..19 that insert() accepts, so a new kind needs a
    // factory of its own here.
    virtual TBXGridRule* createFontRule(TBXCustomGridRules* owner);
    virtual TBXGridRule* createBackColorRule(TBXCustomGridRules* owner);
    virtual TBXGridRule* createEditStyleRule(TBXCustomGridRules* owner);
    virtual TBXGridRule* createBoundLineRule(TBXCustomGridRules* owner);
    virtual TBXGridRule* createAlignRule(TBXCustomGridRules* owner);
    virtual TBXGridRule* createMarginRule(TBXCustomGridRules* owner);
    virtual TBXGridRule* createReadonlyRule(TBXCustomGridRules* owner);
    virtual TBXGridRule* createCanFocusRule(TBXCustomGridRules* owner);
    virtual TBXGridRule* createHandleSymbolRule(TBXCustomGridRules* owner);
    virtual TBXGridRule* createImageRule(TBXCustomGridRules* owner);
    virtual TBXGridRule* createCommentRule(TBXCustomGridRules* owner);
    virtual TBXGridRule* createVisibleRule(TBXCustomGridRules* owner);
    virtual TBXGridRule* createMergeRule(TBXCustomGridRules* owner);
    virtual TBXGridRule* createRejectDeleteRule(TBXCustomGridRules* owner);
    virtual TBXGridRule* createRejectInsertRule(TBXCustomGridRules* owner);
    virtual TBXGridRule* createRejectInsertChildRule(TBXCustomGridRules* owner);
    virtual TBXGridRule* createRejectMoveRule(TBXCustomGridRules* owner);
    virtual TBXGridRule* createRejectLevelRule(TBXCustomGridRules* owner);
    virtual TBXGridRule* createEditFormRule(TBXCustomGridRules* owner);
    virtual TBXGridRule* createClearCellRule(TBXCustomGridRules* owner);

    // A kind outside 0..19 makes nothing and answers null. A negative index appends.
    TBXGridRule* insert(int index, int kind);
    void clear();
    // The kind indexes the array unchecked, here and in kindList(), so it must lie in
    // 0..gridRuleTypeCount - 1.
    bool hasRules(int kind) const { return !m_kindLists[kind].isEmpty(); }
    // hasRules() and kindList() read the stored list and do not look at the rules themselves, so a
    // rule switched on or off shows there once its kind is rebuilt.
    void rebuildKindList(int kind);
    // Hands out the stored list itself, not a copy: the reference follows later changes and must
    // not outlive this object.
    const QList<TBXGridRule*>& kindList(int kind) const { return m_kindLists[kind]; }

    int count() const { return m_rules.size(); }
    TBXGridRule* rule(int index) const { return m_rules.at(index); }
    const QList<TBXGridRule*>& rules() const { return m_rules; }

    void read(QIODevice* device);
    void write(QIODevice* device) const;

private:
    Q_DISABLE_COPY(TBXCustomGridRules)
    TBXGridRule* createRule(int kind);

    QList<TBXGridRule*> m_rules;
    QList<TBXGridRule*> m_kindLists[gridRuleTypeCount];
};

// The rule list of a table setting.
class TBXGridRules : public virtual TBXCustomGridRules
{
public:
    // The base is virtual, so the most derived class constructs it, and a class that joins this
    // one with another heir of the base still has one set of rule lists.
    explicit TBXGridRules(TBXTableSetting* table);

    TBXGridSetting* gridSetting() const override;
    QString tableName() const override;
    bool isActive() const override;
    int tableIndex() const override;

    TBXTableSetting* tableSetting() const { return m_table; }

private:
    // Not owned: nothing in this class deletes it, so the table setting must outlive its rules.
    TBXTableSetting* m_table;
};

#endif
