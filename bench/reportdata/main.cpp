// The report calculation (all nine tables, all floors, one save) of a project of 10
// floors, 2,000 elements and 20,000 detail rows, against appending the same rows,
// prepared beforehand, straight to the nine tables and saving once; and the bill
// export of the same project against libxlsxwriter writing the same cells. Medians of 5.
#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>

#include "BenchProject.h"
#include "ReportBenchData.h"
#include "ReportDataBuilder_p.h"
#include "STKTCBillExport.h"
#include "STKTCPrompt.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLFieldSchema.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"

using namespace reportbench;

namespace {

// An odd number, so the median is a measured time.
constexpr int rounds = 5;
// The tables read back after the first calculation and refilled by the baseline. A name left out
// here would drop out of both the baseline's work and the printed row count.
const QStringList reportTables{"ElementReport", "DetailReport", "BoltReport", "PaintReport", "StudReport",
                               "SummaryReport", "DetailType", "FireproofReport", "PanelReport"};

struct Column {
    QString name;
    int type;
};

// One report table held as plain values: row[f] in each of the rows belongs to columns[f].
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
        // Field 0 is not taken, so columns[0] describes field 1, and the reads below add 1 to the
        // index. When appending, field 0 is left as newRecord() made it.
        for (int f = 1; f < fields.count(); ++f)
            p.columns.append({fields.fieldSchema(f).fieldName(), fields.fieldSchema(f).dataType()});
        for (int i = 0; i < t.recordCount(); ++i) {
            const TBLRecord r = t.record(i);
            QVariantList row;
            for (int f = 0; f < p.columns.size(); ++f) {
                const int type = p.columns[f].type;
                // Type 7 is read as a float, 2 as an integer and the others as strings.
                // appendPrepared branches on the same codes, so the two must change together.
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
        // Emptied first, so every round appends the same number of rows instead of adding to the
        // previous round's.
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
    }
    // A single save after all the tables, matching the calculation, and to the same file.
    save(report, file);
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    // Reads the middle of the sorted copy, so v must not be empty; the caller's order is
    // unchanged.
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    BenchProject::prepareEnvironment();
    QApplication app(argc, argv);
    BenchProject bench;
    const QDir dir(bench.programFolder());
    const QString projectFile = dir.filePath("project.tbl"), sysFile = dir.filePath("SysInfo.tbl");
    if (!buildTables(bench, "reportdata_bench"))
        return 1;
    const TBLModel project = load(projectFile), sysInfo = load(sysFile), report = load(REPORT_DATABASE);
    QList<int> floors;
    for (int f = 1; f <= floorCount; ++f)
        floors << f;
    const QString out = dir.filePath("Report.tbl");
    // Makes a new builder over the same loaded models on each call, so its construction is part of
    // the time measured; the last argument is the callback that saves the report.
    const auto calculate = [&] {
        ReportDataBuilderPrivate builder(project, sysInfo, report, floors, [&](const TBLModel& m) { save(m, out); });
        builder.buildAll();
    };
    // An untimed run that fills the report tables, which prepare then reads back for the baseline.
    calculate();
    const QVector<PreparedTable> prepared = prepare(report);
    int rows = 0;
    for (const PreparedTable& p : prepared)
        rows += p.rows.size();

    QVector<double> project_ms, baseline_ms;
    // The two are timed alternately within a round, so a slow spell of the machine tends to touch
    // both rather than one.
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
    QuietPrompt quiet;
    // The prompt stays installed for all the export rounds and is taken out again below, while
    // quiet is still alive.
    STKTCPrompt::setInstance(&quiet);
    // Looked up once before the rounds, so finding the tables is not part of the export's time.
    TBLTable floorsT = project.findTable("Floor", "DB"), elementsT = project.findTable("Element", "DB"),
             detailsT = project.findTable("Detail", "DB"), coloursT = project.findTable("CellColor", "DB");
    const QString xls = dir.filePath("bill.xls"), xlsx = dir.filePath("bill.xlsx");
    long long cells = 0;
    QVector<double> export_ms, xlsx_ms;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        exportBillToXls(nullptr, floorsT, elementsT, detailsT, coloursT, billColumns(), xls);
        export_ms << t.nsecsElapsed() / 1e6;
        t.restart();
        // Each round overwrites the count; the last one serves for both rates printed below.
        cells = xlsxBill(project, xlsx.toUtf8().constData());
        xlsx_ms << t.nsecsElapsed() / 1e6;
    }
    STKTCPrompt::setInstance(nullptr);
    const double ex = median(export_ms), xw = median(xlsx_ms);
    // Cells per millisecond times 1000: 420,000 cells in 2,000 ms print as 210,000 cells/s.
    std::printf("bill export: %lld cells, .xls %.1f ms (%.0f cells/s), libxlsxwriter .xlsx %.1f ms (%.0f cells/s)\n",
                cells, ex, cells / ex * 1000, xw, cells / xw * 1000);
    // Time over baseline, so lower is better: 150 ms against 100 ms prints 1.50.
    std::printf("ratio report_calculation %.2f goal <= 2\n", a / b);
    // The other way up, baseline over export, so higher is better: an export of 400 ms against 300
    // ms prints 0.75.
    std::printf("ratio bill_export %.2f goal >= 0.5\n", xw / ex);
    // The goals are only printed beside the ratios; missing one does not change the exit code.
    return 0;
}
