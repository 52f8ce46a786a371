#include <QStringList>

#include "LVTException.h"
#include "LVTKeptTexts.h"
#include "LVTMemoryData.h"
#include "LVTMetaData.h"
#include "PaginateHarness.h"
#include "TextDoubling.h"

// A report run is bounded by the text alive in one evaluation and the made text
// it keeps, not by every text it has ever made.

namespace {

QByteArray rowsJson(int rows)
{
    QByteArray json = R"({"tables": [{"name": "T", "columns": [{"name": "ID", "type": 2, "kind": 0},
                         {"name": "Name"}], "rows": [)";
    for (int i = 1; i <= rows; ++i)
        json += (i > 1 ? ",[" : "[") + QByteArray::number(i) + ", \"N" + QByteArray::number(i) + "\"]";
    return json + "]}]}";
}

QString escaped(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('"'), QLatin1String("&quot;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
}

// Cells of row 1 from column 1 on: a list over T in A1, the given values beside it,
// each mastered by A1; a page footer cell when footer is not empty.
QString listTemplate(const QString& list, const QStringList& values, const QString& footer = QString())
{
    QString cells = QStringLiteral("<Cell Row=\"1\" Col=\"1\" Value=\"%1\"/>").arg(escaped(list));
    for (int i = 0; i < values.size(); ++i) {
        cells += QStringLiteral("<Cell Row=\"1\" Col=\"%1\" Value=\"%2\" LeftMaster=\"A1\"/>")
                     .arg(i + 2)
                     .arg(escaped(values.at(i)));
    }
    QString pages;
    if (!footer.isEmpty()) {
        pages = QStringLiteral("<Pages><PageHeader/><PageFooter DisplayType=\"1\"><SamePage>"
                               "<Grid RowCount=\"2\" ColCount=\"2\" ReportItemType=\"Grid\"><Cells>"
                               "<Cell Row=\"1\" Col=\"1\" Value=\"%1\"/></Cells></Grid>"
                               "</SamePage></PageFooter></Pages>")
                    .arg(escaped(footer));
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Report Name=\"limits\">%1<Detail>"
                          "<Grid RowCount=\"3\" ColCount=\"%2\" ReportItemType=\"Grid\"><Cells>%3</Cells></Grid>"
                          "</Detail></Report>")
        .arg(pages)
        .arg(values.size() + 3)
        .arg(cells);
}

struct TemplateRun {
    TemplateRun(const QString& xml, int rows)
        : meta(new CLVTMetaData(0))
    {
        meta->AddRef();
        meta->fromXMLString(xml);
        for (LVTMemoryDataSource* source : LVTMemoryDataSource::fromJson(rowsJson(rows))) {
            run.store->addDataSource(source, source->name(), source->caption());
            source->Release();
        }
    }
    ~TemplateRun() { meta->Release(); }
    TemplateRun(const TemplateRun&) = delete;
    TemplateRun& operator=(const TemplateRun&) = delete;

    // The run's message, empty when the pages were made.
    QString build()
    {
        try {
            if (!run.paginate(meta, nullptr))
                return QStringLiteral("not completed");
        } catch (const LVTException& e) {
            return e.message();
        }
        return QString();
    }
    QString bodyText(int col, int row)
    {
        ILVTPage* page = run.container->page(0);
        ILVTPrevMatrix2* body = page->matrix(2);
        ILVTPrevCell2* cell = body->cell(col, row);
        const QString text = cell->value();
        cell->Release();
        body->Release();
        page->Release();
        return text;
    }

    BuilderRun run;
    CLVTMetaData* meta;
};

const QString madePastLimit = QStringLiteral("单元格一次计算算出的文字超过 16777216 个字符的上限，报表已停止生成");
const QString keptPastLimit = QStringLiteral("报表保存的算出文字超过 134217728 个字符的上限，报表已停止生成");

// B1 doubles a text of 64 Ki characters, C1 to I1 double the cell before: 16 Mi a row.
QStringList doublingChain()
{
    QStringList values{doubledText(16) + QStringLiteral(" + T.Name")};
    for (char c = 'B'; c < 'I'; ++c)
        values << QStringLiteral("%1%2 + %1%2").arg(QLatin1Char(c)).arg(1);
    return values;
}

}

