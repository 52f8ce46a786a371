// A 120-row list report paginated by the page builder, shown on a paper and
// written to a workbook and a PDF file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>

#include "ExportFixture.h"
#include "LVTException.h"
#include "LVTExtendMatrix.h"
#include "LVTGridBackground.h"
#include "LVTMetaData.h"
#include "LVTPageContainer.h"
#include "LVTPageExporter.h"
#include "LVTPaper.h"
#include "LVTSyntheticGrid.h"

using namespace exportfixture;

namespace {

TEST(EndToEnd, AListReportOnPaperInAWorkbookAndAPdf)
{
    // A title row, then 120 data rows and a totals row of the data design.
    LVTSyntheticGrid report({60, 120, 120}, 2);
    report.setFixedCounts(2, 1);
    report.addRow(0, 24, {"序号", "构件", "重量"});
    report.addRows(1, 18, 120);
    report.addRow(1, 18, {"合计", "", "1234.5"});

    LVTComPtr<CLVTPageContainer> pages(new CLVTPageContainer);
    pages->setName(QStringLiteral("构件清单"));
    ASSERT_TRUE(buildPages(report, pages.get()));
    ASSERT_GT(pages->pageCount(), 1);

    const QString folder = buildFolder(QStringLiteral("export-e2e"));
    // The first page as the preview shows it, for a person to look at.
    {
        QWidget holder;
        holder.setAttribute(Qt::WA_DontShowOnScreen);
        CLVTPaper paper(new LVTGridBackground(&holder), &holder);
        paper.setPageContainer(pages.get());
        paper.setPageIndex(0);
        EXPECT_TRUE(paper.grab().save(folder + "/page1.png"));
    }

    LVTComPtr<CLVTPageExporter> exporter(new CLVTPageExporter);
    exporter->setPageContainer(pages.get());
    const QString xls = folder + "/bill.xls", pdf = folder + "/bill.pdf";
    QFile::remove(xls);
    QFile::remove(pdf);
    ASSERT_TRUE(exporter->exportPages(QStringLiteral("provider=excelwriter;path=%1;option=general;type=new").arg(xls)));
    ASSERT_TRUE(exporter->exportPages(QStringLiteral("provider=pdfwriter;path=%1;type=new").arg(pdf)));

    // Every data row once, the totals once, a page break after each page.
    const QJsonArray book = readBook(xls);
    ASSERT_EQ(book.size(), 1);
    QSet<QString> data;
    int totals = 0, titles = 0;
    for (const QJsonValue& v : book.at(0).toObject().value("cells").toArray()) {
        const QString text = v.toArray().at(3).toVariant().toString();
        if (QRegularExpression("^r\\d+c1$").match(text).hasMatch())
            data.insert(text);
        totals += text == QStringLiteral("合计");
        titles += text == QStringLiteral("构件");
    }
    EXPECT_EQ(data.size(), 120);
    EXPECT_EQ(totals, 1);
    EXPECT_GE(titles, 1);
    EXPECT_EQ(book.at(0).toObject().value("breaks").toArray().size(), pages->pageCount());

    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages->pageCount()))))
        << out.toStdString();
}

} // namespace
