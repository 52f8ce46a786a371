// Spreadsheet files written from hand-made pages, read back by xlrd.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include "ExportFixture.h"
#include "LVTException.h"
#include "LVTPageContainer.h"
#include "LVTXLSBook.h"
#include "LVTXLSWriter.h"
#include "UrlCatcher.h"
#include "XlsBooks.h"
#include "lvtengine/LVTFormatIntf.h"
#include "lvtengine/LVTPageContainerIntf.h"
#include "lvtengine/LVTPageIntf.h"
#include "lvtengine/LVTPrevIntf.h"

using namespace exportfixture;
using namespace xlsbooks;

namespace {

QJsonObject sheet(const QJsonArray& book, int index)
{
    return book.at(index).toObject();
}

QString cellText(const QJsonObject& sheet, int row, int col)
{
    for (const QJsonValue& v : sheet.value(QStringLiteral("cells")).toArray()) {
        const QJsonArray cell = v.toArray();
        if (cell.at(0).toInt() == row && cell.at(1).toInt() == col)
            return cell.at(2).toString() + QLatin1Char(':') + cell.at(3).toVariant().toString();
    }
    return QString();
}

// A cell as xlrd reads it: "number:…" or "text:…", and its number format.
struct WrittenCell {
    int row, col;
    const char* value;
    const char* shown;
};

template <size_t N>
void expectWritten(const QJsonObject& sheet, const WrittenCell (&cases)[N])
{
    const QJsonObject formats = sheet.value("fonts").toObject();
    for (const WrittenCell& k : cases) {
        EXPECT_EQ(cellText(sheet, k.row, k.col), QString::fromUtf8(k.value)) << k.row << "," << k.col;
        const QJsonObject f = formats.value(QStringLiteral("%1,%2").arg(k.row).arg(k.col)).toObject();
        EXPECT_EQ(f.value("numfmt").toString(), QString::fromUtf8(k.shown)) << k.row << "," << k.col;
    }
}

class XlsWriter : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(XlsWriter, SheetLayoutFollowsTheOption)
{
    const auto pages = threePages();
    ASSERT_EQ(write(pages.get(), path("multi.xls"), "new", "multi"), QString());
    ASSERT_EQ(write(pages.get(), path("general.xls"), "new", "general"), QString());
    ASSERT_EQ(write(pages.get(), path("ignore.xls"), "new", "ignore"), QString());

    const QJsonArray multi = readBook(path("multi.xls"));
    ASSERT_EQ(multi.size(), 3);
    EXPECT_EQ(sheet(multi, 0).value("name").toString(), QStringLiteral("清单"));
    EXPECT_EQ(sheet(multi, 1).value("name").toString(), QStringLiteral("清单2"));
    EXPECT_EQ(sheet(multi, 2).value("name").toString(), QStringLiteral("清单3"));
    EXPECT_EQ(cellText(sheet(multi, 2), 3, 2), QStringLiteral("text:p2:3,2"));
    EXPECT_NEAR(sheet(multi, 1).value("colwidths").toObject().value("0").toArray().at(0).toDouble(), 5.14, 0.01);

    // One sheet, pages one below the other, a break after each page.
    const QJsonArray general = readBook(path("general.xls"));
    ASSERT_EQ(general.size(), 1);
    EXPECT_EQ(sheet(general, 0).value("rows").toInt(), 9);
    EXPECT_EQ(cellText(sheet(general, 0), 2, 0), QStringLiteral("text:p1:0,0"));
    EXPECT_EQ(cellText(sheet(general, 0), 8, 1), QStringLiteral("text:p2:3,1"));
    EXPECT_EQ(sheet(general, 0).value("breaks").toArray(), QJsonArray({3, 6, 10}));

