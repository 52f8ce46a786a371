// The report calculation (all nine tables, all floors) of a project of 10 floors,
// 2,000 elements and 20,000 detail rows, against appending the same rows, prepared
// beforehand, straight to the nine tables and saving once per table. Median of 5.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include "ReportDataBuilder_p.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLFieldSchema.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"

namespace {

constexpr int floorCount = 10, elementCount = 2000, detailsPerElement = 10, rounds = 5;
const QStringList reportTables{"ElementReport", "DetailReport", "BoltReport", "PaintReport", "StudReport",
                               "SummaryReport", "DetailType", "FireproofReport", "PanelReport"};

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
                                  1000.0, count, weight, area, "", coat, false, coat, time, paint});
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

QJsonObject projectJson()
{
    static const char* types[] = {"钢柱", "钢梁", "钢支撑", "压型板"};
    QJsonArray floors, elements;
    for (int f = 1; f <= floorCount; ++f)
        floors.append(QJsonArray{f, QString("%1 层").arg(f), f % 4});
    for (int e = 1; e <= elementCount; ++e)
        elements.append(QJsonArray{e, 1 + e % floorCount, 1 + e % 4, types[e % 4], QString("E%1").arg(e), 1 + e % 3,
                                   500.0 + e, 20.0 + e % 10, e % 5 ? QString("清单%1").arg(e % 5) : QString()});
    return model(1, QJsonArray{
        table("Floor", {{"FloorID", 2}, {"Name", 0}, {"Order", 2}}, floors),
        table("Element", {{"ElementID", 2}, {"FloorID", 2}, {"ElementType", 2}, {"ElementTypeName", 0}, {"Name", 0},
                          {"Count", 2}, {"SumWeight", 7}, {"SumArea", 7}, {"Bill", 0}},
              elements),
        table("Detail", {{"DetailID", 2}, {"ElementID", 2}, {"pID", 2}, {"Name", 0}, {"DetailTypeName", 0},
                         {"Meterial", 0}, {"Size", 0}, {"Length", 7}, {"Count", 2}, {"SumWeight", 7},
                         {"SumArea", 7}, {"Remark", 0}, {"BBottomPaint", 1}, {"BMidPaint", 1}, {"BTopPaint", 1},
                         {"FireproofTime", 0}, {"FireproofPaint", 0}},
              details()),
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

bool build(const QJsonObject& json, const QString& file)
{
    QFile out(file + ".json");
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(QJsonDocument(json).toJson(QJsonDocument::Compact));
    out.close();
    QProcess p;
    p.start(TBLBUILD_PROGRAM, {"build", file + ".json", file});
    return p.waitForFinished(600000) && p.exitCode() == 0;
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

struct Column {
    QString name;
    int type;
};

struct PreparedTable {
    QString name;
    QVector<Column> columns;
    QVector<QVariantList> rows;
};

// The rows the calculation wrote, read back as values, so the baseline only appends.
QVector<PreparedTable> prepare(const TBLModel& report)
{
    QVector<PreparedTable> out;
    for (const QString& name : reportTables) {
        const TBLTable t = report.findTable(name, "DB");
        const TBLFieldSchemas fields = t.tableSchema().fieldSchemas();
        PreparedTable p{name, {}, {}};
        for (int f = 1; f < fields.count(); ++f)
            p.columns.append({fields.fieldSchema(f).fieldName(), fields.fieldSchema(f).dataType()});
        for (int i = 0; i < t.recordCount(); ++i) {
            const TBLRecord r = t.record(i);
            QVariantList row;
            for (int f = 0; f < p.columns.size(); ++f) {
                const int type = p.columns[f].type;
                row << (type == 7 ? QVariant(r.asFloatAt(f + 1)) : type == 2 ? QVariant(r.asIntegerAt(f + 1))
                                                                       : QVariant(r.asStringAt(f + 1)));
            }
            p.rows.append(row);
        }
        out.append(p);
    }
    return out;
}

void appendPrepared(const TBLModel& report, const QVector<PreparedTable>& tables, const QString& file)
{
    for (const PreparedTable& p : tables) {
        const TBLTable t = report.findTable(p.name, "DB");
        t.clear();
        for (const QVariantList& row : p.rows) {
            const TBLRecord r = t.newRecord();
            for (int f = 0; f < p.columns.size(); ++f) {
                const Column& c = p.columns[f];
                if (c.type == 7)
                    r.setAsFloat(c.name, row[f].toDouble());
                else if (c.type == 2)
                    r.setAsInteger(c.name, row[f].toInt());
                else
                    r.setAsString(c.name, row[f].toString());
            }
            t.append(r);
        }
        save(report, file);
    }
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TBLEngine", TBLENGINE_LIBRARY);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString projectFile = dir.filePath("project.tbl"), sysFile = dir.filePath("SysInfo.tbl");
    if (!build(projectJson(), projectFile) || !build(sysInfoJson(), sysFile)) {
        std::fprintf(stderr, "reportdata_bench: tblbuild failed\n");
        return 1;
    }
    const TBLModel project = load(projectFile), sysInfo = load(sysFile), report = load(REPORT_DATABASE);
    QList<int> floors;
    for (int f = 1; f <= floorCount; ++f)
        floors << f;
    const QString out = dir.filePath("Report.tbl");
    const auto calculate = [&] {
        ReportDataBuilderPrivate builder(project, sysInfo, report, floors, [&](const TBLModel& m) { save(m, out); });
        builder.buildAll();
    };
    calculate();
    const QVector<PreparedTable> prepared = prepare(report);
    int rows = 0;
    for (const PreparedTable& p : prepared)
        rows += p.rows.size();

    QVector<double> project_ms, baseline_ms;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        calculate();
        project_ms << t.nsecsElapsed() / 1e6;
        t.restart();
        appendPrepared(report, prepared, out);
        baseline_ms << t.nsecsElapsed() / 1e6;
    }
    const double a = median(project_ms), b = median(baseline_ms);
    std::printf("report calculation: %d floors, %d elements, %d details, %d report rows\n", floorCount, elementCount,
                elementCount * detailsPerElement, rows);
    std::printf("calculation %.1f ms, appending the prepared rows %.1f ms (medians of %d)\n", a, b, rounds);
    std::printf("ratio report_calculation %.2f goal <= 4\n", a / b);
    return 0;
}
