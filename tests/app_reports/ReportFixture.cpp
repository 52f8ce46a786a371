/*
 * Sets up the report data tests: it writes a project and a dictionary database into a temporary
 * folder, loads both together with the shipped report database, and runs the report builder on
 * them. The builder's save callback writes the report model to reportFile, and rows() reads that
 * file back, so build() has to run before rows(). The tables are made so that joins, nesting,
 * unknown types and left-out floors each have a row that shows them.
 */
#include "ReportFixture.h"

#include <QFile>

#include "ReportDataBuilder_p.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLFieldSchema.h"
#include "TBLRecord.h"
#include "TBLTableSchema.h"

namespace {

// The first two values are a field's kind, the others its data type. rows() compares with the
// plain numbers 7 and 2, which must stay equal to real and integer here.
constexpr int key = 0, data = 2, text = 0, boolean = 1, integer = 2, real = 7;

QJsonArray floors()
{
    // Sorted by Order the floors run 1, 3, 2, which differs from their ID order. The first name
    // holds an ideographic space, the others a plain one.
    return QJsonArray{QJsonArray{1, QStringLiteral("基础\u3000层"), 0}, QJsonArray{2, "1 层", 2},
                      QJsonArray{3, "2 层", 1}};
}

// ElementID, FloorID, ElementType, ElementTypeName, Name, Count, SumWeight, SumArea, Bill
QJsonArray elements()
{
    // Floor 1 holds elements 1 and 6, floor 2 holds 2, 3 and 4, and floor 3 holds 5 and 7, which
    // the default build leaves out. Element 4 has a count of 0. Its type 1002 is known from
    // CustomElements alone, and type 9 of element 6 is in neither CustomElements nor the
    // dictionary.
    return QJsonArray{
        QJsonArray{1, 1, 1, "钢柱", "GZ1", 3, 1234.56789, 30.0, "柱清单"},
        QJsonArray{2, 2, 5, "钢梁", "GL1", 2, 500.0, 20.0, ""},
        QJsonArray{3, 2, 7, "压型板", "YXB1", 4, 100.0, 40.0, "板"},
        QJsonArray{4, 2, 1002, "自定义构件", "ZDY1", 0, 10.0, 5.0, ""},
        QJsonArray{5, 3, 1, "钢柱", "GZ2", 1, 100.0, 10.0, "柱清单"},
        QJsonArray{6, 1, 9, "未知构件", "WZ1", 1, 50.0, 6.0, ""},
        QJsonArray{7, 3, 6, "钢支撑", "ZC1", 2, 30.0, 3.0, ""},
    };
}

// The coats string holds one digit each for the bottom, middle and top paint, so "101" sets the
// first and the last. It needs at least three characters, as they are read by index. The weight
// and area go into SumWeight and SumArea, and a parent of 0 is stored as null.
QJsonArray detail(int id, int element, int parent, const char* name, const char* kind, const char* material,
                  const char* size, double length, int count, double weight, double area, const char* remark,
                  const char* coats, const char* time, const char* paint)
{
    const QString c = QString::fromLatin1(coats);
    return QJsonArray{id, element, parent ? QJsonValue(parent) : QJsonValue(), name, kind, material, size, length,
                      count, weight, area, remark, c[0] == u'1', c[1] == u'1', c[2] == u'1', time, paint};
}

QJsonArray details()
{
    // Details 5 and 6 are parts of 4, and 8 is a part of 7. The 80 of detail 4 is already the 40 +
    // 40 of its parts, so adding parent and parts together would give 160. Detail 19 points at
    // element 99, which does not exist. Details 14, 16 and 20 hang on element 5 of the left-out
    // floor; 14 repeats the bolt of detail 9 and 16 the stud of detail 15, so a floor wrongly
    // included shows up in their totals. Detail 15 has a type name but no name.
    return QJsonArray{
        detail(1, 1, 0, "钢板", "钢板", "Q235B", "10x200", 500, 2, 10.5, 2.5, "", "101", "1.5h", "厚型"),
        detail(2, 1, 0, "钢板", "钢板", "Q235B", "10x300", 500, 1, 20, 1.0, "", "000", "", ""),
        detail(3, 1, 0, "钢板", "钢板", "Q235B", "12x150", 300, 4, 5, 0.5, "", "111", "1.5h", "厚型"),
        detail(4, 2, 0, "焊接H型钢", "焊接H型钢", "Q355B", "H300*200*6*8", 6000, 1, 80, 6, "", "100", "2.0h", "薄型"),
        detail(5, 2, 4, "腹板", "钢板", "Q355B", "6x284", 6000, 1, 40, 3, "", "000", "", ""),
        detail(6, 2, 4, "翼缘", "钢板", "Q355B", "8x200", 6000, 2, 40, 3, "", "000", "", ""),
        detail(7, 2, 0, "节点", "节点", "Q235B", "P100x5", 1000, 1, 5, 1, "", "000", "", ""),
        detail(8, 2, 7, "圆管件", "圆管", "Q235B", "D89x4", 1000, 3, 12, 0.9, "", "000", "", ""),
        detail(9, 1, 0, "螺栓", "螺栓", "10.9S", "M20", 60, 8, 3.2, 0.1, "", "000", "", ""),
        detail(10, 2, 0, "花篮螺栓", "花篮螺栓", "Q235B", "M16", 200, 2, 1, 0, "", "000", "", ""),
        detail(11, 1, 0, "顶丝", "顶丝", "Q235B", "M12", 30, 1, 0.1, 0, "", "000", "", ""),
        detail(12, 2, 0, "椎头", "椎头", "Q235B", "Z1", 50, 1, 2, 0, "", "000", "", ""),
        detail(13, 6, 0, "销钉", "销钉", "Q345B", "M10", 40, 5, 0.5, 0, "", "000", "", ""),
        detail(14, 5, 0, "螺栓", "螺栓", "10.9S", "M20", 60, 4, 1.6, 0, "", "000", "", ""),
        detail(15, 1, 0, "", "栓钉", "ML15", "Ф19", 100, 10, 2, 0, "焊接", "000", "", ""),
        detail(16, 5, 0, "栓钉", "栓钉", "ML15", "Ф19", 100, 5, 1, 0, "", "000", "", ""),
        detail(17, 2, 0, "栓钉", "栓钉", "ML15", "Ф16", 80, 6, 1, 0, "", "000", "", ""),
        detail(18, 3, 0, "压型钢板", "钢板", "Q235B", "1x600", 3000, 10, 100, 40, "", "100", "1.5h", "厚型"),
        detail(19, 99, 0, "钢板", "钢板", "Q235B", "20x100", 100, 1, 3, 1, "", "100", "1.5h", "厚型"),
        detail(20, 5, 0, "钢板", "钢板", "Q235B", "10x100", 100, 1, 7, 2, "", "100", "1.5h", "厚型"),
        detail(21, 6, 0, "钢板", "钢板", "Q345B", "16x100", 100, 1, 3, 1.5, "", "100", "1.0h", "X"),
        detail(22, 6, 0, "钢板", "钢板", "Q345B", "16x200", 100, 1, 4, 1, "", "100", "不做", "薄型"),
    };
}

QJsonObject projectModelJson()
{
    // Each field list must keep the order of the values in its row helper. Custom type 1003 bears
    // the same name as the built-in type 1.
    const QJsonArray tables{
        tableJson("Floor", {{"FloorID", key, integer}, {"Name", data, text}, {"Order", data, integer}}, floors()),
        tableJson("Element",
                  {{"ElementID", key, integer}, {"FloorID", data, integer}, {"ElementType", data, integer},
                   {"ElementTypeName", data, text}, {"Name", data, text}, {"Count", data, integer},
                   {"SumWeight", data, real}, {"SumArea", data, real}, {"Bill", data, text}},
                  elements()),
        tableJson("Detail",
                  {{"DetailID", key, integer}, {"ElementID", data, integer}, {"pID", data, integer},
                   {"Name", data, text}, {"DetailTypeName", data, text}, {"Meterial", data, text},
                   {"Size", data, text}, {"Length", data, real}, {"Count", data, integer},
                   {"SumWeight", data, real}, {"SumArea", data, real}, {"Remark", data, text},
                   {"BBottomPaint", data, boolean}, {"BMidPaint", data, boolean}, {"BTopPaint", data, boolean},
                   {"FireproofTime", data, text}, {"FireproofPaint", data, text}},
                  details()),
        tableJson("CustomElements", {{"CustomElementsID", key, integer}, {"TypeID", data, integer}, {"Name", data, text}},
                  QJsonArray{QJsonArray{1, 1002, "自定义构件"}, QJsonArray{2, 1003, "钢柱"}}),
        tableJson("ConstName", {{"ConstNameID", key, integer}, {"Index", data, text}, {"Name", data, text}},
                  QJsonArray{QJsonArray{1, "yuanguan", "圆管"}}),
        tableJson("ProInfoSel",
                  {{"ProInfoSelID", key, integer}, {"Parent", data, text}, {"Name", data, text}, {"Value", data, text}},
                  QJsonArray{QJsonArray{1, "20", "FireproofTime", "0.5h"}, QJsonArray{2, "20", "FireproofTime", "不做"}}),
    };
    return modelJson(1, {{QStringLiteral("DB"), tables}});
}

QJsonObject sysInfoJson()
{
    // Types 5 and 8 share one description but lie in groups 1 and 2, so a description alone does
    // not identify a type.
    const QJsonArray tables{tableJson(
        "ElementTypeDict",
        {{"ElementTypeDictID", key, integer}, {"TypeID", data, integer}, {"Description", data, text},
         {"GroupID", data, integer}},
        QJsonArray{QJsonArray{1, 1, "钢柱", 1}, QJsonArray{2, 5, "钢梁", 1}, QJsonArray{3, 7, "压型板", 2},
                   QJsonArray{4, 8, "钢梁", 2}, QJsonArray{5, 6, "钢支撑", 1}})};
    return modelJson(0, {{QStringLiteral("DB"), tables}});
}

} // namespace