    // The first page's widths hold for all, and no breaks are set.
    const QJsonObject ignore = sheet(readBook(path("ignore.xls")), 0);
    EXPECT_NEAR(ignore.value("colwidths").toObject().value("1").toArray().at(0).toDouble(), 13.71, 0.01);
    EXPECT_TRUE(ignore.value("breaks").toArray().isEmpty());
    EXPECT_EQ(ignore.value("rows").toInt(), 9);
}

// A report's name past the book's 31 characters, or with characters a sheet's
// name may not hold, still exports: each sheet takes the name cut to fit,
// numbered apart within the book.
TEST_F(XlsWriter, LongReportNamesAreCutToFitTheSheet)
{
    const QString name = QStringLiteral("钢结构工程量清单/汇总表（一号楼至十二号楼，含屋面及雨棚钢结构部分）");
    ASSERT_GT(name.size(), 31);
    auto pages = container(name);
    for (int i = 0; i < 11; ++i)
        addBody(addPage(pages.get()), 2, 2, QStringLiteral("p%1:").arg(i));
    ASSERT_EQ(write(pages.get(), path("long.xls"), "new", "multi"), QString());
    const QJsonArray book = readBook(path("long.xls"));
    ASSERT_EQ(book.size(), 11);
    QString cut = name.left(31);
    cut.replace(QLatin1Char('/'), QLatin1Char('_'));
    EXPECT_EQ(sheet(book, 0).value("name").toString(), cut);
    EXPECT_EQ(sheet(book, 1).value("name").toString(), cut.left(30) + QStringLiteral("2"));
    EXPECT_EQ(sheet(book, 10).value("name").toString(), cut.left(29) + QStringLiteral("11"));
    EXPECT_EQ(cellText(sheet(book, 10), 1, 1), QStringLiteral("text:p10:1,1"));

    ASSERT_EQ(write(pages.get(), path("long-one.xls"), "new", "general"), QString());
    EXPECT_EQ(sheet(readBook(path("long-one.xls")), 0).value("name").toString(), cut);
}

// What xlrd reads of the cell whose text is the given one.
QJsonObject formatOf(const QJsonObject& sheet, const QString& text)
{
    for (const QJsonValue& v : sheet.value(QStringLiteral("cells")).toArray()) {
        const QJsonArray cell = v.toArray();
        if (cell.at(3).toString() == text)
            return sheet.value("fonts").toObject().value(QStringLiteral("%1,%2").arg(cell.at(0).toInt()).arg(cell.at(1).toInt())).toObject();
    }
    return QJsonObject();
}

// Each distinct cell format becomes one workbook format with its font, colours,
// alignments and diagonals, and thin borders whatever its line widths; equal
// formats on any page share it.
TEST_F(XlsWriter, CellFormatsBecomeWorkbookFormats)
{
    auto pages = container(QStringLiteral("F"));
    ILVTPrevMatrix2* first = addBody(addPage(pages.get()), 4, 1);
    ILVTPrevMatrix2* second = addBody(addPage(pages.get()), 2, 1);
    setRow(first, 0, {"strong", "plain", "centred", "strong again"});
    setRow(second, 0, {"strong later", "centred later"});
    auto strong = [](ILVTCellFormat* f) {
        f->setFontSize(14);
        f->setFontIsBold(true);
        f->setFontIsItalic(true);
        f->setFontIsUnderLine(true);
        f->setFontColor(0x0000FF);
        f->setBackColor(0x00FFFF);
        f->setHorzAlignment(2);
        f->setVertAlignment(1);
        f->setDiagonalWidth(1);
        f->setLeftLineWidth(3);
        f->setBottomLineWidth(0);
    };
    auto centred = [](ILVTCellFormat* f) {
        f->setHorzAlignment(3);
        f->setVertAlignment(2);
        f->setAntiDiagonalWidth(2);
    };
    setFormat(first, 0, 0, 0, 0, strong);
    setFormat(first, 3, 3, 0, 0, strong);
    setFormat(second, 0, 0, 0, 0, strong);
    setFormat(first, 2, 2, 0, 0, centred);
    setFormat(second, 1, 1, 0, 0, centred);
    ASSERT_EQ(write(pages.get(), path("formats.xls"), "new", "general"), QString());

    const QJsonObject book = sheet(readBook(path("formats.xls")), 0);
    const QJsonObject bold = formatOf(book, "strong");
    EXPECT_EQ(bold.value("points").toDouble(), 14);
    EXPECT_TRUE(bold.value("bold").toBool());
    EXPECT_TRUE(bold.value("italic").toBool());
    EXPECT_EQ(bold.value("underline").toInt(), 1);
    EXPECT_EQ(bold.value("colour").toArray(), QJsonArray({255, 0, 0}));
    EXPECT_EQ(bold.value("fill").toArray(), QJsonArray({255, 255, 0}));
    EXPECT_EQ(bold.value("halign").toInt(), 3);
    EXPECT_EQ(bold.value("valign").toInt(), 0);
    EXPECT_EQ(bold.value("diagonal").toArray(), QJsonArray({1, 0}));
    EXPECT_EQ(bold.value("borders").toArray(), QJsonArray({1, 1, 1, 1}));
    EXPECT_EQ(bold.value("wrap").toInt(), 1);

    const QJsonObject plain = formatOf(book, "plain");
    EXPECT_FALSE(plain.value("bold").toBool());
    EXPECT_TRUE(plain.value("fill").isNull());
    EXPECT_EQ(plain.value("halign").toInt(), 0);
    EXPECT_EQ(plain.value("valign").toInt(), 1);
    EXPECT_EQ(plain.value("diagonal").toArray(), QJsonArray({0, 0}));
    EXPECT_EQ(plain.value("borders").toArray(), QJsonArray({1, 1, 1, 1}));

    const QJsonObject centre = formatOf(book, "centred");
    EXPECT_EQ(centre.value("halign").toInt(), 2);
    EXPECT_EQ(centre.value("valign").toInt(), 2);
    EXPECT_EQ(centre.value("diagonal").toArray(), QJsonArray({0, 1}));

    const int boldXf = bold.value("xf").toInt();
    EXPECT_EQ(formatOf(book, "strong again").value("xf").toInt(), boldXf);
    EXPECT_EQ(formatOf(book, "strong later").value("xf").toInt(), boldXf);
    EXPECT_EQ(formatOf(book, "centred later").value("xf").toInt(), centre.value("xf").toInt());
    EXPECT_NE(plain.value("xf").toInt(), boldXf);
    EXPECT_NE(centre.value("xf").toInt(), boldXf);
}

TEST_F(XlsWriter, NumbersOnlyWhereTheWholeTextReadsAsOne)
{
    const auto c = numbers();
    ASSERT_EQ(write(c.get(), path("numbers.xls"), "new"), QString());
    const QJsonObject s = sheet(readBook(path("numbers.xls")), 0);
    EXPECT_EQ(s.value("name").toString(), QStringLiteral("工作表"));
    // A number is shown as the page shows its text: its decimals, grouped when it was.
    const WrittenCell cases[] = {
        {0, 0, "number:1234", "#,##0"},      {0, 1, "text:0123", "General"}, {0, 2, "text:abc", "General"},
        {0, 3, "number:0", "0"},             {0, 4, "number:-12", "0"},      {1, 0, "number:0.5", "0.0"},
        {1, 1, "number:1234.25", "#,##0.00"}, {1, 2, "text:0.5.1", "General"}, {1, 3, "number:1000", "General"},
        {2, 0, "text:123", "General"},       {2, 1, "text:0.5", "General"},
    };
    expectWritten(s, cases);
}

// A list cell (T.ID[]) and a record cell show one item of their field's type: it is
// written as a number with its format, as the plain number cells beside it are. A
// whole list shown in one cell stays text.
TEST_F(XlsWriter, ListAndRecordCellsOfNumbersAreWrittenAsNumbers)
{
    auto c = container(QStringLiteral("清单"));
    ILVTPrevMatrix2* body = addGrid(addPage(c.get()), 3, 5);
    setRow(body, 0, {"1", "2", "1,234"}, 105);      // integer record list
    setRow(body, 1, {"2.50", "1,234.5", "1,2,3"}, 8); // float list
    setRow(body, 2, {"7", "0123", "x"}, 100);       // integer record
    setRow(body, 3, {"1", "2.5", "abc"}, 107);      // text record list
    setRow(body, 4, {"3", "4", "5"}, 2);
    ASSERT_EQ(write(c.get(), path("lists.xls"), "new"), QString());
    const QJsonObject s = sheet(readBook(path("lists.xls")), 0);
    const WrittenCell cases[] = {
        {0, 0, "number:1", "0"},        {0, 1, "number:2", "0"},          {0, 2, "number:1234", "#,##0"},
        {1, 0, "number:2.5", "0.00"},   {1, 1, "number:1234.5", "#,##0.0"}, {1, 2, "text:1,2,3", "General"},
        {2, 0, "number:7", "0"},        {2, 1, "text:0123", "General"},   {2, 2, "text:x", "General"},
        {3, 0, "text:1", "General"},    {3, 1, "text:2.5", "General"},    {4, 0, "number:3", "0"},
    };
    expectWritten(s, cases);
}

} // namespace

