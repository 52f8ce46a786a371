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

#include <xlsxwriter.h>

using namespace reportbench;

namespace {

constexpr int rounds = 5;
const QStringList reportTables{"ElementReport", "DetailReport", "BoltReport", "PaintReport", "StudReport",
                               "SummaryReport", "DetailType", "FireproofReport", "PanelReport"};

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
    }
    save(report, file);
}

// The bill's 21 columns as the input page hands them over: (field, header).
QList<QPair<QString, QString>> billColumns()
{
    const char* const fields[] = {"ElementTypeName", "Name", "Part", "Name", "Code", "Meterial", "Size",
                                  "Length", "Count", "Weight", "SumWeight", "Area", "SumArea", "Remark", "Bill",
                                  "CleanRustLevel", "BottomPaint", "MidPaint", "TopPaint", "FireproofTime",
                                  "FireproofPaint"};
    QList<QPair<QString, QString>> out;
    for (const char* f : fields)
        out.append({QString::fromLatin1(f), QString::fromLatin1(f)});
    return out;
}

// Answers nothing, so the export runs without a dialog.
class QuietPrompt : public STKTCPrompt
{
public:
    void information(QWidget*, const QString&, const QString&) override {}
    void warning(QWidget*, const QString&, const QString& text) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
};

QVector<TBLRecord> sortedRecords(const TBLTable& t, const char* field)
{
    QVector<TBLRecord> out;
    for (int i = 0; i < t.recordCount(); ++i)
        out.append(t.record(i));
    std::stable_sort(out.begin(), out.end(), [field](const TBLRecord& a, const TBLRecord& b) {
        return a.asInteger(field) < b.asInteger(field);
    });
    return out;
}

