/*
 * Implements the state, the enable switch and the binary form of the conditional rules. Each
 * kind's read() and write() handle the shared part first, through TBXGridRule, and then the kind's
 * own values, so a stream holds name, enable byte, record condition and field condition ahead of
 * them. Nothing in these bytes names the kind or a length, so the caller must already hold a rule
 * of the right class, and each read() must mirror its write() exactly.
 */
#include "TBXGridRule.h"

#include "TBXBinaryIO.h"
#include "TBXConsts.h"
#include "TBXCustomGridRules.h"
#include "TBXGridSetting.h"
#include "TBXGridValueUtils.h"

using namespace tbxio;

TBXGridRule::TBXGridRule(TBXCustomGridRules* owner)
    : m_owner(owner)
{
    // Copied once: conditions count grid columns from the fixed columns of the time.
    TBXGridSetting* setting = owner ? owner->gridSetting() : nullptr;
    // Without an owner, or with one that has no grid setting, the count stays 0.
    if (setting)
        m_fixedCols = setting->fixedCols();
}

TBXGridRule::~TBXGridRule() = default;

// Sets the enable byte directly, without the rebuildKindList() call that setEnabled() makes. The
// byte is kept as read, and a value other than 0 counts as enabled.
void TBXGridRule::read(QIODevice* d)
{
    m_name = readShortText(d);
    m_enable = readU8(d);
    m_recordCondition = readLongText(d);
    m_fieldCondition = readLongText(d);
}

void TBXGridRule::write(QIODevice* d) const
{
    writeShortText(d, m_name);
    writeU8(d, m_enable);
    writeLongText(d, m_recordCondition);
    writeLongText(d, m_fieldCondition);
}

bool TBXGridRule::isStyleRule() const
{
    return false;
}

void TBXGridRule::prepare()
{
}

void TBXGridRule::clearParsers()
{
}

int TBXGridRule::conditionRefCount() const
{
    return -1;
}

// Compares as booleans, so a stored byte of 2 is left alone when true is set, and no rebuild runs.
void TBXGridRule::setEnabled(bool enabled)
{
    if (enabled == (m_enable != 0))
        return;
    // The flag must change before the rebuild, because the owner's list depends on which rules are
    // enabled. A rule without an owner just changes its flag.
    m_enable = enabled ? 1 : 0;
    if (m_owner)
        m_owner->rebuildKindList(ruleType());
}

// Reads styles as a bit mask: 1 bold, 2 italic, 4 underline, 8 strikeout. A value of 5 gives bold
// and underline. Clear bits switch their style off, so nothing of the font's earlier style in
// these four respects remains. The weights 75 and 50 are Bold and Normal on the Qt 5 scale.
void TBXGridRule::applyFontStyles(QFont& font, int styles)
{
    font.setWeight((styles & 1) ? 75 : 50);
    font.setItalic(styles & 2);
    font.setUnderline(styles & 4);
    font.setStrikeOut(styles & 8);
}

TBXFontRule::TBXFontRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
    , FontColor(tbxColorBlack)
    , FontName(gridDefaultFontFamily)
{
}

void TBXFontRule::read(QIODevice* d)
{
    TBXGridRule::read(d);
    FontName = readShortText(d);
    FontSize = readI32(d);
    FontStyles = readU8(d);
    FontColor = readU32(d);
}

void TBXFontRule::write(QIODevice* d) const
{
    TBXGridRule::write(d);
    writeShortText(d, FontName);
    writeI32(d, FontSize);
    // One byte on the stream for a 32-bit member: only values from 0 to 255 come back unchanged,
    // which covers the four style bits.
    writeU8(d, quint8(FontStyles));
    writeU32(d, FontColor);
}

TBXBackColorRule::TBXBackColorRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
    , BackColor(tbxColorGrey)
{
}

void TBXBackColorRule::read(QIODevice* d)
{
    TBXGridRule::read(d);
    BackColor = readU32(d);
}

void TBXBackColorRule::write(QIODevice* d) const
{
    TBXGridRule::write(d);
    writeU32(d, BackColor);
}

TBXEditStyleRule::TBXEditStyleRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
{
}

void TBXEditStyleRule::read(QIODevice* d)
{
    TBXGridRule::read(d);
    EditStyle = readU8(d);
}

void TBXEditStyleRule::write(QIODevice* d) const
{
    TBXGridRule::write(d);
    // Stored as one unsigned byte, so the range that survives a save and load is 0 to 255.
    writeU8(d, quint8(EditStyle));
}

TBXBoundLineRule::TBXBoundLineRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
{
}

