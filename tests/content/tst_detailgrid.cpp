/*
 * Checks the shipped Detail.tbf grid setting against the InputColumn numbers, the project
 * template's tables and the engine's data binding. The columns table ties each number to its title
 * and fields in the grid, while the stored colour numbers hold the enum to what projects keep. The
 * other tests send the setting through a binary stream, look its field names up in the template,
 * and bind it to a copied project with one element and one detail. Tests that need the setting
 * load their own.
 */
#include <gtest/gtest.h>

#include <iterator>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "ContentFixture.h"
#include "GridSettingTestSupport.h"
#include "STKTDBConsts.h"
#include "STKTInputColumns.h"
#include "TBLFieldSchema.h"
#include "TBLTableSchema.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLGridSetting.h"
#include "TBLRecord.h"
#include "TBLTableSettings.h"
#include "TBXCellFormat.h"
#include "TBXException.h"
#include "TBXColSettings.h"
#include "TBXCustomGridRules.h"
#include "TBXFieldSettings.h"
#include "TBXGridSetting.h"
#include "TBXTableSettings.h"
#include "TBXTitleRows.h"
#include "tblengine/TBLCodes.h"
#include "win/WinModule.h"

using namespace content;

namespace {

std::unique_ptr<TBXGridSetting> shippedGrid()
{
    auto s = newSetting();
    s->loadFromFile(binPath(QStringLiteral("Detail.tbf")));
    return s;
}

// Every named column of the detail input: its title and the fields an element
// row and a detail row show in it.
struct Column {
    InputColumn::Column column;
    const char* title;
    const char* element;
    const char* detail;
};
// The strings are compared whole with what fieldOf returns, so they follow the field names' own
// spelling, such as Meterial. An empty string means that the row kind has neither an edit field
// nor a display expression there: an element row shows nothing under Size, for example.
const Column columns[] = {
    {InputColumn::OrderNo, "序号", "=@OrderNo", "=@OrderNo"},
    {InputColumn::ElementName, "构件名称", "Name", ""},
    {InputColumn::DetailType, "零件类型", "", "DetailTypeName"},
    {InputColumn::DetailName, "零件名称", "", "Name"},
    {InputColumn::Code, "编号", "", "Code"},
    {InputColumn::Material, "材质", "Meterial", "Meterial"},
    {InputColumn::Size, "规格(mm)", "", "Size"},
    {InputColumn::Length, "长度(mm)", "", "Length"},
    {InputColumn::Count, "数量", "Count", "Count"},
    {InputColumn::Weight, "单重(kg)", "", "Weight"},
    {InputColumn::SumWeight, "总重(kg)", "SumWeight", "SumWeight"},
    {InputColumn::Area, "单面积(m2)", "", "Area"},
    {InputColumn::SumArea, "总面积(m2)", "SumArea", "SumArea"},
    {InputColumn::FireproofTime, "防火时限", "FireproofTime", "FireproofTime"},
    {InputColumn::FireproofPaint, "防火涂料", "FireproofPaint", "FireproofPaint"},
    {InputColumn::Remark, "备注", "Remark", "Remark"},
    {InputColumn::Bill, "清单类型", "Bill", ""},
    {InputColumn::CleanRustLevel, "除锈等级", "CleanRustLevel", "CleanRustLevel"},
    {InputColumn::BottomPaint, "底漆", "BottomPaint", "BottomPaint"},
    {InputColumn::MidPaint, "中间漆", "MidPaint", "MidPaint"},
    {InputColumn::TopPaint, "面漆", "TopPaint", "TopPaint"},
};

// The edit field wins, and the display expression counts only when there is none. One string can
// so stand for a bound column, such as Name, or a computed one, such as =@OrderNo.
QString fieldOf(const TBXFieldSetting* f)
{
    return f->editFieldName().isEmpty() ? f->displayExpr() : f->editFieldName();
}

} // namespace

