// What a book refuses, and the colours it packs.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "SmallFileSystem.h"
#include "libxl.h"

namespace {

// Releases the book at the end of the scope, also when a failed ASSERT leaves the test early.
struct BookRef {
    libxl::Book* book = xlCreateBookW();
    ~BookRef() { book->release(); }
    libxl::Book* operator->() const { return book; }
};

TEST(Refusals, AnswerFalseOrNullWithAMessage)
{
    // One character more than the 31 a sheet name may have.
    const std::wstring name32(32, L'x');
    // Each function answers true when the call was refused. The overlapping case first needs a
    // merge that succeeds, and the second area then shares cell (1, 1) with it. The rename case
    // also checks that the old name is still in place.
    struct Case {
        const char* what;
        std::function<bool(libxl::Book*, libxl::Sheet*)> refused;
    } cases[] = {
        {"text at row 65536", [](libxl::Book*, libxl::Sheet* s) { return !s->writeStr(65536, 0, L"x"); }},
        {"number at column 256", [](libxl::Book*, libxl::Sheet* s) { return !s->writeNum(0, 256, 1); }},
        {"format at row -1", [](libxl::Book* b, libxl::Sheet* s) { return !s->setCellFormat(-1, 0, b->addFormat()); }},
        {"merge past the last row", [](libxl::Book*, libxl::Sheet* s) { return !s->setMerge(65535, 65536, 0, 0); }},
        {"overlapping merge", [](libxl::Book*, libxl::Sheet* s) { return s->setMerge(0, 1, 0, 1) && !s->setMerge(1, 2, 1, 2); }},
        {"name with a slash", [](libxl::Book* b, libxl::Sheet*) { return !b->addSheet(L"a/b"); }},
        {"name of 32 characters", [&](libxl::Book* b, libxl::Sheet*) { return !b->addSheet(name32.c_str()); }},
        {"duplicate in other case", [](libxl::Book* b, libxl::Sheet*) { return !b->addSheet(L"SHEET"); }},
        {"rename to a bad name",
         [](libxl::Book*, libxl::Sheet* s) { return !s->setName(L"x*y") && std::wstring(s->name()) == L"sheet"; }},
    };
    // Every case gets a new book with one sheet, so no message or merge carries over from the case
    // before.
    for (const Case& c : cases) {
        BookRef b;
        libxl::Sheet* s = b->addSheet(L"sheet");
        ASSERT_NE(s, nullptr);
        // The message has to be empty here, or the check after the refusal would prove nothing.
        ASSERT_STREQ(b->errorMessage(), "");
        EXPECT_TRUE(c.refused(b.book, s)) << c.what;
        EXPECT_STRNE(b->errorMessage(), "") << c.what;
    }
    // The last cell a sheet holds is accepted, and so is its own name in other letters.
    BookRef b;
    libxl::Sheet* s = b->addSheet(L"sheet");
    EXPECT_TRUE(s->writeStr(65535, 255, L"last"));
    EXPECT_TRUE(s->setName(L"SHEET"));
    // Calls that succeed leave the message empty.
    EXPECT_STREQ(b->errorMessage(), "");
}

TEST(Refusals, SaveWithoutSheetsOrIntoAMissingFolderWritesNothing)
{
    QTemporaryDir dir;
    // Has no sheet at all, which is reason enough to refuse the save although the folder exists.
    BookRef empty;
    const std::wstring path = (dir.path() + "/empty.xls").toStdWString();
    EXPECT_FALSE(empty->save(path.c_str()));
    EXPECT_STRNE(empty->errorMessage(), "");

    BookRef b;
    b->addSheet(L"a")->writeStr(0, 0, L"x");
    const QString missing = dir.path() + "/missing/book.xls";
    EXPECT_FALSE(b->save(missing.toStdWString().c_str()));
    EXPECT_STRNE(b->errorMessage(), "");
    EXPECT_FALSE(QFileInfo::exists(missing));
    // Lists the whole folder, so a leftover file under another name would be noticed too.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

TEST(Refusals, FailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/book.xls";
    BookRef good;
    good->addSheet(L"a")->writeStr(0, 0, L"kept");
    ASSERT_TRUE(good->save(path.toStdWString().c_str()));
    const qint64 size = QFileInfo(path).size();

    // Fails for want of a sheet, on a path where a good book already lies. The unchanged size and
    // the single file show that the old book was neither cut nor replaced, and that no second file
    // stayed beside it.
    BookRef bad;
    EXPECT_FALSE(bad->save(path.toStdWString().c_str()));
    EXPECT_EQ(QFileInfo(path).size(), size);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// A full disk: the save fails with the system's reason, and leaves the old file and
// nothing beside it.
TEST(Refusals, ASaveOntoAFullDiskSaysWhy)
{
    QTemporaryDir dir;
    // Declared after the folder, so it is destroyed before the folder is removed.
    SmallFileSystem disk(dir.path(), 256);
    if (!disk.isMounted())
        GTEST_SKIP() << "no file system of its own can be mounted here: " << disk.error().toStdString();
    const QString path = dir.path() + "/book.xls";
    BookRef old;
    old->addSheet(L"a")->writeStr(0, 0, L"kept");
    // Saved while there is still room; its size is what each failed save is compared with.
    ASSERT_TRUE(old->save(path.toStdWString().c_str()));
    const qint64 size = QFileInfo(path).size();
    const struct {
        const char* name;
        qint64 leave;   // bytes left free
        bool declined;  // the book declined a call before, and kept its message
    } cases[] = {{"nothing free", 0, false}, {"a little free", 6000, false}, {"after a declined call", 0, true}};
    for (const auto& c : cases) {
        // The last round's filler has to go first, so that the free space is set anew for this
        // case.
        QFile::remove(dir.path() + "/filler");
        ASSERT_TRUE(disk.fill(c.leave)) << c.name;
        BookRef b;
        libxl::Sheet* sheet = b->addSheet(L"big");
        // The 2000 different texts come to some 40,000 bytes in UTF-16, far more than the 6000
        // left free in the roomiest case.
        for (int row = 0; row < 2000; ++row)
            sheet->writeStr(row, 0, QString("第 %1 行的文字").arg(row).toStdWString().c_str());
        // Row 70000 lies past the last row, so the call is declined and leaves its own message.
        // The save must replace that message with the one about the full disk.
        if (c.declined)
            ASSERT_FALSE(sheet->setHorPageBreak(70000, true));
        EXPECT_FALSE(b->save(path.toStdWString().c_str())) << c.name;
        EXPECT_STREQ(b->errorMessage(), "无法写入工作簿文件（磁盘空间不足）") << c.name;
        EXPECT_EQ(QFileInfo(path).size(), size) << c.name;
        // Hidden files are listed as well, so a leftover whose name starts with a dot would show.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"book.xls", "filler"})) << c.name;
    }
}

TEST(Merges, LookupAnswersTheAreaAndLeavesAnUnmergedCellsOutputsAlone)
{
    BookRef b;
    libxl::Sheet* s = b->addSheet(L"m");
    ASSERT_TRUE(s->setMerge(2, 4, 1, 3));
    // No row or column is -1, so a failed lookup that wrote to these would be seen.
    int rf = -1, rl = -1, cf = -1, cl = -1;
    EXPECT_FALSE(s->getMerge(5, 1, &rf, &rl, &cf, &cl));
    EXPECT_FALSE(s->getMerge(2, 0, &rf, &rl, &cf, &cl));
    EXPECT_EQ(rf, -1);
    EXPECT_EQ(cl, -1);
    // Asks for the last cell of the area, not its first, and must still get the whole area back.
    EXPECT_TRUE(s->getMerge(4, 3, &rf, &rl, &cf, &cl));
    EXPECT_EQ(std::vector<int>({rf, rl, cf, cl}), std::vector<int>({2, 4, 1, 3}));
}

TEST(Palette, ExactUntilFullThenNearestWithBlackAndWhiteFixed)
{
    BookRef b;
    // Black and white have the fixed codes 8 and 9, before a colour has been added.
    EXPECT_EQ(b->colorPack(255, 255, 255), 9);
    EXPECT_EQ(b->colorPack(0, 0, 0), 8);
    // A component outside 0 to 255 gives -1 in place of a code.
    EXPECT_EQ(b->colorPack(256, 0, 0), -1);
    EXPECT_EQ(b->colorPack(0, -1, 0), -1);
    std::vector<int> codes;
    // The colours of the palette book, 60 in number. Codes 10 to 63 make 54 places, so the first
    // 54 colours each get their own and the last six have to share.
    for (int i = 0; i < 60; ++i)
        codes.push_back(b->colorPack(3 + i * 4, 250 - i * 3, (i * 37) % 200 + 20));
    for (int i = 0; i < 54; ++i) {
        EXPECT_GE(codes[i], 10);
        EXPECT_LE(codes[i], 63);
        for (int j = 0; j < i; ++j)
            EXPECT_NE(codes[i], codes[j]) << i << " " << j;
    }
    // Full: the nearest entry, which for a colour just packed is that colour.
    EXPECT_EQ(b->colorPack(3 + 5 * 4, 250 - 5 * 3, (5 * 37) % 200 + 20), codes[5]);
    // Colour 5 is (23, 235, 205). With red at 24 it is one step away from that entry and much
    // farther from its neighbours, so it gets the same code.
    EXPECT_EQ(b->colorPack(3 + 5 * 4 + 1, 250 - 5 * 3, (5 * 37) % 200 + 20), codes[5]);
    EXPECT_EQ(b->colorPack(255, 255, 255), 9);
    // Not in the palette, which is full, so it falls to the nearest entry, black.
    EXPECT_EQ(b->colorPack(1, 1, 1), 8);
}

} // namespace