// The stream order is right, bottom, diagonal, anti-diagonal, which is not the order in which the
// members are declared.
void TBXBoundLineRule::read(QIODevice* d)
{
    TBXGridRule::read(d);
    RightLine = readU8(d);
    BottomLine = readU8(d);
    Diagonal = readU8(d);
    AntiDiagonal = readU8(d);
}

void TBXBoundLineRule::write(QIODevice* d) const
{
    TBXGridRule::write(d);
    writeU8(d, RightLine);
    writeU8(d, BottomLine);
    writeU8(d, Diagonal);
    writeU8(d, AntiDiagonal);
}

TBXAlignRule::TBXAlignRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
{
}

void TBXAlignRule::read(QIODevice* d)
{
    TBXGridRule::read(d);
    HorzAlignment = readU8(d);
    VertAlignment = readU8(d);
}

void TBXAlignRule::write(QIODevice* d) const
{
    TBXGridRule::write(d);
    // Both alignments are narrowed to one byte each, horizontal first.
    writeU8(d, quint8(HorzAlignment));
    writeU8(d, quint8(VertAlignment));
}

TBXMarginRule::TBXMarginRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
{
}

void TBXMarginRule::read(QIODevice* d)
{
    TBXGridRule::read(d);
    LeftMargin = readU8(d);
    RightMargin = readU8(d);
    TopMargin = readU8(d);
    BottomMargin = readU8(d);
}

void TBXMarginRule::write(QIODevice* d) const
{
    TBXGridRule::write(d);
    writeU8(d, LeftMargin);
    writeU8(d, RightMargin);
    writeU8(d, TopMargin);
    writeU8(d, BottomMargin);
}

TBXFlagRule::TBXFlagRule(TBXCustomGridRules* owner, bool initial)
    : TBXGridRule(owner)
    , m_flag(initial)
{
}

void TBXFlagRule::read(QIODevice* d)
{
    TBXGridRule::read(d);
    m_flag = readBool(d);
}

void TBXFlagRule::write(QIODevice* d) const
{
    TBXGridRule::write(d);
    writeBool(d, m_flag);
}

// TBXGridRule is a virtual base, so the most derived class constructs it, and the owner passed on
// inside TBXFlagRule's constructor is then not used. Each flag kind must therefore name
// TBXGridRule(owner) itself; the base has no default constructor to fall back on.
TBXReadonlyRule::TBXReadonlyRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
    , TBXFlagRule(owner, true)
{
}

TBXCanFocusRule::TBXCanFocusRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
    , TBXFlagRule(owner, true)
{
}

// The one flag kind here that starts with its flag off.
TBXHandleSymbolRule::TBXHandleSymbolRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
    , TBXFlagRule(owner, false)
{
}

TBXEditFormRule::TBXEditFormRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
    , TBXFlagRule(owner, true)
{
}

TBXClearCellRule::TBXClearCellRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
    , TBXFlagRule(owner, true)
{
}

TBXImageRule::TBXImageRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
{
}

void TBXImageRule::read(QIODevice* d)
{
    TBXGridRule::read(d);
    ImageIndex = readI32(d);
    ImageLayout = readU8(d);
}

void TBXImageRule::write(QIODevice* d) const
{
    TBXGridRule::write(d);
    // Written as a signed 32-bit value, so the default of -1 survives, while the layout after it
    // gets a single byte.
    writeI32(d, ImageIndex);
    writeU8(d, quint8(ImageLayout));
}

TBXCommentRule::TBXCommentRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
{
}

// The flag comes before the text, and the text is on the stream even when the flag is false.
void TBXCommentRule::read(QIODevice* d)
{
    TBXGridRule::read(d);
    ShowComment = readBool(d);
    Comment = readShortText(d);
}

void TBXCommentRule::write(QIODevice* d) const
{
    TBXGridRule::write(d);
    writeBool(d, ShowComment);
    writeShortText(d, Comment);
}

TBXVisibleRule::TBXVisibleRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
{
}

void TBXVisibleRule::read(QIODevice* d)
{
    TBXGridRule::read(d);
    InVisibleText = readShortText(d);
}

void TBXVisibleRule::write(QIODevice* d) const
{
    TBXGridRule::write(d);
    writeShortText(d, InVisibleText);
}

TBXMergeRule::TBXMergeRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
{
}

// Only the expression text is restored here; nothing is parsed or evaluated.
void TBXMergeRule::read(QIODevice* d)
{
    TBXGridRule::read(d);
    MergeExpr = readShortText(d);
}

void TBXMergeRule::write(QIODevice* d) const
{
    TBXGridRule::write(d);
    writeShortText(d, MergeExpr);
}