TEST(ContentDetailGrid, ColumnsCarryTheirTitlesFieldsAndFormats)
{
    auto s = shippedGrid();
    EXPECT_EQ(s->identity(), QStringLiteral("Detail"));
    EXPECT_EQ(s->fixedCols(), 1);
    EXPECT_TRUE(s->flag(TBXCustomGridSetting::ShowAsTree));
    EXPECT_FALSE(s->flag(TBXCustomGridSetting::ColMoving));
    EXPECT_FALSE(s->flag(TBXCustomGridSetting::AllowCopyPaste));
    EXPECT_FALSE(s->allowSort());
    ASSERT_EQ(s->titleRows()->count(), 1);
    ASSERT_EQ(s->tableSettings()->count(), 2);
    const TBXTableSetting* element = s->tableSettings()->tableSetting(0);
    const TBXTableSetting* detail = s->tableSettings()->tableSetting(1);
    EXPECT_EQ(element->fullTableName(), QStringLiteral("DB.Element"));
    EXPECT_EQ(detail->fullTableName(), QStringLiteral("DB.Detail"));
    EXPECT_EQ(detail->masterViewName(), QStringLiteral("Element"));
    EXPECT_EQ(detail->selfFieldName(), QStringLiteral("ElementID"));
    EXPECT_TRUE(detail->isTreeWithMasterView());
    // The program addresses data column c as setting column c + fixedCols(): each
    // named column must hold its own title and fields there, and none be unnamed.
    const int fixed = s->fixedCols();
    // With one fixed column and 21 named ones the setting must hold 22 columns. This is an ASSERT
    // because the loops below index titles and field settings up to that count.
    ASSERT_EQ(s->colSettings()->count(), fixed + InputColumn::ColumnCount);
    // Together with the set of numbers collected below, this proves full coverage: 21 rows with 21
    // different numbers leave no column out, while one number used twice would leave the set at
    // 20.
    ASSERT_EQ(int(std::size(columns)), int(InputColumn::ColumnCount));
    // A hidden setting column would move every data column after it.
    for (int i = 0; i < s->colSettings()->count(); ++i)
        EXPECT_TRUE(s->colSettings()->column(i)->isVisible()) << i;
    QStringList titles;
    for (int c = 0; c < InputColumn::ColumnCount; ++c)
        titles << s->titleRows()->titleRow(0)->cell(fixed + c)->caption();
    QSet<int> named;
    for (const Column& col : columns) {
        const int c = col.column, at = fixed + c;
        named << c;
        EXPECT_EQ(titles.at(c).toStdString(), col.title) << "column " << c;
        EXPECT_EQ(fieldOf(element->fieldSettings()->fieldSetting(at)).toStdString(), col.element) << col.title;
        EXPECT_EQ(fieldOf(detail->fieldSettings()->fieldSetting(at)).toStdString(), col.detail) << col.title;
        using namespace InputColumn;
        for (const TBXTableSetting* t : {element, detail}) {
            const TBXCellFormat* f = t->fieldSettings()->fieldSetting(at)->cellFormat();
            // This range relies on the order of the enum: Weight to SumArea is 9 to 12, and Length
            // is 7. Count, 8, lies between them and takes no mask, but is the one column that must
            // have NullIsZero.
            const bool masked = c == Length || (c >= Weight && c <= SumArea);
            // The format is checked only where the row shows something; NullIsZero below is
            // checked for empty columns too.
            if (!fieldOf(t->fieldSettings()->fieldSetting(at)).isEmpty())
                EXPECT_EQ(f->FormatStr, masked ? QStringLiteral("0.###") : QString()) << col.title;
            EXPECT_EQ(f->NullIsZero, c == Count) << col.title;
        }
    }
    EXPECT_EQ(named.size(), int(InputColumn::ColumnCount)) << "a column named twice";
    // The column dialog finds its thirteen titles letter for letter.
    for (const char* t : {"编号", "材质", "单重(kg)", "总重(kg)", "单面积(m2)", "总面积(m2)", "防火时限", "防火涂料",
                          "备注", "除锈等级", "底漆", "中间漆", "面漆"})
        EXPECT_TRUE(titles.contains(QString::fromUtf8(t))) << t;
    // CleanRustLevel is 17, so the slice runs from 17 to 20 and must be exactly these four titles
    // in this order, with nothing after the top paint.
    EXPECT_EQ(titles.mid(InputColumn::CleanRustLevel), (QStringList{"除锈等级", "底漆", "中间漆", "面漆"}));
    EXPECT_EQ(element->rules()->count(), 2);
}

// Projects store a cell's colour under its data column's number (CellColor.Coloum):
// a column moved in the grid gives every stored colour to another column unless
// stored projects are upgraded with it.
TEST(ContentDetailGrid, StoredCellColourNumbersStayWithTheirColumns)
{
    using namespace InputColumn;
    // The numbers are written out so that a changed enum cannot change them with it. If a column
    // were inserted before Size, for example, Size would become 7 and the loop would report stored
    // column 6.
    const std::pair<int, InputColumn::Column> stored[] = {
        {0, OrderNo},       {1, ElementName},     {2, DetailType},  {3, DetailName},   {4, Code},
        {5, Material},      {6, Size},            {7, Length},      {8, Count},        {9, Weight},
        {10, SumWeight},    {11, Area},           {12, SumArea},    {13, FireproofTime}, {14, FireproofPaint},
        {15, Remark},       {16, Bill},           {17, CleanRustLevel}, {18, BottomPaint}, {19, MidPaint},
        {20, TopPaint},
    };
    ASSERT_EQ(int(std::size(stored)), int(ColumnCount));
    for (const auto& [number, column] : stored)
        EXPECT_EQ(int(column), number) << "stored colours of column " << number << " would move";
}

