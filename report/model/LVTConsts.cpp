/*
 * Supplies the report model's fixed name tables: option and attribute keys, item and page kinds,
 * logical words and base versions. Each table is a function-local static, built on the first call
 * and handed out by const reference, so callers may keep the reference while the program runs. Two
 * tables are derived: word codes are positions in the word list, and version numbers are parsed
 * from the version texts. A constant at the end builds these two at load time, and with them the
 * lists they read.
 */
#include "LVTConsts.h"

#include "TBLUtils.h"

namespace lvt {

// The order matters to keyIndex: "FullPaper" is 0 and "ColumnSpace" 9, so a key put in the middle
// shifts those after it.
const QStringList& metaDataOptionKeys()
{
    static const QStringList keys = {
        QStringLiteral("FullPaper"),           QStringLiteral("CellAutoFit"),
        QStringLiteral("MultiColumns"),        QStringLiteral("VertDivide"),
        QStringLiteral("HorzDivide"),          QStringLiteral("NumericAutoWrap"),
        QStringLiteral("EnableNullCellData"),  QStringLiteral("ZeroAsEmptyText"),
        QStringLiteral("AllowRePrint"),        QStringLiteral("ColumnSpace"),
        QStringLiteral("BodyLeftLineWidth"),   QStringLiteral("BodyTopLineWidth"),
        QStringLiteral("BodyRightLineWidth"),  QStringLiteral("BodyBottomLineWidth"),
        QStringLiteral("RemainSpaceType"),     QStringLiteral("BodyLineColor"),
        QStringLiteral("FullPaperWithOutFormat"), QStringLiteral("AllowNullFormat"),
        QStringLiteral("AutoFitToPage"),       QStringLiteral("PrintBlack"),
        QStringLiteral("AutoCalcMasterRecord"), QStringLiteral("PrintTree"),
        QStringLiteral("AutoFitLastPage"),     QStringLiteral("CanTreeCollapse"),
        QStringLiteral("CanColRowSizing"),     QStringLiteral("ChangeMetaData"),
        QStringLiteral("DrawTextOptimize"),
    };
    return keys;
}

// The four font flags are keys of their own here, though the format record packs them into one
// style word.
const QStringList& cellFormatKeys()
{
    static const QStringList keys = {
        QStringLiteral("AllowRePrint"),    QStringLiteral("AllowSplitValue"), QStringLiteral("AntiDiagonalWidth"),
        QStringLiteral("BackColor"),       QStringLiteral("BackImageOpacity"), QStringLiteral("BackImageStyle"),
        QStringLiteral("BottomLineWidth"), QStringLiteral("BottomMargin"),    QStringLiteral("CellStyle"),
        QStringLiteral("DiagonalWidth"),   QStringLiteral("FontColor"),       QStringLiteral("FontIsBold"),
        QStringLiteral("FontIsItalic"),    QStringLiteral("FontIsStrikeOut"), QStringLiteral("FontIsUnderLine"),
        QStringLiteral("FontName"),        QStringLiteral("FontSize"),        QStringLiteral("FormatString"),
        QStringLiteral("HandleSymbol"),    QStringLiteral("HorzAlignment"),   QStringLiteral("ImageStyle"),
        QStringLiteral("LeftLineWidth"),   QStringLiteral("LeftMargin"),      QStringLiteral("RightLineWidth"),
        QStringLiteral("RightMargin"),     QStringLiteral("TopLineWidth"),    QStringLiteral("TopMargin"),
        QStringLiteral("VertAlignment"),
    };
    return keys;
}

// One key for each field of the cell option record.
const QStringList& cellOptionKeys()
{
    static const QStringList keys = {
        QStringLiteral("BreakAfterRow"),    QStringLiteral("BreakAfterCol"), QStringLiteral("Visible"),
        QStringLiteral("RowVisible"),       QStringLiteral("ColVisible"),    QStringLiteral("LeastExtendCount"),
        QStringLiteral("CanSort"),          QStringLiteral("ContentMergeDirection"),
    };
    return keys;
}

// Exact, case-sensitive match by linear search; an unknown key gives -1.
int keyIndex(const QStringList& keys, const QString& key)
{
    return keys.indexOf(key);
}

const QStringList& reportItemTypeNames()
{
    static const QStringList names = {QStringLiteral("Grid"), QStringLiteral("Table")};
    return names;
}

const QStringList& pageKindNames()
{
    static const QStringList names = {QStringLiteral("SamePage"), QStringLiteral("OddPage"),
                                      QStringLiteral("EvenPage"), QStringLiteral("FirstPage"),
                                      QStringLiteral("OthersPage")};
    return names;
}

const QStringList& pageContainerAttribNames()
{
    static const QStringList names = {QStringLiteral("PrePageIndex"), QStringLiteral("PrePageCount"),
                                      QStringLiteral("AllowRePrint")};
    return names;
}

const QStringList& pageAttribNames()
{
    static const QStringList names = {QStringLiteral("OrderPageNum"), QStringLiteral("LargePageNum"),
                                      QStringLiteral("SmallPageNum"), QStringLiteral("StepPageNum")};
    return names;
}

const QStringList& pageBuilderAttribNames()
{
    static const QStringList names = {QStringLiteral("DefEmptyRowHeight"), QStringLiteral("UseDefEmptyRowHeight")};
    return names;
}

// A word's position is its code: "not" is 0, "=" is 4 and "in" is 10. Reordering the list changes
// the codes.
const QStringList& logicalWords()
{
    static const QStringList words = {
        QStringLiteral("not"), QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("xor"),
        QStringLiteral("="),   QStringLiteral("<>"),  QStringLiteral(">"),  QStringLiteral("<"),
        QStringLiteral(">="),  QStringLiteral("<="),  QStringLiteral("in"),
    };
    return words;
}

const QHash<QString, int>& logicalWordCodes()
{
    // The lambda runs once, so the table can be const after it is filled.
    static const QHash<QString, int> codes = [] {
        QHash<QString, int> h;
        const QStringList& words = logicalWords();
        for (int i = 0; i < words.size(); ++i)
            h.insert(words.at(i), i);
        return h;
    }();
    return codes;
}

int logicalWordCode(const QString& name)
{
    // Case counts: "and" gives 1, while "AND" gives -1 like any unknown word.
    return logicalWordCodes().value(name, -1);
}

// Not sorted by version; baseVersionNumbers keeps this order, so an index means the same entry in
// both.
const QStringList& baseVersionTexts()
{
    static const QStringList texts = {QStringLiteral("1.11.21"), QStringLiteral("2.1.0"), QStringLiteral("1.15.26"),
                                      QStringLiteral("1.12.22"), QStringLiteral("1.16.30")};
    return texts;
}

const QVector<int>& baseVersionNumbers()
{
    // Parsed from the texts rather than written out again, so the two tables cannot drift apart.
    static const QVector<int> numbers = [] {
        QVector<int> v;
        for (const QString& text : baseVersionTexts())
            v.append(parseVersion(text));
        return v;
    }();
    return numbers;
}

namespace {

// Built when the library loads, as the engine's other start-up tables are.
const bool startUpTablesBuilt = [] {
    // Called for its side effect; it builds the word list on the way.
    logicalWordCodes();
    // This runs parseVersion during static initialisation, so that function must not rely on
    // global objects of other source files, whose construction order is not fixed.
    baseVersionNumbers();
    return true;
}();

} // namespace

} // namespace lvt