namespace {

TEST_F(XlsWriter, HeaderFooterMarginsAndPaperOfThePage)
{
    const auto c = headedPage();
    ASSERT_EQ(write(c.get(), path("headed.xls"), "new"), QString());
    ASSERT_EQ(write(c.get(), path("multi.xls"), "new", "multi"), QString());
    const QJsonObject s = sheet(readBook(path("headed.xls")), 0);
    EXPECT_EQ(s.value("header").toString(), QStringLiteral("&L&14&C&\"黑体,加粗\"&14 工程量清单&R&14"));
    EXPECT_EQ(s.value("footer").toString(), QStringLiteral("&L&C&\"宋体,常规\"&9 第 &P 页 共 &N 页&9&R"));
    // Binding and margin on the left, one centimetre less on either side; the
    // grids' heights above and below the body.
    const QJsonArray m = s.value("margins").toArray();
    EXPECT_NEAR(m.at(0).toDouble(), 144 / 96.0 - 0.3937007874, 1e-9);
    EXPECT_NEAR(m.at(1).toDouble(), 95 / 96.0 - 0.3937007874, 1e-9);
    EXPECT_NEAR(m.at(2).toDouble(), (48 + 20) / 96.0, 1e-9);
    EXPECT_NEAR(m.at(3).toDouble(), (47 + 20) / 96.0, 1e-9);
    EXPECT_NEAR(s.value("headerMargin").toDouble(), 0.5, 1e-9);
    EXPECT_NEAR(s.value("footerMargin").toDouble(), 47 / 96.0, 1e-9);
    EXPECT_EQ(s.value("paper").toInt(), 9);
    EXPECT_FALSE(s.value("portrait").toBool());
    EXPECT_EQ(s.value("hcenter").toInt(), 1);
    // Sizes in the sheet's units: 100 pixels are 13.71 characters, 18 pixels 14.25 points.
    const QJsonObject widths = s.value("colwidths").toObject();
    EXPECT_NEAR(widths.value("0").toArray().at(0).toDouble(), 13.71, 0.01);
    EXPECT_FALSE(widths.value("0").toArray().at(1).toBool());
    EXPECT_TRUE(widths.value("1").toArray().at(1).toBool());
    EXPECT_DOUBLE_EQ(s.value("rowheights").toObject().value("1").toDouble(), 14.25);
    // One sheet per page keeps the page's own numbers.
    EXPECT_EQ(sheet(readBook(path("multi.xls")), 0).value("footer").toString(),
              QStringLiteral("&L&C&\"宋体,常规\"&9 第2页 共9页&9&R"));
}

TEST_F(XlsWriter, RefusedBodiesLeaveNoFile)
{
    auto wide = container(QString());
    addBody(addPage(wide.get()), 256, 1);
    EXPECT_EQ(write(wide.get(), path("wide.xls"), "new"), LVTXLSBook::limitError());
    EXPECT_FALSE(QFileInfo::exists(path("wide.xls")));

    // Rows are never dropped: a body longer than a sheet is refused whole.
    auto tall = container(QString());
    addGrid(addPage(tall.get()), 1, 65536);
    EXPECT_EQ(write(tall.get(), path("tall.xls"), "new"), LVTXLSBook::limitError());
    EXPECT_FALSE(QFileInfo::exists(path("tall.xls")));

    EXPECT_EQ(write(wide.get(), path("missing/a.xls"), "new"), QStringLiteral("指定的文件路径不存在！"));
    // The workbook's own reason is named: here a folder stands where the file goes.
    auto small = container(QString());
    addBody(addPage(small.get()), 2, 2);
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.xls"));
    EXPECT_EQ(write(small.get(), path("taken.xls"), "new"),
              QStringLiteral("导出 Excel 文件时发生错误：无法替换工作簿文件（同名的文件夹已存在）"));
    EXPECT_EQ(write(wide.get(), path("absent.xls"), "append"),
              QStringLiteral("选择文件[%1]不存在！").arg(path("absent.xls")));
    QFile junk(path("junk.xls"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook");
    junk.close();
    EXPECT_EQ(write(wide.get(), path("junk.xls"), "append"),
              QStringLiteral("读取文件[%1]时发生错误，可能是未知版本或错误的 Excel 文件格式！").arg(path("junk.xls")));
    // Types that name no spreadsheet write nothing and say so.
    EXPECT_EQ(write(wide.get(), path("h.xls"), "htm"), QStringLiteral("false"));
    EXPECT_EQ(write(wide.get(), path("o.xls"), "ole"), QStringLiteral("false"));
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.xls"}, QDir::Files) == QStringList{"junk.xls"});
}

TEST_F(XlsWriter, ABodyThatWouldPassTheLastRowStartsASheet)
{
    auto c = container(QStringLiteral("长表"));
    addGrid(addPage(c.get()), 1, 40000)->cell(0, 39999)->setValue(QStringLiteral("last of first"));
    addGrid(addPage(c.get()), 1, 30000)->cell(0, 0)->setValue(QStringLiteral("first of second"));
    ASSERT_EQ(write(c.get(), path("long.xls"), "new"), QString());
    const QJsonArray book = readBook(path("long.xls"));
    ASSERT_EQ(book.size(), 2);
    EXPECT_EQ(cellText(sheet(book, 0), 39999, 0), QStringLiteral("text:last of first"));
    EXPECT_EQ(cellText(sheet(book, 1), 0, 0), QStringLiteral("text:first of second"));
    EXPECT_EQ(sheet(book, 1).value("name").toString(), QStringLiteral("长表2"));
}

TEST_F(XlsWriter, SymbolAndPictureCellsBecomePicturesOfTheirOwn)
{
    const QStringList before = QDir::temp().entryList({"Symbol*"}, QDir::Files);
    ASSERT_EQ(write(pictures().get(), path("pictures.xls"), "new"), QString());
    const QJsonObject s = sheet(readBook(path("pictures.xls")), 0);
    EXPECT_TRUE(s.value("drawing").toBool());
    // The symbol cell's value comes out as its picture only.
    EXPECT_EQ(cellText(s, 0, 1), QString());
    EXPECT_EQ(cellText(s, 0, 0), QStringLiteral("text:0,0"));
    EXPECT_EQ(s.value("merged").toArray(), QJsonArray({QJsonArray({1, 3, 0, 2})}));
    // Each picture went through a temporary file of its own, and none is left.
    EXPECT_EQ(QDir::temp().entryList({"Symbol*"}, QDir::Files), before);
}

TEST_F(XlsWriter, OpenAppendAndBackups)
{
    const auto pages = threePages();
    {
        // Type open ignores the path: a file of its own in the temporary folder, handed to the desktop.
        UrlCatcher desktop;
        ASSERT_EQ(write(pages.get(), path("ignored.xls"), "open"), QString());
        ASSERT_EQ(write(pages.get(), path("ignored.xls"), "OPEN"), QString());
        ASSERT_EQ(desktop.opened.size(), 2);
        EXPECT_NE(desktop.opened.at(0), desktop.opened.at(1));
        for (const QString& opened : desktop.opened) {
            EXPECT_EQ(QFileInfo(opened).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
            EXPECT_TRUE(QFileInfo(opened).fileName().startsWith("rpt_")) << opened.toStdString();
            EXPECT_EQ(readBook(opened).size(), 1);
            QFile::remove(opened);
        }
        EXPECT_FALSE(QFileInfo::exists(path("ignored.xls")));
    }

    ASSERT_EQ(write(pages.get(), path("book.xls"), "new", "multi"), QString());
    ASSERT_EQ(write(pages.get(), path("book.xls"), "append"), QString());
    ASSERT_EQ(write(pages.get(), path("book.xls"), "safelyappend"), QString());
    QStringList names;
    for (const QJsonValue& s : readBook(path("book.xls")))
        names << s.toObject().value("name").toString();
    EXPECT_EQ(names, QStringList({"清单", "清单2", "清单3", "清单4", "清单5"}));
    // The copy holds the book as it was before the safe append, and a later one keeps it.
    EXPECT_EQ(readBook(path("book.xls.bak")).size(), 4);
    ASSERT_EQ(write(pages.get(), path("book.xls"), "safelyappend"), QString());
    EXPECT_EQ(readBook(path("book.xls.bak")).size(), 4);

    // No copy, no append: the file stays as it was.
    ASSERT_EQ(write(pages.get(), path("kept.xls"), "new"), QString());
    ASSERT_TRUE(QDir(dir.path()).mkdir("kept.xls.bak"));
    const QByteArray before = head(path("kept.xls"), 1 << 20);
    EXPECT_EQ(write(pages.get(), path("kept.xls"), "safelyappend"),
              QStringLiteral("导出 Excel 文件时发生错误：无法创建备份文件 %1").arg(path("kept.xls.bak")));
    EXPECT_EQ(head(path("kept.xls"), 1 << 20), before);

    // Whatever the extension, the book is a binary workbook in a compound file.
    ASSERT_EQ(write(pages.get(), path("book.xlsx"), "new"), QString());
    EXPECT_EQ(head(path("book.xlsx"), 4), QByteArray("\xD0\xCF\x11\xE0", 4));
}

} // namespace
