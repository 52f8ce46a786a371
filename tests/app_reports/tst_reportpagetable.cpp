#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "STKTCReportPages.h"

// The templates are generated from their own list; a page whose row names another
// file, title or table than that list shows a report the user did not ask for.
TEST(ReportPageTable, AgreesWithTheTemplateGeneratorsList)
{
    QFile file(QStringLiteral(REPORT_TEMPLATE_LIST));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray reports = QJsonDocument::fromJson(file.readAll()).object().value("reports").toArray();
    ASSERT_EQ(reports.size(), stktcReportPageCount);
    for (int row = 0; row < stktcReportPageCount; ++row) {
        const STKTCReportPage& page = stktcReportPages[row];
        const QJsonObject report = reports.at(row).toObject();
        EXPECT_EQ(page.number, row + 1);
        EXPECT_EQ(QFileInfo(stktcReportTemplateFile(page)).fileName(), report.value("file").toString()) << row;
        EXPECT_EQ(QString::fromUtf8(page.title), report.value("title").toString()) << row;
        EXPECT_EQ(*page.reportTable, report.value("source").toString()) << row;
        EXPECT_TRUE(stktcReportTemplateFile(page).startsWith(QLatin1String("report/"))) << row;
    }
}

TEST(ReportPageTable, EveryPageHasItsOwnName)
{
    QSet<QString> names;
    for (const STKTCReportPage& page : stktcReportPages)
        names.insert(*page.frameName);
    EXPECT_EQ(names.size(), stktcReportPageCount);
    EXPECT_THROW(stktcReportPage(0), std::out_of_range);
    EXPECT_THROW(stktcReportPage(stktcReportPageCount + 1), std::out_of_range);
}