TBLModel ReportDataTest::loadModel(const QString& file)
{
    TBLModel model = tbl::getEngine().createModel(0);
    TBLModelStorage(model).loadFromFile(file, 0, 0);
    return model;
}

void ReportDataTest::SetUp()
{
    // Must be set before loadModel first asks for the engine.
    qputenv("TBLEngine", TBLENGINE_LIBRARY);
    ASSERT_TRUE(dir.isValid());
    buildTbl(projectModelJson(), dir.filePath("project.tbl"));
    buildTbl(sysInfoJson(), dir.filePath("SysInfo.tbl"));
    project = loadModel(dir.filePath("project.tbl"));
    sysInfo = loadModel(dir.filePath("SysInfo.tbl"));
    // The shipped database is loaded from the build tree but saved to reportFile in the temporary
    // folder, so a run leaves the original as it was.
    report = loadModel(QStringLiteral(STKT_BUILD_DIR "/bin/report/Report.tbl"));
    reportFile = dir.filePath("Report.tbl");
}

void ReportDataTest::build(const QList<int>& floors)
{
    ReportDataBuilderPrivate builder(
        project, sysInfo, report, floors,
        [this](const TBLModel& model) {
            // Each save overwrites the same file, so rows() sees the last one, while the counter
            // tells a test how many there were.
            ++saves;
            TBLModelStorage(model).saveToFile(reportFile, 1, 1);
        },
        [this](const QString& action, const QString& value) { usage.append({action, value}); });
    builder.buildAll();
}

QList<QVariantList> ReportDataTest::rows(const QString& name)
{
    // The file is loaded anew on each call, so a test sees what was really saved and not the model
    // in memory.
    const TBLTable table = loadModel(reportFile).findTable(name, QStringLiteral("DB"));
    const TBLFieldSchemas fields = table.tableSchema().fieldSchemas();
    QList<QVariantList> out;
    for (int i = 0; i < table.recordCount(); ++i) {
        const TBLRecord r = table.record(i);
        QVariantList row;
        // Field 0 is the record ID, so a table of four fields gives rows of three values and a
        // value's index is one less than its field's.
        for (int f = 1; f < fields.count(); ++f) {
            const int type = fields.fieldSchema(f).dataType();
            // Types other than 7 and 2, booleans among them, are read as text.
            if (type == 7)
                row << r.asFloatAt(f);
            else if (type == 2)
                row << r.asIntegerAt(f);
            else
                row << r.asStringAt(f);
        }
        out << row;
    }
    return out;
}