// The same cells, values read the same way and formats cached by colour, through libxlsxwriter.
long long xlsxBill(const TBLModel& project, const char* path)
{
    const TBLTable floors = project.findTable("Floor", "DB"), elements = project.findTable("Element", "DB"),
                   details = project.findTable("Detail", "DB"), colours = project.findTable("CellColor", "DB");
    const auto cellKey = [](int type, int id, int col) {
        return (quint64(quint32(id)) << 16) | (quint64(col & 0x7fff) << 1) | quint64(type & 1);
    };
    QHash<quint64, QVector<int>> colourOf;
    for (int i = 0; i < colours.recordCount(); ++i) {
        const TBLRecord r = colours.record(i);
        colourOf.insert(cellKey(r.asInteger("RecordType"), r.asInteger("RecordID"), r.asInteger("Coloum")),
                        {r.asInteger("red"), r.asInteger("green"), r.asInteger("blue")});
    }
    lxw_workbook* book = workbook_new(path);
    QHash<QString, lxw_format*> formats;
    const auto format = [&](int type, int id, int col, bool part) {
        const QVector<int> c = colourOf.value(cellKey(type, id, col), {255, 255, 255});
        const QString key = (part ? QString("87,118,191,") : QString()) + QString("%1,%2,%3").arg(c[0]).arg(c[1]).arg(c[2]);
        lxw_format*& f = formats[key];
        if (!f) {
            f = workbook_add_format(book);
            format_set_shrink(f);
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_border(f, LXW_BORDER_THIN);
            format_set_bg_color(f, (c[0] << 16) | (c[1] << 8) | c[2]);
            if (part)
                format_set_font_color(f, (87 << 16) | (118 << 8) | 191);
        }
        return f;
    };
    const auto columns = billColumns();
    const TBLFieldSchemas fields = details.tableSchema().fieldSchemas();
    QVector<int> index, type;
    for (const auto& c : columns) {
        index << fields.indexOf(c.first);
        type << (index.last() >= 0 ? fields.fieldSchema(index.last()).dataType() : -1);
    }
    QHash<int, QVector<TBLRecord>> detailsOf, elementsOf;
    for (int i = 0; i < details.recordCount(); ++i)
        detailsOf[details.record(i).asInteger("ElementID")].append(details.record(i));
    for (const TBLRecord& e : sortedRecords(elements, "ElementType"))
        elementsOf[e.asInteger("FloorID")].append(e);
    long long cells = 0;
    lxw_format* header = workbook_add_format(book);
    format_set_shrink(header);
    format_set_pattern(header, LXW_PATTERN_SOLID);
    format_set_border(header, LXW_BORDER_THIN);
    format_set_bg_color(header, (150 << 16) | (210 << 8) | 255);
    for (const TBLRecord& floor : sortedRecords(floors, "Order")) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, floor.asString("Name").toUtf8().constData());
        for (int i = 0; i < columns.size(); ++i)
            worksheet_write_string(sheet, 1, i, columns[i].second.toUtf8().constData(), header);
        int row = 2;
        for (const TBLRecord& e : elementsOf.value(floor.id())) {
            const auto str = [&](int col, const char* f) {
                worksheet_write_string(sheet, row, col, e.asString(f).toUtf8().constData(), format(1, e.id(), col, false));
            };
            str(0, "ElementTypeName");
            str(1, "Name");
            worksheet_write_number(sheet, row, 8, e.asInteger("Count"), format(1, e.id(), 8, false));
            worksheet_write_number(sheet, row, 10, e.asFloat("SumWeight"), format(1, e.id(), 10, false));
            worksheet_write_number(sheet, row, 12, e.asFloat("SumArea"), format(1, e.id(), 12, false));
            str(13, "Remark");
            str(14, "Bill");
            for (int c : {2, 3, 4, 5, 6, 7, 9, 11, 15, 16, 17, 18, 19, 20})
                worksheet_write_blank(sheet, row, c, format(1, e.id(), c, false));
            cells += 21;
            ++row;
            for (const TBLRecord& d : detailsOf.value(e.id())) {
                const bool part = d.asInteger("pID") >= 1;
                for (int c = 0; c < columns.size(); ++c, ++cells) {
                    lxw_format* f = format(0, d.id(), c, part);
                    const int i = index[c];
                    if (c < 2 || i < 0 || d.isNullAt(i))
                        worksheet_write_blank(sheet, row, c, f);
                    else if (type[c] == 0 || type[c] == 10)
                        worksheet_write_string(sheet, row, c, d.asStringAt(i).toUtf8().constData(), f);
                    else if (type[c] == 1)
                        worksheet_write_boolean(sheet, row, c, d.asBooleanAt(i), f);
                    else if (type[c] >= 2 && type[c] <= 6)
                        worksheet_write_number(sheet, row, c, d.asIntegerAt(i), f);
                    else if (type[c] == 7 || type[c] == 8)
                        worksheet_write_number(sheet, row, c, d.asFloatAt(i), f);
                }
                ++row;
            }
        }
    }
    workbook_close(book);
    return cells;
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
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
    QuietPrompt quiet;
    STKTCPrompt::setInstance(&quiet);
    TBLTable floorsT = project.findTable("Floor", "DB"), elementsT = project.findTable("Element", "DB"),
             detailsT = project.findTable("Detail", "DB"), coloursT = project.findTable("CellColor", "DB");
    const QString xls = dir.filePath("bill.xls"), xlsx = dir.filePath("bill.xlsx");
    long long cells = 0;
    QVector<double> export_ms, xlsx_ms;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        exportBillToXls(floorsT, elementsT, detailsT, coloursT, billColumns(), xls);
        export_ms << t.nsecsElapsed() / 1e6;
        t.restart();
        cells = xlsxBill(project, xlsx.toUtf8().constData());
        xlsx_ms << t.nsecsElapsed() / 1e6;
    }
    STKTCPrompt::setInstance(nullptr);
    const double ex = median(export_ms), xw = median(xlsx_ms);
    std::printf("bill export: %lld cells, .xls %.1f ms (%.0f cells/s), libxlsxwriter .xlsx %.1f ms (%.0f cells/s)\n",
                cells, ex, cells / ex * 1000, xw, cells / xw * 1000);
    std::printf("ratio report_calculation %.2f goal <= 2\n", a / b);
    std::printf("ratio bill_export %.2f goal >= 0.5\n", xw / ex);
    return 0;
}
