/*
 * Declares the conditional rules of a grid: a shared base with name, enable flag and two condition
 * texts, and one class per kind with the values it sets. A rule reports its kind through
 * ruleType(), and the base passes that to the owning TBXCustomGridRules when the rule is switched
 * on or off, so the owner can rebuild that kind's list. Kinds derive virtually from the base,
 * which means the most derived class must construct TBXGridRule itself. The setters for names,
 * conditions and kind values only store; setEnabled() alone tells the owner.
 */
#ifndef GRIDSETTINGS_TBXGRIDRULE_H
#define GRIDSETTINGS_TBXGRIDRULE_H

#include <QFont>
#include <QIODevice>
#include <QString>

class TBXCustomGridRules;

// Numbered from 0 (grtFont) to 19 (grtClearCell) without gaps. The five grtReject kinds have no
// class of their own in this header.
enum TBXGridRuleType {
    grtFont,
    grtBackColor,
    grtEditStyle,
    grtBoundLine,
    grtAlignment,
    grtMargin,
    grtReadonly,
    grtCanFocus,
    grtHandleSymbol,
    grtImage,
    grtComment,
    grtVisible,
    grtMerge,
    grtRejectDelete,
    grtRejectInsert,
    grtRejectInsertChild,
    grtRejectMove,
    grtRejectLevel,
    grtEditForm,
    grtClearCell
};
// Must stay one above the last enumerator, 19 + 1 here; a kind added to the enum needs this raised
// too.
constexpr int gridRuleTypeCount = 20;

// A conditional cell property of one table setting. Kinds derive virtually, so
// an engine-bound rule shares this part with its kind class.
class TBXGridRule
{
public:
    explicit TBXGridRule(TBXCustomGridRules* owner);
    virtual ~TBXGridRule();

    // An override calls the base version first and then handles its own values, in the same order
    // as write().
    virtual void read(QIODevice* device);
    virtual void write(QIODevice* device) const;
    // False unless a kind overrides it; the edit-style, comment and flag kinds keep that answer.
    virtual bool isStyleRule() const;
    // prepare() and clearParsers() do nothing in the base, and the kinds below leave them so; they
    // are hooks for derived rules.
    virtual void prepare();
    virtual void clearParsers();
    // The base returns -1, a value no real count can have.
    virtual int conditionRefCount() const;
    // Pure virtual, so the base cannot be created alone. setEnabled() calls it, so a rule must be
    // fully constructed before it is switched.
    virtual TBXGridRuleType ruleType() const = 0;

    TBXCustomGridRules* owner() const { return m_owner; }
    int fixedCols() const { return m_fixedCols; }

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString recordCondition() const { return m_recordCondition; }
    void setRecordCondition(const QString& text) { m_recordCondition = text; }
    QString fieldCondition() const { return m_fieldCondition; }
    void setFieldCondition(const QString& text) { m_fieldCondition = text; }
    bool enabled() const { return m_enable != 0; }
    // A change rebuilds the owner's list of enabled rules of this kind.
    void setEnabled(bool enabled);

    // styles is a sum of 1 bold, 2 italic, 4 underline and 8 strikeout; 0 clears all four.
    static void applyFontStyles(QFont& font, int styles);

private:
    // A rule is tied to its owner's lists by identity, so it is passed by pointer and not copied.
    Q_DISABLE_COPY(TBXGridRule)
    TBXCustomGridRules* m_owner;
    // A byte rather than a bool, so a loaded value such as 2 is written back unchanged; 0 is off,
    // anything else on.
    quint8 m_enable = 1;
    QString m_fieldCondition;
    QString m_recordCondition;
    QString m_name;
    // Set in the constructor only; 0 when there is no owner or grid setting.
    int m_fixedCols = 0;
};

class TBXFontRule : public virtual TBXGridRule
{
public:
    explicit TBXFontRule(TBXCustomGridRules* owner);
    void read(QIODevice* device) override;
    void write(QIODevice* device) const override;
    bool isStyleRule() const override { return true; }
    TBXGridRuleType ruleType() const override { return grtFont; }

    // The colour and the family name get their defaults in the constructor, as they have no
    // initializer here.
    quint32 FontColor;
    QString FontName;
    qint32 FontSize = 9;
    // Bit mask in the form applyFontStyles() takes; the stream keeps its low 8 bits.
    quint32 FontStyles = 0;
};

class TBXBackColorRule : public virtual TBXGridRule
{
public:
    explicit TBXBackColorRule(TBXCustomGridRules* owner);
    void read(QIODevice* device) override;
    void write(QIODevice* device) const override;
    bool isStyleRule() const override { return true; }
    TBXGridRuleType ruleType() const override { return grtBackColor; }

    // Starts as tbxColorGrey, set by the constructor.
    quint32 BackColor;
};

// Not a style rule: isStyleRule() keeps the base answer of false.
class TBXEditStyleRule : public virtual TBXGridRule
{
public:
    explicit TBXEditStyleRule(TBXCustomGridRules* owner);
    void read(QIODevice* device) override;
    void write(QIODevice* device) const override;
    TBXGridRuleType ruleType() const override { return grtEditStyle; }

    // Saved as one byte, so only 0 to 255 survive a round trip.
    qint32 EditStyle = 0;
};

class TBXBoundLineRule : public virtual TBXGridRule
{
public:
    explicit TBXBoundLineRule(TBXCustomGridRules* owner);
    void read(QIODevice* device) override;
    void write(QIODevice* device) const override;
    bool isStyleRule() const override { return true; }
    TBXGridRuleType ruleType() const override { return grtBoundLine; }

