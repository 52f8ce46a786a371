#include "ReportBenchData.h"

#include <cstdio>

#include "BenchProject.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"

namespace reportbench {

QJsonObject table(const QString& name, const QList<QPair<QString, int>>& fields, const QJsonArray& records)
{
    QJsonArray fs;
    for (int i = 0; i < fields.size(); ++i)
        fs.append(QJsonObject{{"name", fields[i].first}, {"fieldType", i == 0 ? 0 : 2}, {"dataType", fields[i].second}});
    return QJsonObject{{"name", name}, {"kind", 0}, {"schema", QJsonObject{{"fields", fs}}}, {"records", records}};
}

QJsonObject model(int kind, const QJsonArray& tables)
{
    return QJsonObject{{"modelKind", kind},
                       {"databases", QJsonArray{QJsonObject{{"name", "DB"}, {"caption", ""}, {"tables", tables}}}}};
}

// Per element: a plate, a welded parent with two parts, a node with a round-tube
// part, a bolt, a stud, a beam section and a coated, fire-proofed plate.
QJsonArray details()
{
    QJsonArray out;
    int id = 1;
    for (int e = 1; e <= elementCount; ++e) {
        const auto add = [&](int parent, const char* name, const char* kind, const char* material, const QString& size,
                             int count, double weight, double area, bool coat, const char* time, const char* paint) {
            out.append(QJsonArray{id++, e, parent ? QJsonValue(parent) : QJsonValue(), name, kind, material, size,
                                  1000.0, count, weight, area, "", coat, false, coat, time, paint, "部位", "A-1",
                                  weight / count, "清单", "Sa2.5", coat ? "做" : "", "", coat ? "做" : ""});
            return id - 1;
        };
        add(0, "钢板", "钢板", "Q235B", QString("%1x200").arg(8 + e % 12), 2, 12.5, 0.4, true, "1.5h", "厚型");
        const int welded = add(0, "焊接H型钢", "焊接H型钢", "Q355B", "H300*200*6*8", 1, 80, 6, true, "2.0h", "薄型");
        add(welded, "腹板", "钢板", "Q355B", "6x284", 1, 40, 3, false, "", "");
        add(welded, "翼缘", "钢板", "Q355B", "8x200", 2, 40, 3, false, "", "");
        const int node = add(0, "节点", "节点", "Q235B", QString("P%1x5").arg(100 + e % 7), 1, 5, 1, false, "", "");
        add(node, "圆管件", "圆管", "Q235B", "D89x4", 3, 12, 0.9, false, "", "");
        add(0, "螺栓", "螺栓", "10.9S", QString("M%1").arg(16 + 4 * (e % 3)), 8, 0.4, 0.05, false, "", "");
        add(0, "栓钉", "栓钉", "ML15", "Ф19", 6, 0.2, 0.01, false, "", "");
        add(0, "钢梁", "钢梁", "Q345B", QString("HN%1x150").arg(300 + 50 * (e % 5)), 1, 200, 5, true, "1.0h", "薄型");
        add(0, "钢板", "钢板", "Q235B", "12x150", 4, 3, 0.2, true, "1.5h", "厚型");
    }
    return out;
}

// About one cell in a hundred carries a colour of its own.
QJsonArray cellColours()
{
    QJsonArray out;
    const int cells = (elementCount + elementCount * detailsPerElement) * 21;
    for (int i = 0; i < cells / 100; ++i) {
        const int row = i * 100 / 21;
        const bool element = row % (detailsPerElement + 1) == 0;
        const int id = element ? 1 + row / (detailsPerElement + 1) : 1 + row - row / (detailsPerElement + 1) - 1;
        out.append(QJsonArray{i + 1, id, element ? 1 : 0, (i * 7) % 21, 255 - i % 5 * 40, 200, 100 + i % 3 * 50});
    }
    return out;
}

QJsonObject projectJson()
{
    static const char* types[] = {"钢柱", "钢梁", "钢支撑", "压型板"};
    QJsonArray floors, elements;
    for (int f = 1; f <= floorCount; ++f)
        floors.append(QJsonArray{f, QString("%1 层").arg(f), f % 4});
    for (int e = 1; e <= elementCount; ++e)
        elements.append(QJsonArray{e, 1 + e % floorCount, 1 + e % 4, types[e % 4], QString("E%1").arg(e), 1 + e % 3,
                                   500.0 + e, 20.0 + e % 10, e % 5 ? QString("清单%1").arg(e % 5) : QString(), ""});
    return model(1, QJsonArray{
        table("Floor", {{"FloorID", 2}, {"Name", 0}, {"Order", 2}}, floors),
        table("Element", {{"ElementID", 2}, {"FloorID", 2}, {"ElementType", 2}, {"ElementTypeName", 0}, {"Name", 0},
                          {"Count", 2}, {"SumWeight", 7}, {"SumArea", 7}, {"Bill", 0}, {"Remark", 0}},
              elements),
        table("Detail", {{"DetailID", 2}, {"ElementID", 2}, {"pID", 2}, {"Name", 0}, {"DetailTypeName", 0},
                         {"Meterial", 0}, {"Size", 0}, {"Length", 7}, {"Count", 2}, {"SumWeight", 7},
                         {"SumArea", 7}, {"Remark", 0}, {"BBottomPaint", 1}, {"BMidPaint", 1}, {"BTopPaint", 1},
                         {"FireproofTime", 0}, {"FireproofPaint", 0}, {"Part", 0}, {"Code", 0}, {"Weight", 7},
                         {"Bill", 0}, {"CleanRustLevel", 0}, {"BottomPaint", 0}, {"MidPaint", 0}, {"TopPaint", 0}},
              details()),
        table("CellColor", {{"CellColorID", 2}, {"RecordID", 2}, {"RecordType", 2}, {"Coloum", 2}, {"red", 2},
                            {"green", 2}, {"blue", 2}},
              cellColours()),
        table("ConstName", {{"ConstNameID", 2}, {"Index", 0}, {"Name", 0}}, QJsonArray{QJsonArray{1, "yuanguan", "圆管"}}),
        table("ProInfoSel", {{"ProInfoSelID", 2}, {"Parent", 0}, {"Name", 0}, {"Value", 0}},
              QJsonArray{QJsonArray{1, "20", "FireproofTime", "不做"}}),
    });
}

QJsonObject sysInfoJson()
{
    return model(0, QJsonArray{table("ElementTypeDict", {{"ElementTypeDictID", 2}, {"TypeID", 2}, {"Description", 0}, {"GroupID", 2}},
                                     QJsonArray{QJsonArray{1, 1, "钢柱", 1}, QJsonArray{2, 2, "钢梁", 1},
                                                QJsonArray{3, 3, "钢支撑", 1}, QJsonArray{4, 4, "压型板", 2}})});
}

TBLModel load(const QString& file)
{
    TBLModel m = tbl::getEngine().createModel(0);
    TBLModelStorage(m).loadFromFile(file, 0, 0);
    return m;
}

void save(const TBLModel& m, const QString& file)
{
    TBLModelStorage(m).saveToFile(file, 1, 1);
}

bool buildTables(const BenchProject& bench, const char* program)
{
    if (bench.buildTable(projectJson(), "project.tbl") && bench.buildTable(sysInfoJson(), "SysInfo.tbl"))
        return true;
    std::fprintf(stderr, "%s: tblbuild failed\n", program);
    return false;
}

} // namespace reportbench
