#include "ShippedReports.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "CLVTDataStore.h"
#include "LVTMetaData.h"
#include "LVTPageBuilder.h"
#include "LVTPageContainer.h"
#include "LVTPageLayoutDump.h"
#include "LVTParameters.h"
#include "TBXException.h"
#include "LVTMemoryData.h"

namespace shipped {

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
    return QStringLiteral(STKT_BIN_DIR "/report/") + QLatin1String(report.file);
}

QString dataPath() { return QStringLiteral(CONTENT_REPORTS_DIR "/fixtures/report_data.json"); }

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

namespace {

QByteArray dataText(bool empty)
{
    const QByteArray text = readAll(dataPath());
    if (!empty)
        return text;
    QJsonObject data = QJsonDocument::fromJson(text).object();
    QJsonArray tables = data.value("tables").toArray();
    for (int i = 0; i < tables.size(); ++i) {
        QJsonObject t = tables.at(i).toObject();
        t.insert("rows", QJsonArray());
        tables[i] = t;
    }
    data.insert("tables", tables);
    return QJsonDocument(data).toJson();
}

} // namespace

ReportRun paginate(const Report& report, bool empty)
{
    ReportRun run;
    run.meta = LVTComPtr<CLVTMetaData>(new CLVTMetaData(0));
    run.store = LVTComPtr<CLVTDataStore>(new CLVTDataStore);
    run.builder = LVTComPtr<CLVTPageBuilder>(new CLVTPageBuilder);
    run.pages = LVTComPtr<CLVTPageContainer>(new CLVTPageContainer);
    static CLVTParameters parameters;
    try {
        run.meta->loadFromFile(templatePath(report));
        QString reason;
        const QVector<LVTMemoryDataSource*> sources = LVTMemoryDataSource::fromJson(dataText(empty), &reason);
        if (sources.isEmpty())
            throw TBXException(QStringLiteral("report data: ") + reason);
        for (LVTMemoryDataSource* source : sources) {
            run.store->addDataSource(source, source->name(), source->caption());
            source->Release();
        }
        run.builder->setMetaData(run.meta.get());
        run.builder->setDataStore(run.store.get());
        run.builder->setParameters(&parameters);
        run.builder->setPageContainer(run.pages.get());
        if (!run.builder->buildPages(nullptr))
            run.error = QStringLiteral("no pages");
    } catch (const TBXException& e) {
        run.error = e.message();
    }
    return run;
}

QStringList pageDumps(CLVTPageContainer* pages)
{
    QString text = lvtPageDump(pages);
    text.replace(QRegularExpression(QStringLiteral("\\d{4}-\\d{2}-\\d{2}")), QStringLiteral("YYYY-MM-DD"));
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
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
    bool body = false;
    for (const QString& line : lvtPageDump(pages).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String(" grid ")))
            body = line.contains(QLatin1String(" body "));
        else if (body && line.startsWith(QLatin1String("  x"))) {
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
    QDir().mkpath(path);
    return path;
}

} // namespace shipped