TEST(ContentDetailGrid, BinaryStreamRoundTripChangesNothing)
{
    auto s = shippedGrid();
    const QByteArray bytes = binaryOf(*s);
    auto copy = newSetting();
    readBinary(*copy, bytes);
    // Equal bytes alone would not show a property that the binary form leaves out on both writes;
    // the XML comparison gives a second view of the copy.
    EXPECT_EQ(binaryOf(*copy), bytes);
    EXPECT_EQ(xmlOf(*copy), xmlOf(*s));
}

TEST(ContentDetailGrid, EveryFieldItNamesIsAFieldOfTheProjectTemplate)
{
    auto s = shippedGrid();
    for (int t = 0; t < s->tableSettings()->count(); ++t) {
        const TBXTableSetting* setting = s->tableSettings()->tableSetting(t);
        const TBLTable table = shippedTable(fileProjData, setting->refTableName());
        ASSERT_FALSE(table.isNull());
        const TBLFieldSchemas schema = table.tableSchema().fieldSchemas();
        QStringList names;
        for (int i = 0; i < schema.count(); ++i)
            names.append(schema.at(i).fieldName());
        // Only names that must be real fields are collected; display expressions such as =@OrderNo
        // are left out. A column without an edit field gives an empty name, which the loop below
        // skips.
        QStringList named = {setting->primaryKeyFieldName(), setting->selfFieldName()};
        for (int i = 0; i < setting->fieldSettings()->count(); ++i)
            named.append(setting->fieldSettings()->fieldSetting(i)->editFieldName());
        for (const QString& n : named)
            if (!n.isEmpty())
                EXPECT_TRUE(names.contains(n)) << setting->refTableName().toStdString() << "." << n.toStdString();
    }
}

TEST(ContentDetailGrid, BindsToAProjectMadeFromTheTemplate)
{
    // Parsers over no table use the default engine: the one of the program folder.
    qputenv("TBLEngine", binPath(win::libraryFileName(QStringLiteral("TBLEngine"))).toLocal8Bit());
    // The test appends records, so it works on its own model loaded from a temporary copy, not on
    // the shared one from shippedModel. The folder is removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("new.stkt"));
    ASSERT_TRUE(QFile::copy(binPath(fileProjData), project));
    const TBLModel model = tbl::getEngine(binPath(win::libraryFileName(QStringLiteral("TBLEngine")))).createModel(tbl::ModelProject);
    ASSERT_EQ(TBLModelStorage(model).loadFromFile(project, 0, 0), tbl::Loaded);
    const TBLTable element = model.findTable(tableElement, dbName);
    const TBLTable detail = model.findTable(tableDetail, dbName);
    // One element with one detail row, so that every binding has a record to read.
    const TBLRecord e = element.newRecord();
    e.setAsString(fieldName, QStringLiteral("GZ-1"));
    element.append(e);
    const TBLRecord d = detail.newRecord();
    d.setAsInteger(fieldElementID, e.id());
    d.setAsString(fieldSize, QStringLiteral("H400*200*8*12"));
    detail.append(d);

    std::unique_ptr<TBLGridSetting, void (*)(TBLGridSetting*)> s(TBLGridSetting::create(), [](TBLGridSetting* p) { delete p; });
    s->loadFromFile(binPath(QStringLiteral("Detail.tbf")));
    // Position 0 is the element table and 1 the detail table, as the first test requires. A cast
    // to the wrong class gives null, and the ASSERT stops the test before the pointer is used.
    auto* elementSetting = dynamic_cast<TBLTableSetting*>(s->tableSettings()->tableSetting(0));
    auto* detailSetting = dynamic_cast<TBLTableSetting*>(s->tableSettings()->tableSetting(1));
    ASSERT_TRUE(elementSetting && detailSetting);
    elementSetting->setView(element.createView(QString()));
    detailSetting->setView(detail.createView(QString()));
    // Leaving design state with both views attached is the step under test, so the views are set
    // first. A TBXException becomes a failure that shows its message, and FAIL ends the test
    // there.
    try {
        s->setDesignState(false);
    } catch (const TBXException& ex) {
        FAIL() << ex.message().toStdString();
    }
    EXPECT_FALSE(s->designState());
    for (TBLTableSetting* t : {elementSetting, detailSetting})
        for (int i = 0; i < t->fieldSettings()->count(); ++i) {
            auto* f = dynamic_cast<TBLFieldSetting*>(t->fieldSettings()->fieldSetting(i));
            ASSERT_TRUE(f);
            // Columns with only a display expression, or with nothing, need not refer to a field.
            if (!f->editFieldName().isEmpty())
                EXPECT_TRUE(f->displayIsFieldRef()) << t->refTableName().toStdString() << " column " << i;
        }
}