TEST(TextLimits, RunsKeepingLittleOfWhatTheyMakePassAndTemplatesComputingGigabytesStopNamingTheirCell)
{
    struct Case {
        const char* what;
        int rows;
        QString list;
        QStringList values;
        QString footer;
        QString message;
        // What B1 shows on the first page of a run that passes.
        QString shown;
    };
    const QString lengthOfMany = QStringLiteral("Len(Replace(T.Name + '%1', 'x', 'xxxxxxxx'))").arg(QString(1000, 'x'));
    const QList<Case> cases = {
        // 20,000 rows making 8,000 characters each, 160 million in all, keeping numbers.
        {"many rows making texts", 20000, QStringLiteral("T.ID[]"), {lengthOfMany}, {}, {}, QStringLiteral("8002")},
        // Each row makes 16 Mi characters, 160 Mi in all, and keeps five.
        {"large texts made, little kept", 10, QStringLiteral("T.ID[]"),
         {QStringLiteral("Mid(%1, 1, 5)").arg(doubledText(23))}, {}, {}, QStringLiteral("aaaaa")},
        {"doubling in one cell", 3, QStringLiteral("T.ID[]"), {QStringLiteral("Len(%1)").arg(doubledText(40))}, {},
         QStringLiteral("Extend Cell B1, Design Cell B1:") + madePastLimit, {}},
        {"doubling along cells", 100, QStringLiteral("T.ID[]"), doublingChain(), {},
         QStringLiteral("Extend Cell E9, Design Cell E1:") + keptPastLimit, {}},
        // Each cell holds 4 Mi characters while it asks for the next: together past the limit.
        {"doubling along nested cells", 3, QStringLiteral("T.ID[]"),
         {QStringLiteral("Len(%1 + C1)").arg(doubledText(22)), QStringLiteral("Len(%1 + D1)").arg(doubledText(22)),
          QStringLiteral("Len(%1 + E1)").arg(doubledText(22)), QStringLiteral("1")},
         {}, QStringLiteral("Extend Cell D1, Design Cell D1:") + madePastLimit, {}},
        {"doubling in a condition", 3, QStringLiteral("T.ID[Len(%1) > 0]").arg(doubledText(40)),
         {QStringLiteral("T.Name")}, {}, QStringLiteral("Extend Cell A1, Design Cell A1:") + madePastLimit, {}},
        {"doubling in a page text", 3, QStringLiteral("T.ID[]"), {QStringLiteral("T.Name")},
         QStringLiteral("'p' + @PageIndex + Mid(%1, 1, 0)").arg(doubledText(40)),
         QStringLiteral("Extend Cell A1, Design Cell A1:") + madePastLimit, {}},
        // A page number of 4 Mi characters, made at once, on each of the 37 pages of 2,000 rows.
        {"page texts kept past the limit", 2000, QStringLiteral("T.ID[]"), {QStringLiteral("T.Name")},
         QStringLiteral("'p' + @PageIndex + Replace('%1', 'a', '%2')").arg(QString(4096, 'a'), QString(1024, 'a')),
         QStringLiteral("Extend Cell A1, Design Cell A1:") + keptPastLimit, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemplateRun report(listTemplate(c.list, c.values, c.footer), c.rows);
        // The run after a stopped one of the same builder keeps its own texts, not the first one's.
        for (int round = 0; round < (c.message.isEmpty() ? 1 : 2); ++round) {
            EXPECT_EQ(report.build(), c.message);
            EXPECT_FALSE(report.run.builder->isBuilding());
            EXPECT_EQ(CLVTKeptTexts::Scope::installed(), nullptr);
        }
        if (c.message.isEmpty()) {
            EXPECT_EQ(report.bodyText(2, 1), c.shown);
        }
    }
}
