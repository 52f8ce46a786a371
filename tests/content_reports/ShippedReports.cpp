/*
 * Paginates the shipped report templates over JSON data and turns the pages into forms that tests
 * can compare. paginateRows does the work for the hand-made, the empty and the enlarged data; it
 * gathers template, data store, builder and pages in a ReportRun and reports failure in its error
 * text. The resulting pages then go to an exporter or are read back from the text dump, split into
 * pages or into body rows.
 */
#include "ShippedReports.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include "CLVTDataStore.h"
#include "LVTMetaData.h"
#include "LVTPageBuilder.h"
#include "LVTPageContainer.h"
#include "LVTPageExporter.h"
#include "LVTPageLayoutDump.h"
#include "LVTParameters.h"
#include "TBXException.h"
#include "LVTMemoryData.h"

namespace shipped {

// Built on the first call; the reference stays valid for the whole run.
const QVector<Report>& reports()
{
    static const QVector<Report> list = {
        {"ReportElement.lvt", "楼层构件汇总表", true},   {"ReportDetail.lvt", "零件规格汇总表", false},
        {"ReportDetailM.lvt", "零件材质汇总表", false},  {"ReportBolt.lvt", "螺栓表", true},
        {"ReportStud.lvt", "栓钉表", false},             {"ReportPaint.lvt", "涂料表", true},
        {"ReportFireproof.lvt", "防火表", false},        {"ReportPanel.lvt", "面板表", false},
        {"ReportDetailType.lvt", "清单列表", true},      {"ReportSummary.lvt", "构件汇总表", false},
    };
    return list;
}

QString templatePath(const Report& report)
{
    // Templates come from the program's output folder, the data from the fixtures, so the tests
    // see the templates as they are shipped.
    return QStringLiteral(STKT_BIN_DIR "/report/") + QLatin1String(report.file);
}

QString dataPath() { return QStringLiteral(CONTENT_REPORTS_DIR "/fixtures/report_data.json"); }

// A file that cannot be opened reads as empty.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

namespace {

// Which rows the tables get: those of the fixture, none, or the fixture's with enlarged totals.
enum class Rows { Hand, Empty, Million };

// The columns that sum over the elements or parts of a project.
bool grows(const QString& table, const QString& column)
{
    // Names that are sums in whatever table they appear; Count and Area depend on the table and
    // are decided below.
    static const QSet<QString> summed = {"ElementCount", "Sum", "SumWeight", "SumArea", "BottomPaint", "MidPaint",
                                         "TopPaint"};
    if (summed.contains(column))
        return true;
    // A bolt's or stud's Count is per element; a fire-proofing row's Area is a sum.
    if (column == QLatin1String("Count"))
        return table != QLatin1String("BoltReport") && table != QLatin1String("StudReport");
    return column == QLatin1String("Area") && table == QLatin1String("FireproofReport");
}

QJsonArray scaledRows(const QJsonObject& table)
{
    const QString name = table.value("name").toString();
    const QJsonArray columns = table.value("columns").toArray();
    QJsonArray rows = table.value("rows").toArray();
    for (int r = 0; r < rows.size(); ++r) {
        QJsonArray row = rows.at(r).toArray();
        // Cells belong to columns by position, and a row may be shorter than the column list. A
        // count of 3 becomes 300,000.
        for (int c = 0; c < columns.size() && c < row.size(); ++c)
            if (grows(name, columns.at(c).toObject().value("name").toString()))
                row[c] = row.at(c).toDouble() * kMillionScale;
        // row is a copy, so it has to be stored back.
        rows[r] = row;
    }
    return rows;
}

QByteArray dataText(Rows kind)
{
    const QByteArray text = readAll(dataPath());
    if (kind == Rows::Hand)
        return text;
    QJsonObject data = QJsonDocument::fromJson(text).object();
    QJsonArray tables = data.value("tables").toArray();
    for (int i = 0; i < tables.size(); ++i) {
        QJsonObject t = tables.at(i).toObject();
        // Tables without rows keep their name and columns.
        t.insert("rows", kind == Rows::Empty ? QJsonArray() : scaledRows(t));
        tables[i] = t;
    }
    data.insert("tables", tables);
    return QJsonDocument(data).toJson();
}

ReportRun paginateRows(const Report& report, Rows kind)
{
    ReportRun run;
    run.meta = LVTComPtr<CLVTMetaData>(new CLVTMetaData(0));
    run.store = LVTComPtr<CLVTDataStore>(new CLVTDataStore);
    run.builder = LVTComPtr<CLVTPageBuilder>(new CLVTPageBuilder);
    run.pages = LVTComPtr<CLVTPageContainer>(new CLVTPageContainer);
    // The builder is given the address of this object and outlives the function inside the
    // returned run, so a local one would leave it with a dangling pointer. All runs share it.
    static CLVTParameters parameters;
    try {
        run.meta->loadFromFile(templatePath(report));
        QString reason;
        // An empty list means failure, with the cause in reason. Throwing brings it to the same
        // handler as a template that does not load.
        const QVector<LVTMemoryDataSource*> sources = LVTMemoryDataSource::fromJson(dataText(kind), &reason);
        if (sources.isEmpty())
            throw TBXException(QStringLiteral("report data: ") + reason);
        for (LVTMemoryDataSource* source : sources) {
            run.store->addDataSource(source, source->name(), source->caption());
            // Gives up this function's reference once the store has the source; source must not be
            // used after it.
            source->Release();
        }
        run.builder->setMetaData(run.meta.get());
        run.builder->setDataStore(run.store.get());
        run.builder->setParameters(&parameters);
        run.builder->setPageContainer(run.pages.get());
        if (!run.builder->buildPages(nullptr))
            run.error = QStringLiteral("no pages");
    } catch (const TBXException& e) {
        // ok() looks at this text, since run.pages is set even when pagination fails. Exceptions
        // of other types pass through to the caller.
        run.error = e.message();
    }
    return run;
}

} // namespace

ReportRun paginate(const Report& report, bool empty) { return paginateRows(report, empty ? Rows::Empty : Rows::Hand); }

ReportRun paginateMillion(const Report& report) { return paginateRows(report, Rows::Million); }

bool exportPages(CLVTPageContainer* pages, const QString& provider, const QString& path)
{
    // Removes the file of an earlier run, so that it cannot be taken for the result of an export
    // that failed.
    QFile::remove(path);
    LVTComPtr<CLVTPageExporter> exporter(new CLVTPageExporter);
    exporter->setPageContainer(pages);
    return exporter->exportPages(QStringLiteral("provider=%1;path=%2;type=new").arg(provider, path));
}

QStringList pageDumps(CLVTPageContainer* pages)
{
    QString text = lvtPageDump(pages);
    // Masks whatever has the form of such a date, so dumps made on different days compare equal.
    text.replace(QRegularExpression(QStringLiteral("\\d{4}-\\d{2}-\\d{2}")), QStringLiteral("YYYY-MM-DD"));
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // A "page " line opens a new text and is also its first line. Lines before the first page
        // are dropped.
        if (line.startsWith(QLatin1String("page ")))
            out << QString();
        if (!out.isEmpty())
            out.last() += line + QLatin1Char('\n');
    }
    return out;
}

