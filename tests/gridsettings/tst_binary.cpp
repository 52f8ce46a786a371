/*
 * Pins down the binary form of grid settings: exact bytes for fresh objects, size growth per
 * column, round trips, and refusal of bad input. Settings are written to byte arrays and read back
 * into other settings, which may already hold content. The fixed layout in the first test also
 * explains the sizes and offsets used in later ones.
 */
#include <gtest/gtest.h>

#include "CTBXExtPropDefs.h"
#include "GridSettingTestSupport.h"
#include "TBXCellFormat.h"
#include "TBXColSettings.h"
#include "TBXCustomGridRules.h"
#include "TBXException.h"
#include "TBXExpandRowFieldSettings.h"
#include "TBXFieldSettings.h"
#include "TBXFilterRows.h"
#include "TBXTableSettings.h"
#include "TBXTitleRows.h"

namespace {

// Four-byte numbers are stored low byte first, so 14000000 is 20. A short text has one length
// byte, as in 0f followed by 15 bytes, while the remark has a four-byte length. Letters must be
// lower case, because toHex produces them that way.
const char* const freshSettingHex =
    "00" "00" "00000000"                                    // description, identity, remark
    "000101010001010001010101010100010000010100010100"       // the 24 switches
    "0100" "0000" "0000"                                     // fixed cols, edit rows, edit cols
    "02020202" "01"                                          // margins, grid line width
    "7d7d7dff" "ffffffff" "000000ff"                         // the three colours
    "0f" "2120696e76616c69642076616c7565"                    // "! invalid value"
    "01" "00000000"                                          // design state, no definitions
    "00" "00" "ffffffff" "ffffffff" "01"                     // sorting, images, footer
    "00000000"                                               // columns
    "01000000" "14000000"                                    // one title row, height 20
    "00000000" "00000000";                                   // filter rows, tables

}

TEST(BinaryForm, FreshSettingBytes)
{
    auto s = newSetting();
    EXPECT_EQ(binaryOf(*s).toHex(), QByteArray(freshSettingHex));
}

TEST(BinaryForm, DefaultCellFormatBytes)
{
    // The first item is a length byte of 4 and four bytes of text; with the rest the format takes
    // 46 bytes, the size the next test counts on.
    TBXCellFormat f;
    EXPECT_EQ(binaryOf(f).toHex(), QByteArray("04cbcecce5" "09000000" "000000ff" "ffffffff"
                                              "000000000000" "00000000" "00000000" "00" "00" "00"
                                              "02020202" "ffffffff" "00000000"));
}

TEST(BinaryForm, EveryRowHoldsOneRecordPerColumn)
{
    // A new setting already has one title row, so adding a column, a filter row and a table with a
    // header row gives one of each kind of per-column record.
    auto s = newSetting();
    s->colSettings()->insertColumn(-1);
    s->filterRows()->insertRow(-1);
    TBXTableSetting* t = s->tableSettings()->add(-1);
    t->insertHeaderRow(-1);
    // Row and table overhead is the same in both measurements and cancels out, leaving just what
    // the second column adds.
    const int withOne = binaryOf(*s).size();
    s->colSettings()->insertColumn(-1);
    const int withTwo = binaryOf(*s).size();
    const int column = 4 + 1 + 1 + 4 + 1 + 4 + 1;
    const int format = 5 + 4 + 4 + 4 + 6 + 4 + 4 + 1 + 1 + 1 + 4 + 4 + 4;
    const int title = 1 + 4 + format;
    const int filter = 1 + 1 + 4 + format;
    const int field = 4 + 1 + 4 + 1 + 4 + 4 + 4 + 1 + 1 + 4 + format;
    const int header = 4 + 1 + format;
    // The parts are 16 + 51 + 52 + 74 + 51, so one more column costs 244 bytes.
    EXPECT_EQ(withTwo - withOne, column + title + filter + field + header);
}