    // Each line is a byte of its own and starts at 0. The declaration order here differs from the
    // stream order, which write() alone decides.
    quint8 AntiDiagonal = 0;
    quint8 BottomLine = 0;
    quint8 Diagonal = 0;
    quint8 RightLine = 0;
};

class TBXAlignRule : public virtual TBXGridRule
{
public:
    explicit TBXAlignRule(TBXCustomGridRules* owner);
    void read(QIODevice* device) override;
    void write(QIODevice* device) const override;
    bool isStyleRule() const override { return true; }
    TBXGridRuleType ruleType() const override { return grtAlignment; }

    qint32 HorzAlignment = 0;
    // Starts at 3, unlike the horizontal value, and like it is saved as one byte.
    qint32 VertAlignment = 3;
};

class TBXMarginRule : public virtual TBXGridRule
{
public:
    explicit TBXMarginRule(TBXCustomGridRules* owner);
    void read(QIODevice* device) override;
    void write(QIODevice* device) const override;
    bool isStyleRule() const override { return true; }
    TBXGridRuleType ruleType() const override { return grtMargin; }

    // Unsigned bytes, so a margin runs from 0 to 255 and cannot be negative.
    quint8 LeftMargin = 2;
    quint8 RightMargin = 2;
    quint8 TopMargin = 2;
    quint8 BottomMargin = 2;
};

// The five kinds that carry one flag byte.
class TBXFlagRule : public virtual TBXGridRule
{
public:
    TBXFlagRule(TBXCustomGridRules* owner, bool initial);
    void read(QIODevice* device) override;
    void write(QIODevice* device) const override;

protected:
    // Starts with the value the kind hands to the constructor and is exposed by each kind under
    // its own accessor names. It is independent of enabled(): a rule can be enabled while this is
    // false.
    bool m_flag;
};

// Starts with the flag true, so a new rule makes cells read-only unless setReadonly(false) turns
// it round.
class TBXReadonlyRule : public TBXFlagRule
{
public:
    explicit TBXReadonlyRule(TBXCustomGridRules* owner);
    TBXGridRuleType ruleType() const override { return grtReadonly; }
    bool readonly() const { return m_flag; }
    void setReadonly(bool value) { m_flag = value; }
};

class TBXCanFocusRule : public TBXFlagRule
{
public:
    explicit TBXCanFocusRule(TBXCustomGridRules* owner);
    TBXGridRuleType ruleType() const override { return grtCanFocus; }
    bool canFocus() const { return m_flag; }
    void setCanFocus(bool value) { m_flag = value; }
};

// Starts with the flag false, unlike the other four flag kinds.
class TBXHandleSymbolRule : public TBXFlagRule
{
public:
    explicit TBXHandleSymbolRule(TBXCustomGridRules* owner);
    TBXGridRuleType ruleType() const override { return grtHandleSymbol; }
    bool handleSymbol() const { return m_flag; }
    void setHandleSymbol(bool value) { m_flag = value; }
};

class TBXEditFormRule : public TBXFlagRule
{
public:
    explicit TBXEditFormRule(TBXCustomGridRules* owner);
    TBXGridRuleType ruleType() const override { return grtEditForm; }
    // The edit-form flag, apart from the rule's own enable flag.
    bool editFormEnabled() const { return m_flag; }
    void setEditFormEnabled(bool value) { m_flag = value; }
};

class TBXClearCellRule : public TBXFlagRule
{
public:
    explicit TBXClearCellRule(TBXCustomGridRules* owner);
    TBXGridRuleType ruleType() const override { return grtClearCell; }
    bool allowClear() const { return m_flag; }
    void setAllowClear(bool value) { m_flag = value; }
};

class TBXImageRule : public virtual TBXGridRule
{
public:
    explicit TBXImageRule(TBXCustomGridRules* owner);
    void read(QIODevice* device) override;
    void write(QIODevice* device) const override;
    bool isStyleRule() const override { return true; }
    TBXGridRuleType ruleType() const override { return grtImage; }

    // Starts at -1, outside the range of a zero-based index, and is saved in full as 32 bits;
    // ImageLayout is cut to one byte.
    qint32 ImageIndex = -1;
    qint32 ImageLayout = 0;
};

class TBXCommentRule : public virtual TBXGridRule
{
public:
    explicit TBXCommentRule(TBXCustomGridRules* owner);
    void read(QIODevice* device) override;
    void write(QIODevice* device) const override;
    TBXGridRuleType ruleType() const override { return grtComment; }

    QString Comment;
    // Off at first, so setting Comment alone leaves this flag false; both are saved.
    bool ShowComment = false;
};

class TBXVisibleRule : public virtual TBXGridRule
{
public:
    explicit TBXVisibleRule(TBXCustomGridRules* owner);
    void read(QIODevice* device) override;
    void write(QIODevice* device) const override;
    bool isStyleRule() const override { return true; }
    TBXGridRuleType ruleType() const override { return grtVisible; }

    // Counts as a style rule, though its only value is a text.
    QString InVisibleText;
};

class TBXMergeRule : public virtual TBXGridRule
{
public:
    explicit TBXMergeRule(TBXCustomGridRules* owner);
    void read(QIODevice* device) override;
    void write(QIODevice* device) const override;
    bool isStyleRule() const override { return true; }
    TBXGridRuleType ruleType() const override { return grtMerge; }

    // Kept as plain text; this class only stores and streams it.
    QString MergeExpr;
};

#endif
