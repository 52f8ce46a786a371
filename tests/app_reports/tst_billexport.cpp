/*
 * Exports small and large projects to an Excel bill and checks the workbook, the messages shown
 * and the files left on disk. A test describes floors, elements, details and cell colours as JSON
 * arrays, buildTbl turns them into project.tbl, and the engine loads that into a TBLModel whose
 * tables go to exportBillToXls. The result is read back from disk through xlrd, through
 * LibreOffice or as raw bytes, so the checks do not rely on the exporter's own view of it. Tests
 * that need one of those programs skip when it is absent. Messages are collected by a
 * RecordingPrompt, which SetUp installs before the first export.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QVector>

#include <iterator>

#include "BillFixture.h"
#include "Converter.h"
#include "KilledChild.h"
#include "ProjectFixture.h"
#include "STKTCBillExport.h"
#include "STKTCInputTableCommands.h"
#include "STKTInputColumns.h"
#include "STKTCPrompt.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"

namespace {


// Takes the place of the message boxes, so an export runs without a user and a test can compare
// the texts. A warning is kept as title and text joined by '|', as in "导出Excel失败|未能导出…"; an
// information keeps its text alone.
class RecordingPrompt : public STKTCPrompt
{
public:
    QStringList informations, warnings;
    void information(QWidget*, const QString&, const QString& t) override { informations << t; }
    void warning(QWidget*, const QString& title, const QString& t) override { warnings << title + u'|' + t; }
};

// Gives the bill's columns as field name and title; the position in the list is the column number
// in the sheet, counted from 0. Name stands twice, at 1 for the element and at 3 for the detail.
// BBottomPaint at 21 and Made at 22 bring in a boolean and a date-time. Inserting a pair shifts
// the numbers the tests below pass to cellAt.
QList<QPair<QString, QString>> columns()
{
    static const char* const pairs[][2] = {
        {"ElementTypeName", "构件类型"}, {"Name", "构件名称"}, {"Part", "部位"}, {"Name", "零件名称"},
        {"Code", "编号"}, {"Meterial", "材质"}, {"Size", "规格(mm)"}, {"Length", "长度(mm)"}, {"Count", "数量"},
        {"Weight", "单重(kg)"}, {"SumWeight", "总重(kg)"}, {"Area", "单面积(m2)"}, {"SumArea", "总面积(m2)"},
        {"Remark", "备注"}, {"Bill", "清单类型"}, {"CleanRustLevel", "除锈等级"}, {"BottomPaint", "底漆"},
        {"MidPaint", "中间漆"}, {"TopPaint", "面漆"}, {"FireproofTime", "防火时限"}, {"FireproofPaint", "防火涂料"},
        {"BBottomPaint", "做底漆"}, {"Made", "日期"}};
    QList<QPair<QString, QString>> out;
    for (const auto& p : pairs)
        out.append({QString::fromUtf8(p[0]), QString::fromUtf8(p[1])});
    return out;
}


// GoogleTest creates a new fixture object for each test, so neither the temporary folder nor the
// recorded messages carry over from one test to the next.
class BillExportTest : public ::testing::Test
{
protected:
    // Runs before the test body, so the environment variable is in place before a test first asks
    // for the engine.
    void SetUp() override
    {
        qputenv("TBLEngine", TBLENGINE_LIBRARY);
        STKTCPrompt::setInstance(&prompt);
    }
    // The prompt is a member of the fixture, so the registered pointer has to be cleared before
    // the fixture is destroyed, or it would dangle.
    void TearDown() override { STKTCPrompt::setInstance(nullptr); }

    void exportProject(const QJsonArray& floors, const QString& path)
    {
        exportProject(projectJson(floors), path);
    }
    // Sends the project through a file instead of filling the tables in memory, so the export
    // works on what the engine loads. The file name is the same on every call, so a loop can
    // export one project after another.
    void exportProject(const QJsonObject& project, const QString& path)
    {
        buildTbl(project, dir.filePath("project.tbl"));
        TBLModel model = tbl::getEngine().createModel(0);
        TBLModelStorage(model).loadFromFile(dir.filePath("project.tbl"), 0, 0);
        exportModel(model, columns(), path);
    }
    // Works on a model that is already loaded, so a test can export one project several times with
    // other columns or targets. It returns nothing: success and failure show only in the prompt
    // and on disk.
    static void exportModel(const TBLModel& model, const QList<QPair<QString, QString>>& columns, const QString& path)
    {
        TBLTable f = model.findTable("Floor", "DB"), e = model.findTable("Element", "DB"),
                 d = model.findTable("Detail", "DB"), c = model.findTable("CellColor", "DB");
        exportBillToXls(nullptr, f, e, d, c, columns, path);
    }

    // Hands the text of the dump script and the workbook's path to xlrd and parses the JSON it
    // prints, one object per sheet. The tests read a cell by index: 0 row, 1 column, 2 xlrd cell
    // type, 3 value, 4 fill colour, 5 font colour, 6 border, 7 format, 8 number format. The checks
    // here are not fatal and broken output parses to an empty array, so callers assert the number
    // of sheets before they index it.
    QJsonArray dump(const QString& file)
    {
        int code = -1;
        QFile script(QStringLiteral(XLS_DUMP_SCRIPT));
        EXPECT_TRUE(script.open(QIODevice::ReadOnly));
        const QString out = converter::runXlrd(QString::fromUtf8(script.readAll()), {file}, &code);
        EXPECT_EQ(code, 0) << out.toStdString();
        return QJsonDocument::fromJson(out.toUtf8()).array();
    }

    QTemporaryDir dir;
    RecordingPrompt prompt;
};

// Searches the list from the start, as the dump is not a grid. An empty array means the sheet has
// no record for the cell; a blank cell is different, having a record and a format but no value.
QJsonArray cellAt(const QJsonArray& cells, int row, int col)
{
    for (const QJsonValue& v : cells)
        if (v[0].toInt() == row && v[1].toInt() == col)
            return v.toArray();
    return QJsonArray();
}

const QJsonArray white{255, 255, 255}, partInk{87, 118, 191};

} // namespace

TEST_F(BillExportTest, FloorsElementsAndDetailsInTheirOrderWithTheirColours)
{
    if (!converter::xlrdAvailable())
        GTEST_SKIP() << "needs python3-xlrd";
    // The upper-case ending does not count as .xls, so the export adds its own and the file
    // becomes bill.XLS.xls.
    const QString path = dir.filePath("bill.XLS");
    exportProject(threeFloors(), path);
    ASSERT_TRUE(QFile::exists(path + ".xls")) << prompt.warnings.join('\n').toStdString();
    EXPECT_EQ(prompt.informations, QStringList{"导出表到:" + path + ".xls"});
    const QJsonArray book = dump(path + ".xls");
    ASSERT_EQ(book.size(), 3);
    EXPECT_EQ(book[0]["name"].toString(), "B");
    EXPECT_EQ(book[1]["name"].toString(), "A 层");
    EXPECT_EQ(book[2]["name"].toString(), "C");
    // Titles stand in row 1 and data starts in row 2: GZ1 at 2, its details at 3 and 4, GL1 at 5
    // with its detail at 6, GL2 at 7.
    const QJsonArray a = book[1]["cells"].toArray();
    const QJsonArray header = cellAt(a, 1, 0);
    EXPECT_EQ(header[3].toString(), "构件类型");
    EXPECT_EQ(header[4].toArray(), (QJsonArray{150, 210, 255}));
    // Type 1 first, then the two 3s in their order; GZ1's two detail rows follow it.
    EXPECT_EQ(cellAt(a, 2, 1)[3].toString(), "GZ1");
    EXPECT_EQ(cellAt(a, 3, 3)[3].toString(), "焊接H型钢");
    EXPECT_EQ(cellAt(a, 4, 3)[3].toString(), "腹板");
    EXPECT_EQ(cellAt(a, 5, 1)[3].toString(), "GL1");
    EXPECT_EQ(cellAt(a, 7, 1)[3].toString(), "GL2");
    // An element row: values in 0, 1, 8, 10, 12, 13, 14 only, a white bordered format on all 21.
    const QList<int> valued{0, 1, 8, 10, 12, 13, 14};
    for (int c = 0; c < 21; ++c) {
        const QJsonArray cell = cellAt(a, 5, c);
        ASSERT_FALSE(cell.isEmpty()) << c;
        // Type 6 is xlrd's blank cell. Column 2 must therefore be 6, while column 8, the count,
        // must be something else.
        EXPECT_EQ(cell[2].toInt() != 6, valued.contains(c)) << c;
        EXPECT_EQ(cell[6].toInt(), 1) << c;
        EXPECT_EQ(cell[4].toArray(), (c == 5 ? QJsonArray{255, 0, 0} : white)) << c;
    }
    EXPECT_EQ(cellAt(a, 5, 8)[3].toDouble(), 2.0);
    EXPECT_EQ(cellAt(a, 5, 13)[3].toString(), "r1");
    // Detail values by kind: text, integer, float, boolean; nothing for a date-time.
    EXPECT_EQ(cellAt(a, 6, 6)[3].toString(), "10x200");
    EXPECT_EQ(cellAt(a, 6, 8)[3].toDouble(), 4.0);
    EXPECT_DOUBLE_EQ(cellAt(a, 6, 7)[3].toDouble(), 500.5);
    // Type 4 is xlrd's boolean. The date-time in column 22 is not even a blank: it leaves no cell
    // record.
    EXPECT_EQ(cellAt(a, 6, 21)[2].toInt(), 4);
    EXPECT_TRUE(cellAt(a, 6, 22).isEmpty());
    // A part row: white fill, the part colour in the font; a user's 150,210,255 is the header's format.
    EXPECT_EQ(cellAt(a, 4, 3)[4].toArray(), white);
    EXPECT_EQ(cellAt(a, 4, 3)[5].toArray(), partInk);
    EXPECT_NE(cellAt(a, 4, 3)[7].toInt(), cellAt(a, 3, 3)[7].toInt());
    EXPECT_EQ(cellAt(a, 6, 6)[7].toInt(), header[7].toInt());
}

// A colour the user gave a cell of the input grid (stored under the grid's column
// number) lands in the bill under the column of the same title, though the bill
// orders its columns its own way; a grid column the bill lacks colours nothing.
TEST_F(BillExportTest, AColouredCellIsColouredUnderItsTitleInTheBill)
{
    if (!converter::xlrdAvailable())
        GTEST_SKIP() << "needs python3-xlrd";
    struct Case {
        InputColumn::Column column;
        const char* title;   // the grid's title; null where the bill has no such column
    };
    // A null title marks a grid column without a bill column, here OrderNo and DetailType. That
    // leaves 19 titled cases for the 21 bill columns checked below, so two of those have to stay
    // white.
    const Case cases[] = {
        {InputColumn::OrderNo, nullptr},           {InputColumn::ElementName, "构件名称"},
        {InputColumn::DetailType, nullptr},        {InputColumn::DetailName, "零件名称"},
        {InputColumn::Code, "编号"},               {InputColumn::Material, "材质"},
        {InputColumn::Size, "规格(mm)"},           {InputColumn::Length, "长度(mm)"},
        {InputColumn::Count, "数量"},              {InputColumn::Weight, "单重(kg)"},
        {InputColumn::SumWeight, "总重(kg)"},      {InputColumn::Area, "单面积(m2)"},
        {InputColumn::SumArea, "总面积(m2)"},      {InputColumn::FireproofTime, "防火时限"},
        {InputColumn::FireproofPaint, "防火涂料"}, {InputColumn::Remark, "备注"},
        {InputColumn::Bill, "清单类型"},           {InputColumn::CleanRustLevel, "除锈等级"},
        {InputColumn::BottomPaint, "底漆"},        {InputColumn::MidPaint, "中间漆"},
        {InputColumn::TopPaint, "面漆"},
    };
    // Element 1's row and its detail 1's row; each cell its own colour.
    const auto colourOf = [](int rowType, int i) { return QJsonArray{10 + 10 * i, rowType ? 20 : 40, 60}; };
    QJsonArray colours;
    for (int rowType : {1, 0})
        for (int i = 0; i < int(std::size(cases)); ++i) {
            // The first component grows with i and the second tells the row: ElementName (i = 1)
            // gets 20,20,60 in the element row and 20,40,60 in the detail row. The last case, i =
            // 20, reaches 210, so 25 cases is the most this formula can hold below 256.
            const QJsonArray c = colourOf(rowType, i);
            // The element and the detail both have id 1, so rowType alone (1 element, 0 detail)
            // tells their colour records apart.
            colours.append(QJsonArray{colours.size() + 1, 1, rowType, cases[i].column, c[0], c[1], c[2]});
        }
    const QJsonArray elements{QJsonArray{1, 1, 1, "钢柱", "GZ1", 1, 1.0, 1.0, "", ""}};
    const QString path = dir.filePath("colours.xls");
    buildTbl(projectJson(QJsonArray{QJsonArray{1, "A", 1}}, elements, QJsonArray{detail(1, 1, 0, "钢板", 1)}, colours),
             dir.filePath("project.tbl"));
    TBLModel model = tbl::getEngine().createModel(0);
    TBLModelStorage(model).loadFromFile(dir.filePath("project.tbl"), 0, 0);
    // The column list comes from STKTCInputTableCommands here, not from columns(), so the mapping
    // is checked against that order.
    exportModel(model, STKTCInputTableCommands::billColumns(), path);
    const QJsonArray book = dump(path);
    ASSERT_EQ(book.size(), 1) << prompt.warnings.join('\n').toStdString();
    const QJsonArray cells = book[0]["cells"].toArray();
    QHash<QString, int> billColumnOf;
    for (int c = 0; c < 21; ++c)
        billColumnOf.insert(cellAt(cells, 1, c)[3].toString(), c);
    // Equal titles would overwrite each other in the hash, so 21 entries prove that the titles are
    // distinct and each names one column.
    ASSERT_EQ(billColumnOf.size(), 21);
    for (int rowType : {1, 0}) {
        const int row = rowType ? 2 : 3;
        // White is the default, so a colour put in the wrong column fails twice: where it landed
        // and where it is missing.
        QVector<QJsonArray> expected(21, white);
        for (int i = 0; i < int(std::size(cases)); ++i)
            if (cases[i].title) {
                // The default of -1 makes an unknown title fail the next check; without it the
                // lookup would return 0, a valid column.
                const int c = billColumnOf.value(QString::fromUtf8(cases[i].title), -1);
                ASSERT_GE(c, 0) << cases[i].title;
                expected[c] = colourOf(rowType, i);
            }
        const auto shown = [](const QJsonArray& rgb) {
            return QJsonDocument(rgb).toJson(QJsonDocument::Compact).toStdString();
        };
        for (int c = 0; c < 21; ++c)
            EXPECT_EQ(shown(cellAt(cells, row, c)[4].toArray()), shown(expected[c]))
                << (rowType ? "element row, " : "detail row, ") << cellAt(cells, 1, c)[3].toString().toStdString();
    }
}

TEST_F(BillExportTest, NumbersKeepTheirFullValueShownToTheGridsDecimals)
{
    if (!converter::xlrdAvailable())
        GTEST_SKIP() << "needs python3-xlrd";
    QJsonArray row = detail(1, 1, 0, "钢板", 4);
    row[11] = 64.36159267058669;   // SumWeight
    const QJsonArray elements{QJsonArray{1, 1, 3, "钢梁", "GL1", 3, 193.08477801176007, 1.6, "", ""}};
    const QString path = dir.filePath("numbers.xls");
    exportProject(projectJson(QJsonArray{QJsonArray{1, "A", 1}}, elements, QJsonArray{row}), path);
    const QJsonArray book = dump(path);
    ASSERT_EQ(book.size(), 1);
    const QJsonArray cells = book[0].toObject()["cells"].toArray();
    struct Case {
        int row, col;
        double value;
        const char* shown;
    };
    // Row 2 is the element and row 3 its detail. Value and format are checked apart:
    // 193.08477801176007 must be stored in full, while 0.000 displays it as 193.085. The counts in
    // column 8 use the format 0.
    const Case cases[] = {{2, 8, 3, "0"},      {2, 10, 193.08477801176007, "0.000"}, {2, 12, 1.6, "0.000"},
                          {3, 8, 4, "0"},      {3, 10, 64.36159267058669, "0.000"},  {3, 7, 500.5, "0.000"},
                          {3, 11, 0.2, "0.000"}};
    for (const Case& c : cases) {
        const QJsonArray cell = cellAt(cells, c.row, c.col);
        // Stops the test at a missing or shorter cell, before index 8 is read from it.
        ASSERT_EQ(cell.size(), 9) << c.row << ',' << c.col;
        EXPECT_EQ(cell[2].toInt(), 2) << c.row << ',' << c.col;   // a number
        EXPECT_EQ(cell[3].toDouble(), c.value) << c.row << ',' << c.col;
        EXPECT_EQ(cell[8].toString(), QString::fromLatin1(c.shown)) << c.row << ',' << c.col;
    }
    EXPECT_EQ(cellAt(cells, 3, 6)[8].toString(), "General");   // a text keeps the plain format
}

TEST_F(BillExportTest, EveryFloorReadsBackInTheSpreadsheetProgram)
{
    if (!converter::available())
        GTEST_SKIP() << "needs libreoffice-calc-nogui";
    const QString path = dir.filePath("bill.xls");
    exportProject(threeFloors(), path);
    const QString out = dir.filePath("csv");
    QDir().mkpath(out);
    // The filter writes one CSV file per sheet, named after workbook and sheet, hence bill-A 层.csv
    // below.
    ASSERT_TRUE(converter::convert({path}, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1", out));
    QFile a(out + "/bill-A 层.csv");
    ASSERT_TRUE(a.open(QIODevice::ReadOnly)) << QDir(out).entryList().join(' ').toStdString();
    const QString csv = QString::fromUtf8(a.readAll());
    EXPECT_TRUE(csv.contains("GZ1")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("腹板"));
    EXPECT_TRUE(csv.contains("10x200"));
}

TEST_F(BillExportTest, ARefusedFloorOrNoFloorsLeaveNoFile)
{
    struct Case {
        QJsonArray floors;
        const char* reasonPart;
    };
    // Excel does not allow a slash in a sheet name, so floor 1/2 cannot become a sheet. The second
    // case has no floor to make a sheet from.
    const Case cases[] = {{QJsonArray{QJsonArray{1, "1/2", 1}}, "1/2"}, {QJsonArray{}, ""}};
    for (const Case& c : cases) {
        // The prompt lives as long as the test, so the first case's warning would otherwise be
        // counted with the second's.
        prompt.warnings.clear();
        const QString path = dir.filePath("refused.xls");
        exportProject(c.floors, path);
        EXPECT_FALSE(QFile::exists(path));
        ASSERT_EQ(prompt.warnings.size(), 1);
        EXPECT_TRUE(prompt.warnings[0].startsWith("导出Excel失败|未能导出Excel表到:" + path + "\n失败原因:"));
        EXPECT_TRUE(prompt.warnings[0].contains(QString::fromUtf8(c.reasonPart)));
        // The warning must be longer than its fixed beginning, so some reason has to follow in
        // both cases.
        EXPECT_GT(prompt.warnings[0].size(), QString("导出Excel失败|未能导出Excel表到:" + path + "\n失败原因:").size());
    }
}

// A bill left read-only is named as the reason, not its writable folder; the old file stays.
TEST_F(BillExportTest, AReadOnlyBillIsNamedAsTheReason)
{
    const QString path = dir.filePath("locked.xls");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // On Unix a rename can replace a read-only file when its folder is writable, so the refusal
    // has to come from the file's own permissions.
    ASSERT_TRUE(old.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    exportProject(threeFloors(), path);
    ASSERT_EQ(prompt.warnings.size(), 1);
    EXPECT_EQ(prompt.warnings[0], "导出Excel失败|未能导出Excel表到:" + path + "\n失败原因:无法替换工作簿文件（文件“locked.xls”为只读）");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
}

TEST_F(BillExportTest, AnXlsxPathKeepsItsNameAndGetsAWorkbook)
{
    const QString path = dir.filePath("a.xlsx");
    exportProject(threeFloors(), path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // These bytes open an OLE compound file, the container of a binary .xls workbook; a real .xlsx
    // would begin as a zip archive.
    EXPECT_EQ(f.read(4), QByteArray("\xD0\xCF\x11\xE0", 4));
    EXPECT_FALSE(QFile::exists(path + ".xls"));
}

// One floor of 150,000 rows: an element larger than a sheet, then elements of
// fifteen rows each. Every row comes back once, in order, under repeated headers.
TEST_F(BillExportTest, AFloorLongerThanASheetGoesOnInNumberedSheets)
{
    if (!converter::xlrdAvailable())
        GTEST_SKIP() << "needs python3-xlrd";
    // The rows add up to 70001 + 5333 * 15 = 149996. Two sheets of 65536 rows hold 131072, so a
    // third is needed, and the first element alone overflows one sheet.
    constexpr int giantDetails = 70000, blockDetails = 14, blocks = 5333;
    QJsonArray elements{QJsonArray{1, 1, 1, "钢柱", "E1", 1, 1.0, 1.0, "", ""}};
    QJsonArray details;
    // An expected row is element name, '|', detail code, the form the script below builds from
    // columns 1 and 4. An element row reads "E1|" and a detail row "|D1", so both order and kind
    // of row are compared.
    QStringList expected{"E1|"};
    int id = 0;
    for (int i = 0; i < giantDetails; ++i) {
        ++id;
        details.append(detail(id, 1, 0, "钢板", 1, QString("D%1").arg(id)));
        expected << QString("|D%1").arg(id);
    }
    for (int e = 2; e <= blocks + 1; ++e) {
        elements.append(QJsonArray{e, 1, 2, "钢梁", QString("E%1").arg(e), 1, 1.0, 1.0, "", ""});
        expected << QString("E%1|").arg(e);
        for (int i = 0; i < blockDetails; ++i) {
            ++id;
            details.append(detail(id, e, 0, "钢板", 1, QString("D%1").arg(id)));
            expected << QString("|D%1").arg(id);
        }
    }
    ASSERT_EQ(expected.size(), 1 + giantDetails + blocks * (1 + blockDetails));
    const QString path = dir.filePath("long.xls");
    exportProject(projectJson(QJsonArray{QJsonArray{1, "第 1 层", 1}}, elements, details), path);
    ASSERT_TRUE(QFile::exists(path)) << prompt.warnings.join('\n').toStdString();
    // Skips the first two rows of each sheet, which repeat on every one, and returns the titles of
    // columns 0 and 20 separately to prove the header is there.
    static const char script[] = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
out = []
for s in book.sheets():
    rows = ["%s|%s" % (s.cell_value(r, 1), s.cell_value(r, 4)) for r in range(2, s.nrows)]
    out.append({"name": s.name, "nrows": s.nrows, "head": [s.cell_value(1, 0), s.cell_value(1, 20)], "rows": rows})
print(json.dumps(out, ensure_ascii=False))
)";
    int code = -1;
    const QString out = converter::runXlrd(QString::fromUtf8(script), {path}, &code);
    ASSERT_EQ(code, 0) << out.left(2000).toStdString();
    const QJsonArray book = QJsonDocument::fromJson(out.toUtf8()).array();
    ASSERT_EQ(book.size(), 3);
    QStringList read;
    for (int i = 0; i < book.size(); ++i) {
        const QJsonObject sheet = book[i].toObject();
        // The first sheet keeps the plain floor name and the numbering starts at 2: 第 1 层, 第 1 层
        // (2), 第 1 层 (3).
        EXPECT_EQ(sheet["name"].toString(), i == 0 ? QString("第 1 层") : QString("第 1 层 (%1)").arg(i + 1));
        EXPECT_LE(sheet["nrows"].toInt(), 65536);
        EXPECT_EQ(sheet["head"].toArray(), (QJsonArray{"构件类型", "防火涂料"})) << i;
        const QJsonArray rows = sheet["rows"].toArray();
        // Past the giant element, a sheet starts with an element row and its details.
        if (i > 1)
            EXPECT_TRUE(rows.first().toString().startsWith('E')) << i;
        for (const QJsonValue& r : rows)
            read << r.toString();
    }
    // With equal sizes the loop can index both lists, and it stops at the first row that differs
    // instead of reporting each later one.
    ASSERT_EQ(read.size(), expected.size());
    for (int i = 0; i < read.size(); ++i)
        ASSERT_EQ(read[i], expected[i]) << "row " << i;
}

// Killed at random moments of exports that alternate two bills: the target is
// always one of the two whole, and nothing stands beside it.
TEST_F(BillExportTest, AKilledExportLeavesTheOldBillOrTheNewAndNothingBeside)
{
    QJsonArray elements, details;
    for (int e = 1, id = 1; e <= 400; ++e) {
        elements.append(QJsonArray{e, 1 + e % 3, e % 4, "钢梁", QString("E%1").arg(e), 1, 1.0, 1.0, "", ""});
        for (int i = 0; i < 10; ++i, ++id)
            details.append(detail(id, e, 0, "钢板", 1, QString("D%1").arg(id)));
    }
    buildTbl(projectJson(threeFloors(), elements, details), dir.filePath("project.tbl"));
    TBLModel model = tbl::getEngine().createModel(0);
    TBLModelStorage(model).loadFromFile(dir.filePath("project.tbl"), 0, 0);
    QList<QPair<QString, QString>> otherColumns = columns();
    // Changed titles make the second bill differ in its bytes, so the content of the target tells
    // which export wrote it.
    for (auto& c : otherColumns)
        c.second += "*";
    const QString folder = dir.filePath("out"), target = folder + "/bill.xls";
    ASSERT_TRUE(QDir().mkpath(folder));
    QElapsedTimer pass;
    pass.start();
    exportModel(model, otherColumns, target);
    const QByteArray b = killed::bytesOf(target);
    exportModel(model, columns(), target);
    // The time covers two exports in nanoseconds; dividing by 2 and by 1000 gives microseconds for
    // one. 400,000,000 ns becomes 200,000.
    const long passMicros = long(pass.nsecsElapsed() / 2000);
    const QByteArray a = killed::bytesOf(target);
    ASSERT_FALSE(a.isEmpty());
    ASSERT_NE(a, b);
    ASSERT_TRUE(prompt.warnings.isEmpty()) << prompt.warnings.join('\n').toStdString();
    const auto whole = [&](const QString&, const QByteArray& bytes) { return bytes == a || bytes == b; };
    int seen[2] = {0, 0}, leftovers = 0;
    // A child runs two exports, so the delays are drawn for twice the time of one.
    for (long delay : killed::delays(2 * passMicros, 100)) {
        SCOPED_TRACE(delay);
        // The child replaces the target with the starred bill and then with the plain one. Each
        // round starts from whatever the previous one left, which the checks have shown to be a
        // whole bill.
        const killed::Round round = killed::runAndKill([&] {
            exportModel(model, otherColumns, target);
            exportModel(model, columns(), target);
        }, delay);
        ASSERT_TRUE(round.killed);
        const QByteArray got = killed::bytesOf(target);
        ASSERT_TRUE(got == a || got == b) << got.size();
        // The comparison serves as the index: false counts under 0 for the plain bill, true under
        // 1 for the starred one.
        ++seen[got == b];
        EXPECT_EQ(killed::strays(folder, {"bill.xls"}, round.pid, whole, &leftovers).join(u' ').toStdString(), "");
    }
    // The plain bill was in place before the first round, so finding the starred one proves that
    // some kill came after a child had replaced the file. Without this, a target that never
    // changed would pass.
    EXPECT_GT(seen[1], 0);
    RecordProperty("left_behind", leftovers);
}

// The bill of 1,200 elements on three floors, some cells coloured, written
// with its box shown at once and with no box: the same bytes both ways, and
// the bytes the export wrote when it saved on the GUI thread after its box.
TEST_F(BillExportTest, TheBillIsTheSameFileWhereverItsSaveRuns)
{
    QJsonArray elements, details, colours;
    for (int e = 1, id = 1; e <= 1200; ++e) {
        elements.append(QJsonArray{e, 1 + e % 3, e % 4, "钢梁", QString("E%1").arg(e), 1 + e % 5, 1.5 * e, 0.25 * e,
                                   e % 7 ? "" : "备注", "钢构件"});
        for (int i = 0; i < 10; ++i, ++id) {
            // Every third detail passes the id before its own as third argument, the others 0: in
            // element 1, details 3, 6 and 9 pass 2, 5 and 8.
            details.append(detail(id, e, i % 3 == 2 ? id - 1 : 0, "钢板", 1 + i, QString("D%1").arg(id)));
            if (id % 97 == 0)
                colours.append(QJsonArray{colours.size() + 1, id, 0, 6, 255, 200, 0});
        }
    }
    buildTbl(projectJson(threeFloors(), elements, details, colours), dir.filePath("project.tbl"));
    TBLModel model = tbl::getEngine().createModel(0);
    TBLModelStorage(model).loadFromFile(dir.filePath("project.tbl"), 0, 0);
    QByteArray written[2];
    for (int shown : {0, 1}) {
        // At 0 the box comes up at once; the huge delay keeps it away for the whole export.
        setBillProgressDelay(shown ? 0 : 1000000);
        const QString path = dir.filePath(QString("bill%1.xls").arg(shown));
        exportModel(model, columns(), path);
        written[shown] = killed::bytesOf(path);
    }
    // Set back before the assertions, because a failed ASSERT leaves the function and later tests
    // would run with the changed delay.
    setBillProgressDelay(1000);
    ASSERT_TRUE(prompt.warnings.isEmpty()) << prompt.warnings.join('\n').toStdString();
    EXPECT_EQ(written[0], written[1]);
    // The hash pins the exact bytes. A change to the fixture data, the column titles or the
    // written format alters it, even when both exports still agree with each other.
    EXPECT_EQ(QCryptographicHash::hash(written[1], QCryptographicHash::Sha256).toHex(),
              QByteArray("6ea00e182d02079bdfba38a48c673699d957b40fccf0b9d2997d5762b97e7c0d"))
        << written[1].size();
}