QVector<QStringList> bodyRows(CLVTPageContainer* pages, bool skipTitles)
{
    QVector<QStringList> rows;
    // Set by each grid heading and valid for the row lines below it, until the next heading.
    bool body = false;
    for (const QString& line : lvtPageDump(pages).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String(" grid ")))
            body = line.contains(QLatin1String(" body "));
        else if (body && line.startsWith(QLatin1String("  x"))) {
            // A row line has its level and position first and then the cells, parted by " | "; the
            // first piece is taken off so that only cells remain.
            QStringList cells = line.split(QStringLiteral(" | "));
            const QString row = cells.takeFirst();
            // The root row, and the captions repeated at the top of each page.
            if (row.startsWith(QLatin1String("  x0 ")) || (skipTitles && row.startsWith(QLatin1String("  x1 "))))
                continue;
            rows << cells;
        }
    }
    return rows;
}

// Compares the whole first cell and keeps the order of the rows; a row without cells is passed
// over.
QVector<QStringList> rowsLabelled(const QVector<QStringList>& rows, const QString& label)
{
    QVector<QStringList> out;
    for (const QStringList& r : rows)
        if (!r.isEmpty() && r.first() == label)
            out << r;
    return out;
}

QString buildFolder(const QString& name)
{
    const QString path = QStringLiteral(STKT_BUILD_DIR "/") + name;
    // Creates missing parents too and accepts a folder that exists; files already in it stay.
    QDir().mkpath(path);
    return path;
}

} // namespace shipped