TEST(BinaryForm, ReadingReplacesContentAndKeepsFilterRowOrder)
{
    auto source = newSetting();
    // Both columns are created first, since the cells and field settings below are addressed by
    // column index 1.
    source->colSettings()->insertColumn(-1);
    source->colSettings()->insertColumn(-1)->setIdentity(QStringLiteral("Len"));
    source->setDescription(QStringLiteral("描述"));
    for (const char* caption : {"R1", "R2", "R3"})
        source->filterRows()->appendRow()->cell(1)->setCaption(QLatin1String(caption));
    TBXTableSetting* t = source->tableSettings()->add(-1);
    t->fieldSettings()->fieldSetting(1)->setDisplayExpr(QStringLiteral("=Len*2"));
    t->insertTotalRow(-1)->cell(1)->setValue(QStringLiteral("=sum"));
    source->extPropDefs()->setText(QStringLiteral("Mode=1"));

    // The target starts with more columns, title rows and tables than the source, so anything the
    // read failed to discard would show in the counts.
    auto target = newSetting();
    for (int i = 0; i < 4; ++i)
        target->colSettings()->insertColumn(-1);
    target->titleRows()->insertRow(-1);
    target->tableSettings()->setCount(3);
    readBinary(*target, binaryOf(*source));

    EXPECT_EQ(target->description(), QStringLiteral("描述"));
    EXPECT_EQ(target->colSettings()->count(), 2);
    EXPECT_EQ(target->colSettings()->column(1)->identity(), QStringLiteral("Len"));
    EXPECT_EQ(target->titleRows()->count(), 1);
    EXPECT_EQ(target->tableSettings()->count(), 1);
    ASSERT_EQ(target->filterRows()->count(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(target->filterRows()->filterRow(r)->cell(1)->caption(), QStringLiteral("R%1").arg(r + 1));
    TBXTableSetting* back = target->tableSettings()->tableSetting(0);
    EXPECT_EQ(back->fieldSettings()->fieldSetting(1)->displayExpr(), QStringLiteral("=Len*2"));
    // The effective expression drops the leading equals sign, while the stored text keeps it.
    EXPECT_EQ(back->fieldSettings()->fieldSetting(1)->effectiveDisplayExpr(), QStringLiteral("Len*2"));
    EXPECT_EQ(back->totalRow(0)->cell(1)->value(), QStringLiteral("=sum"));
    EXPECT_EQ(target->extPropDefs()->getText(), QStringLiteral(" | Mode=1"));
    // Writing the target again covers the stored values that have no check of their own above.
    EXPECT_EQ(binaryOf(*target), binaryOf(*source));
}

TEST(BinaryForm, RunningStateIsReachedThroughLeavingDesign)
{
    auto source = newSetting();
    source->colSettings()->insertColumn(-1);
    source->colSettings()->insertColumn(-1)->setVisibleCondition(QStringLiteral("=x"));
    // The state is changed before writing, so the stream itself carries the running state.
    source->setDesignState(false);
    const QByteArray bytes = binaryOf(*source);

    auto target = newSetting();
    readBinary(*target, bytes);
    EXPECT_FALSE(target->designState());
    // The look-up data exists, as after any other way into the running state.
    EXPECT_EQ(target->colSettings()->visibleGroups().size(), 1);
}

TEST(BinaryForm, DamagedStreamsAreRefused)
{
    // The column, table and rule make the stream reach into nested objects, so the cuts land at
    // varied depths. Even a single missing last byte must be refused.
    auto source = newSetting();
    source->colSettings()->insertColumn(-1);
    source->tableSettings()->add(-1)->rules()->insert(-1, grtComment);
    const QByteArray bytes = binaryOf(*source);
    for (int cut : {1, 10, 40, bytes.size() / 2, bytes.size() - 1}) {
        // A new target for each cut keeps a partly finished read from affecting the next one.
        auto target = newSetting();
        EXPECT_THROW(readBinary(*target, bytes.left(cut)), TBXException) << cut;
    }
    // A column count far beyond what the stream holds.
    QByteArray huge = binaryOf(*newSetting());
    // Five four-byte numbers end a fresh setting: column count, title row count, title height,
    // filter row count and table count. The column count is therefore 20 bytes from the end.
    const int columnCountAt = huge.size() - 20;
    // Low byte first, this is 2147483647, the largest signed 32-bit value, so a negative-count
    // check alone wouldn't catch it.
    huge.replace(columnCountAt, 4, QByteArray::fromHex("ffffff7f"));
    auto target = newSetting();
    EXPECT_THROW(readBinary(*target, huge), TBXException);
}

TEST(BinaryForm, ShortTextsOverTheLimitAreRefused)
{
    auto s = newSetting();
    s->setDescription(QString(200, QChar(0x4E2D))); // 400 GBK bytes
    EXPECT_THROW(binaryOf(*s), TBXException);
    // 127 characters of two bytes each plus one single byte make 255, the most that one length
    // byte can express.
    s->setDescription(QString(127, QChar(0x4E2D)) + QLatin1Char('x'));
    EXPECT_NO_THROW(binaryOf(*s));
    s->setRemark(QString(5000, QLatin1Char('r'))); // a long text has no such limit
    EXPECT_NO_THROW(binaryOf(*s));
}
