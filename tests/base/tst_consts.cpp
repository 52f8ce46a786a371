/*
 * Compares the library's shared constants with texts and numbers spelled out again here, so a
 * changed constant fails until its expectation is changed too. Single texts go through one table
 * whose rows carry a label for the failure message. Lists are checked by size and, mostly, by
 * sampled positions, because an entry's index carries meaning. The steel grade table is also
 * checked for its encoding and for how its codes relate to one another. The tests change none of
 * the constants, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <QTextCodec>

#include "TBXConsts.h"
#include "TBXFileUtils.h"

namespace {

// Built during static initialisation of this file: the constants must already hold
// their texts, whatever order the linker gave the source files.
const QString copiedAtStartup = defaultLineBreak + gridExtPropsOpen + lvtExprCaptionText;

// The identifier serves only as the label of a failed row. Delimiters and markers are wrapped in
// QString where the rows are built, so that they share one column type with the longer texts.
struct TextCase {
    const char* identifier;
    QString actual;
    QString expected;
};

}

TEST(LibraryConstants, TextsByIdentifier)
{
    // Expectations given as code points, such as QChar(0x5B8B), do not depend on how the compiler
    // decodes this source file. The Chinese literals further down do, so the file's encoding has
    // to be kept when it is edited.
    const TextCase cases[] = {
        {"pathDelimiter", QString(pathDelimiter), QStringLiteral("/")},
        {"altPathDelimiter", QString(altPathDelimiter), QStringLiteral("\\")},
        {"driveDelimiter", QString(driveDelimiter), QStringLiteral(":")},
        {"defaultLineBreak", defaultLineBreak, QString::fromLatin1("\r\n")},
        {"gridTotalExprPrefix", gridTotalExprPrefix, QStringLiteral("GridTotalExpr")},
        {"gridExtPropsOpen", gridExtPropsOpen, QStringLiteral("ExtProps[")},
        {"gridExtPropsClose", gridExtPropsClose, QStringLiteral("]")},
        {"gridDefaultFontFamily", gridDefaultFontFamily, QString(QChar(0x5B8B)) + QChar(0x4F53)},
        {"colorPickerNoColor", colorPickerNoColor, QStringLiteral("#000001")},
        {"colorPickerRecentFile", colorPickerRecentFile, QStringLiteral("/TBXRes/colorTempConf.txt")},
        {"lineWidthNoLineText", lineWidthNoLineText, QString(QChar(0x65E0))},
        {"calendarHeaderTextColor", calendarHeaderTextColor, QStringLiteral("#000000")},
        {"calendarHeaderBackColor", calendarHeaderBackColor, QStringLiteral("#fbfbfb")},
        {"calendarWeekdayTextColor", calendarWeekdayTextColor, QStringLiteral("#585858")},
        {"calendarWeekdayBackColor", calendarWeekdayBackColor, QStringLiteral("#fbfbfb")},
        {"calendarWeekendTextColor", calendarWeekendTextColor, QStringLiteral("#585858")},
        {"calendarWeekendBackColor", calendarWeekendBackColor, QStringLiteral("#efefef")},
        {"unitBaseLetter", unitBaseLetter, QStringLiteral("m")},
        {"unitSquareMarker", QString(unitSquareMarker), QString(QChar(0x5F0D))},
        {"unitCubeMarker", QString(unitCubeMarker), QString(QChar(0x5F0E))},
        {"unitSmallHash", unitSmallHash, QStringLiteral("#")},
        {"unitSplitText", unitSplitText, QStringLiteral("3")},
        {"lvtExprCaptionText", lvtExprCaptionText, QStringLiteral("计算公式")},
        {"lvtEnumSuffixText", lvtEnumSuffixText, QStringLiteral("_枚举值")},
        {"lvtEngineMissingText", lvtEngineMissingText, QStringLiteral("报表引擎文件 %s 不存在")},
        {"lvtEngineNotRegisteredText", lvtEngineNotRegisteredText,
         QStringLiteral("报表引擎文件 %s 没有注册")},
        {"lvtEngineInitFailedText", lvtEngineInitFailedText,
         QStringLiteral("初始化的报表引擎文件 %s 失败")},
        // The separator before the last argument is the full-width colon.
        {"lvtEngineCreateFailedText", lvtEngineCreateFailedText,
         QStringLiteral("创建报表引擎对象 %s 失败") + QChar(0xFF1A) + QStringLiteral("%s")},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.identifier;
    EXPECT_TRUE(gridEmptyText.isEmpty());
    // The right side is put together while the test runs, when static initialisation is over. A
    // startup copy taken from a constant not yet built would lack that part and differ.
    EXPECT_EQ(copiedAtStartup, defaultLineBreak + gridExtPropsOpen + lvtExprCaptionText);
    // If all three constants were empty, the comparison above would still hold; this rules that
    // out.
    EXPECT_FALSE(copiedAtStartup.isEmpty());
}

TEST(LibraryConstants, GridFieldPropertiesInCodeOrder)
{
    const QVector<TBXGridFieldProp>& props = gridFieldProps();
    // Asserted rather than expected, because the lookups below index the list and must not run on
    // a shorter one.
    ASSERT_EQ(props.size(), 19);
    struct { int code; const char* name; int type; } samples[] = {
        {1000, "FieldName", 12}, {1002, "FieldKind", 10}, {1004, "Readonly", 13},
        {1009, "IsInvalid", 13}, {1010, "ExtStatus", 13}, {1011, "ColNo", 10},
        {1013, "TitleName", 12}, {1018, "CellIdentity", 12},
    };
    for (const auto& s : samples) {
        // A property's place is its code less the base, so inserting an entry shifts every later
        // code. With 19 entries, codes 1000 and 1018 both fit only if the base is 1000; 1018 is
        // then index 18, the last.
        const TBXGridFieldProp& p = props.at(s.code - gridFieldPropCodeBase);
        EXPECT_EQ(p.name, QLatin1String(s.name)) << s.code;
        EXPECT_EQ(p.dataType, s.type) << s.name;
    }
    QSet<QString> seen;
    for (const TBXGridFieldProp& p : props) {
        EXPECT_TRUE(p.dataType == 10 || p.dataType == 12 || p.dataType == 13) << qPrintable(p.name);
        // Names are folded to lower case first, so two that differ only in case count as
        // duplicates.
        EXPECT_FALSE(seen.contains(p.name.toLower())) << qPrintable(p.name);
        seen.insert(p.name.toLower());
    }
}

TEST(LibraryConstants, EnumerationNamesByValue)
{
    const QStringList& sizeTypes = gridSizeTypeNames();
    // Comparing the whole list fixes order and length together, which the sampled lists need
    // separate checks for.
    EXPECT_EQ(sizeTypes, QStringList({"cstFixed", "cstSuitRowHeight", "cstSuitColWidth", "cstFitColWidth"}));

    const QStringList& rules = gridRuleTypeNames();
    ASSERT_EQ(rules.size(), 20);
    EXPECT_EQ(rules.at(0), QStringLiteral("grtFont"));
    EXPECT_EQ(rules.at(8), QStringLiteral("grtHandleSymbol"));
    EXPECT_EQ(rules.at(12), QStringLiteral("grtMerge"));
    EXPECT_EQ(rules.at(15), QStringLiteral("grtRejectInsertChild"));
    EXPECT_EQ(rules.at(18), QStringLiteral("grtEditForm"));
    EXPECT_EQ(rules.at(19), QStringLiteral("grtClearCell"));
    // removeDuplicates edits the list it is called on, hence the copy. It returns how many entries
    // it took out, so 0 means all names are distinct.
    QStringList unique = rules;
    EXPECT_EQ(unique.removeDuplicates(), 0);
}

TEST(LibraryConstants, SteelGradeSymbolsInSearchOrder)
{
    const QVector<TBXSteelGradeSymbol>& table = steelGradeSymbols();
    ASSERT_EQ(table.size(), 18);
    struct { int row; const char* code; const char* symbol; } samples[] = {
        {0, "16", "SDIABFE"}, {1, "15", "SDIAEEE"}, {5, "18", "SDIAEFE"},
        {6, "A", "SDIAA"}, {8, "2", "SDIABF"}, {10, "3", "SDIACF"},
        {13, "5", "SDIAEF"}, {17, "Y", "SDIAY"},
    };
    for (const auto& s : samples) {
        // The samples leave out the leading U+03A6 that the stored codes carry: "16" here stands
        // for that sign followed by 16.
        EXPECT_EQ(table.at(s.row).code, QChar(0x03A6) + QLatin1String(s.code)) << s.row;
        EXPECT_EQ(table.at(s.row).symbol, QLatin1String(s.symbol)) << s.row;
    }

    // Stored as GBK elsewhere in the system: the diameter sign is the pair A6 B5 there,
    // and the round trip through the named codec gives back the same code.
    QTextCodec* gbk = QTextCodec::codecForName("GBK");
    // Qt returns null for a codec it does not have, and the loop below dereferences the pointer.
    ASSERT_NE(gbk, nullptr);
    for (const TBXSteelGradeSymbol& s : table) {
        const QByteArray bytes = gbk->fromUnicode(s.code);
        // The sign is one QChar but two GBK bytes, so row 0 encodes to the four bytes A6 B5 31 36
        // and left(2) cuts out just the sign.
        EXPECT_EQ(bytes.left(2), QByteArray("\xA6\xB5")) << qPrintable(s.symbol);
        EXPECT_EQ(gbk->toUnicode(bytes), s.code) << qPrintable(s.symbol);
    }

    // The painters sort matches by position, which is only sound while no code is a
    // prefix of another.
    for (const TBXSteelGradeSymbol& a : table) {
        for (const TBXSteelGradeSymbol& b : table) {
            // Addresses are compared, not contents, so two separate rows with the same code are
            // still checked and fail. Both orders of a pair are visited because startsWith works
            // one way: a code ending in 1 would be a prefix of the one ending in 16, but not the
            // reverse.
            if (&a != &b) {
                EXPECT_FALSE(b.code.startsWith(a.code)) << qPrintable(a.symbol) << " " << qPrintable(b.symbol);
            }
        }
    }
}
