// Loading workbooks for appending: what stays as it was, and what is refused.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <xlsxwriter.h>

#include "Converter.h"
#include "FixtureBooks.h"
#include "BiffBuffer.h"
#include "CompoundFile.h"
#include "WorkbookReader.h"
#include "libxl.h"

namespace {

// Keeps the release of the book in one place for tests that may return early from an ASSERT.
struct BookRef {
    libxl::Book* book = xlCreateBookW();
    ~BookRef() { book->release(); }
    libxl::Book* operator->() const { return book; }
};

// Parses the file with the workbook reader itself, without a Book, so that tests can compare raw
// records and streams. A failure is noted as a test failure but a result is still returned, which
// is why callers assert the number of sheets before they index into it.
libxl::ReadResult readBook(const QString& path)
{
    libxl::ReadResult result;
    std::string error;
    GsfInput* input = gsf_input_stdio_new(QFile::encodeName(path).constData(), nullptr);
    EXPECT_NE(input, nullptr) << path.toStdString();
    if (input) {
        EXPECT_TRUE(libxl::readWorkbook(input, result, error)) << error;
        g_object_unref(input);
    }
    return result;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Takes the direct children of the root in their stored order, so comparing two lists checks the
// order as well as the names.
std::vector<std::string> streamNames(const libxl::ReadResult& r)
{
    std::vector<std::string> names;
    for (const libxl::StorageNode& n : r.book.root.children)
        names.push_back(n.name);
    return names;
}

// Prints the sheet names on one line, joined by bars, then for each sheet its name, its row count
// and its first cell, as in: 数据 2 'ASCII text'. An exception in xlrd ends the script with a
// non-zero exit code.
const char* const readBack = R"(
import sys, xlrd
b = xlrd.open_workbook(sys.argv[1], formatting_info=True)
print('|'.join(b.sheet_names()))
for s in b.sheets():
    print(s.name, s.nrows, repr(s.cell_value(0, 0)) if s.nrows else '')
)";

TEST(Load, AppendedSheetLeavesTheOldSheetsRecordsAsTheyWere)
{
    QTemporaryDir dir;
    const QString plain = dir.path() + "/plain.xls", out = dir.path() + "/appended.xls";
    // Without pictures, because a book that already has some refuses another one.
    ASSERT_TRUE(fixture::writeMainBook(plain, dir.path(), false));
    ASSERT_EQ(fixture::appendSheet(plain, out, fixture::pngPicture(dir.path())), QString());

    const libxl::ReadResult before = readBook(plain), after = readBook(out);
    ASSERT_EQ(before.sheets.size(), 4u);
    // Must hold before the loop, which indexes the new list by the length of the old one.
    ASSERT_EQ(after.sheets.size(), 5u);
    for (size_t i = 0; i < before.sheets.size(); ++i) {
        EXPECT_EQ(after.sheets[i].name, before.sheets[i].name);
        EXPECT_TRUE(after.sheets[i].records == before.sheets[i].records) << "sheet " << i;
    }
    EXPECT_EQ(after.sheets[4].name, u"追加");
    // The plain book was written without pictures, so this group came with the appended sheet.
    EXPECT_TRUE(after.book.drawingGroup);

    // The loaded sheets are read-only; the book lists them in order, new last.
    BookRef b;
    ASSERT_TRUE(b->load(out.toStdWString().c_str()));
    ASSERT_EQ(b->sheetCount(), 5);
    EXPECT_EQ(std::wstring(b->getSheet(0)->name()), L"数据");
    // The sheet that was written without a name is listed as Sheet4.
    EXPECT_EQ(std::wstring(b->getSheet(3)->name()), L"Sheet4");
    EXPECT_FALSE(b->getSheet(0)->writeStr(5, 5, L"no"));
    EXPECT_STRNE(b->errorMessage(), "");
    EXPECT_FALSE(b->getSheet(1)->setName(L"renamed"));
    EXPECT_EQ(b->addSheet(L"formats"), nullptr);   // taken by a loaded sheet, in other letters
}

TEST(Load, BookWithPicturesTakesCellsButRefusesAPictureAndStaysUntouched)
{
    QTemporaryDir dir;
    const QString book = dir.path() + "/pictures.xls";
    ASSERT_TRUE(fixture::writeMainBook(book, dir.path(), true));
    ASSERT_EQ(fixture::appendSheet(book, dir.path() + "/cells.xls", QString()), QString());
    EXPECT_EQ(readBook(dir.path() + "/cells.xls").sheets.size(), 5u);

    const QByteArray old = contents(book);
    // Source and target are the same file, so a save after the refused picture would overwrite the
    // book. The equal bytes below show that the append gave up before saving.
    EXPECT_NE(fixture::appendSheet(book, book, fixture::jpegPicture(dir.path())), QString());
    EXPECT_EQ(contents(book), old);
}

TEST(Load, WorkbookSavedByTheSpreadsheetProgramTakesASheet)
{
    if (!converter::available())
        GTEST_SKIP() << "needs soffice (Debian package libreoffice-calc-nogui)";
    if (!converter::xlrdAvailable())
        GTEST_SKIP() << "needs xlrd (Debian package python3-xlrd)";
    QTemporaryDir dir;
    // The converted book keeps its base name, so the source needs a folder of its own or the
    // result would land on top of it.
    const QString source = dir.path() + "/source";
    QDir().mkpath(source);
    ASSERT_TRUE(fixture::writeMainBook(source + "/book.xls", dir.path(), true));
    ASSERT_TRUE(converter::convert({source + "/book.xls"}, "xls:MS Excel 97", dir.path()));
    const QString saved = dir.path() + "/book.xls", out = dir.path() + "/appended.xls";
    const libxl::ReadResult before = readBook(saved);
    ASSERT_EQ(before.sheets.size(), 4u);

    // Its drawing group keeps pictures out; cells go in.
    EXPECT_NE(fixture::appendSheet(saved, out, fixture::pngPicture(dir.path())), QString());
    ASSERT_EQ(fixture::appendSheet(saved, out, QString()), QString());
    const libxl::ReadResult after = readBook(out);
    EXPECT_EQ(streamNames(after), streamNames(before));   // document properties and the rest, copied
    ASSERT_EQ(after.sheets.size(), 5u);

    int code = 0;
    // Reads the result with a library independent of the code that wrote it.
    const QString text = converter::runXlrd(readBack, {out}, &code);
    ASSERT_EQ(code, 0) << text.toStdString();
    EXPECT_TRUE(text.startsWith("数据|Formats|打印设置|Sheet4|追加\n")) << text.toStdString();
    // The 2 is the row count: the first sheet and the appended one both have cells in rows 0 and
    // 1.
    EXPECT_TRUE(text.contains("数据 2 'ASCII text'")) << text.toStdString();
    EXPECT_TRUE(text.contains("追加 2 '追加的文本'")) << text.toStdString();
}

TEST(Load, ForeignAndDamagedFilesAreRefusedAndTheBookStaysAsItWas)
{
    QTemporaryDir dir;
    // A valid workbook in the wrong format: an xlsx is a ZIP package, not a compound file.
    const QString xlsx = dir.path() + "/book.xlsx";
    lxw_workbook* wb = workbook_new(QFile::encodeName(xlsx).constData());
    worksheet_write_string(workbook_add_worksheet(wb, "x"), 0, 0, "text", nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    const QString good = dir.path() + "/good.xls";
    ASSERT_TRUE(fixture::writeMainBook(good, dir.path(), false));
    const QByteArray bytes = contents(good);
    auto write = [&](const QString& name, const QByteArray& data) {
        QFile f(dir.path() + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return f.fileName();
    };
    // The first three cases are a foreign format, 5000 equal bytes and a book cut off in the
    // middle; here the container itself is already wrong.
    QStringList refused{xlsx, write("garbage.xls", QByteArray(5000, '\x5a')), write("half.xls", bytes.left(bytes.size() / 2))};
    // Damage inside the workbook stream, in a sound compound file: cut short,
    // and a shared string table claiming more texts than it holds.
    GsfInput* input = gsf_input_stdio_new(QFile::encodeName(good).constData(), nullptr);
    ASSERT_NE(input, nullptr);
    std::string stream, error;
    libxl::StorageNode root;
    // Takes the workbook stream out of its container, so that it can be altered and wrapped again.
    ASSERT_TRUE(libxl::CompoundFile::read(input, stream, root, error));
    g_object_unref(input);
    // Wraps a stream in a new compound file with an empty storage node, so none of the book's
    // other streams go along. Answers the path of the file.
    auto writeStream = [&](const QString& name, const std::string& s) {
        const QString path = dir.path() + "/" + name;
        GsfOutput* sink = gsf_output_stdio_new(QFile::encodeName(path).constData(), nullptr);
        const auto whole = [&s](const libxl::CompoundFile::Put& put) { return put(s); };
        EXPECT_TRUE(libxl::CompoundFile::write(sink, whole, libxl::StorageNode(), error));
        g_object_unref(sink);
        return path;
    };
    std::string claims = stream;
    // Walks the records from header to header: two bytes of type, two bytes of length, low byte
    // first, then the data. A record with 16 bytes of data at 0 puts the next one at 20. The casts
    // to uint8_t keep bytes above 127 from turning negative.
    for (size_t at = 0; at + 4 <= claims.size();) {
        const unsigned type = uint8_t(claims[at]) | uint8_t(claims[at + 1]) << 8;
        if (type == libxl::RecSst) {
            // Skips the 4 header bytes and the 4 bytes of the total count to reach the count of
            // distinct texts, and sets it to 2,147,483,647. Four bytes replace four, so the
            // record's length stays right and the walk over the stream still works.
            claims.replace(at + 8, 4, "\xFF\xFF\xFF\x7F", 4);
            break;
        }
        at += 4 + (uint8_t(claims[at + 2]) | uint8_t(claims[at + 3]) << 8);
    }
    // The opening record, 4 bytes of header and 16 of data. The extra record for the encrypted
    // case goes in right behind it, and its length of 4 is given because the literal contains zero
    // bytes.
    const size_t bof = 4 + 16;
    refused << writeStream("cut.xls", stream.substr(0, stream.size() / 3))
            << writeStream("claims.xls", claims)
            << writeStream("encrypted.xls", stream.substr(0, bof) + std::string("\x2F\x00\x00\x00", 4) + stream.substr(bof));
    // Without soffice this one case is left out and the others still run, so the test is not
    // skipped as a whole. The subfolder keeps the converted good.xls from overwriting the source
    // of the same name.
    if (converter::available()) {
        const QString biff5 = dir.path() + "/biff5";
        QDir().mkpath(biff5);
        ASSERT_TRUE(converter::convert({good}, "xls:MS Excel 95", biff5));
        refused << biff5 + "/good.xls";
    } else {
        std::fprintf(stderr, "the BIFF5 case is left out: it needs libreoffice-calc-nogui\n");
    }
    for (const QString& path : refused) {
        BookRef b;
        // The book has a sheet of its own before the load, to show that a refused load does not
        // clear it.
        b->addSheet(L"kept")->writeStr(0, 0, L"x");
        EXPECT_FALSE(b->load(path.toStdWString().c_str())) << path.toStdString();
        EXPECT_STRNE(b->errorMessage(), "") << path.toStdString();
        // Asserted, since the next lines reach for sheet 0.
        ASSERT_EQ(b->sheetCount(), 1);
        EXPECT_EQ(std::wstring(b->getSheet(0)->name()), L"kept");
        // Sheets that come from a load refuse writes, so a successful write shows that this is
        // still the book's own sheet.
        EXPECT_TRUE(b->getSheet(0)->writeStr(1, 0, L"still writable"));
    }
}

} // namespace
