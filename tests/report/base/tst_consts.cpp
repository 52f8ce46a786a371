/*
 * Pins the fixed word lists and version numbers of the lvt namespace. Keys are checked by position
 * and by reverse lookup, so inserting or reordering a word shows up as a failure.
 */
#include <gtest/gtest.h>

#include "LVTConsts.h"
#include "TBXException.h"

TEST(Consts, KeysByIndex)
{
    struct {
        const QStringList& keys;
        int index;
        const char* key;
    } const cases[] = {
        {lvt::metaDataOptionKeys(), 7, "ZeroAsEmptyText"},
        {lvt::metaDataOptionKeys(), 17, "AllowNullFormat"},
        {lvt::metaDataOptionKeys(), 26, "DrawTextOptimize"},
        {lvt::cellFormatKeys(), 17, "FormatString"},
        {lvt::cellFormatKeys(), 27, "VertAlignment"},
        {lvt::cellOptionKeys(), 5, "LeastExtendCount"},
        {lvt::cellOptionKeys(), 7, "ContentMergeDirection"},
        {lvt::pageKindNames(), 3, "FirstPage"},
        {lvt::pageAttribNames(), 3, "StepPageNum"},
        {lvt::pageContainerAttribNames(), 2, "AllowRePrint"},
        {lvt::pageBuilderAttribNames(), 1, "UseDefEmptyRowHeight"},
        {lvt::reportItemTypeNames(), 1, "Table"},
    };
    for (const auto& c : cases) {
        // value() gives an empty string past the end, so a list that became too short fails here
        // instead of asserting.
        EXPECT_EQ(c.keys.value(c.index), c.key);
        EXPECT_EQ(lvt::keyIndex(c.keys, c.key), c.index) << c.key;
    }
    EXPECT_EQ(lvt::metaDataOptionKeys().size(), 27);
    EXPECT_EQ(lvt::cellFormatKeys().size(), 28);
    EXPECT_EQ(lvt::cellOptionKeys().size(), 8);
    EXPECT_EQ(lvt::keyIndex(lvt::cellOptionKeys(), "visible"), -1);

    EXPECT_EQ(lvt::logicalWords(),
              (QStringList{"not", "and", "or", "xor", "=", "<>", ">", "<", ">=", "<=", "in"}));
    // The code of a logical word is its position in this list, so "not" is 0 and "in" is 10; an
    // unknown word gives -1.
    for (int i = 0; i < lvt::logicalWords().size(); ++i)
        EXPECT_EQ(lvt::logicalWordCode(lvt::logicalWords().at(i)), i);
    EXPECT_EQ(lvt::logicalWordCode("like"), -1);
    EXPECT_EQ(lvt::packedEntryName(), "=^0^=");
}

TEST(Consts, VersionTextsParse)
{
    EXPECT_EQ(lvt::baseVersionTexts(), (QStringList{"1.11.21", "2.1.0", "1.15.26", "1.12.22", "1.16.30"}));
    // The three parts are packed as first * 65536 + second * 256 + third, so 1.11.21 becomes 68373
    // and 2.1.0 becomes 131328.
    EXPECT_EQ(lvt::baseVersionNumbers(),
              (QVector<int>{(1 << 16) + (11 << 8) + 21, 2 << 16 | 1 << 8, (1 << 16) + (15 << 8) + 26,
                            (1 << 16) + (12 << 8) + 22, (1 << 16) + (16 << 8) + 30}));
}
