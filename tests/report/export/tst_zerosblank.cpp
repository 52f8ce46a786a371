// A report with zeros shown blank whose formats hold zeros of their own, written to a
// workbook: the figures are there, the zero is not.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include "ExportFixture.h"
#include "LVTCellFormat.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTExtendCell.h"
#include "LVTMetaData.h"
#include "LVTPageContainer.h"
#include "LVTPageExporter.h"
#include "LVTSyntheticGrid.h"
#include "LVTValueObject.h"
#include "lvtengine/LVTOptionIntf.h"

using namespace exportfixture;

namespace {

TEST(ZerosBlankExport, TheWorkbookHoldsTheFigureBesideAFormatsZero)
{
    LVTSyntheticGrid report({120, 120, 120}, 2);
    report.setFixedCounts(1, 1);
    report.metaData()->getOptions()->getOption(7)->setAsBoolean(true);
    // Text in quotes inside a format is literal, so the 0 in "Q0 " and in "第0批 " is printed as it
    // stands and takes no digit of the value: 5 under the first format reads "Q0 5.00".
    const QStringList formats = {QStringLiteral("\"Q0 \"0.00"), QStringLiteral("\"第0批 \"#,##0"),
                                 QStringLiteral("\"Q0 \"0.00")};
    for (int col = 1; col <= formats.size(); ++col) {
        CLVTDesignCell* design = report.design()->designCell(col, 1);
        design->setDataType(3);
        design->setResultDataType(3);
        design->cellFormat()->setFormatString(formats.at(col - 1));
    }
    // The row starts with empty texts; its figures are put in below as floats, with columns
    // counted from 1 and the lists from 0.
    const int row = report.addRow(1, 18, {QString(""), QString(""), QString("")});
    // The third value isn't zero itself but rounds to 0.00 with two decimals, so its cell must
    // come out blank, literal prefix included.
    const QList<double> values = {5, 1234, 0.001};
    for (int col = 1; col <= values.size(); ++col)
        report.cell(col, row)->value()->setAsFloat(values.at(col - 1));

    LVTComPtr<CLVTPageContainer> pages(new CLVTPageContainer);
    ASSERT_TRUE(buildPages(report, pages.get()));

    LVTComPtr<CLVTPageExporter> exporter(new CLVTPageExporter);
    exporter->setPageContainer(pages.get());
    const QString xls = buildFolder(QStringLiteral("export-zerosblank")) + QStringLiteral("/zeros.xls");
    // With an older book gone, the one read below can only come from this export.
    QFile::remove(xls);
    ASSERT_TRUE(exporter->exportPages(QStringLiteral("provider=excelwriter;path=%1;option=general;type=new").arg(xls)));

    const QJsonArray book = readBook(xls);
    ASSERT_EQ(book.size(), 1);
    // Cells with empty text are passed over, so a blanked cell may be missing from the book or be
    // present without text; the two remaining figures must still come in column order.
    QStringList texts;
    for (const QJsonValue& v : book.at(0).toObject().value("cells").toArray()) {
        const QString text = v.toArray().at(3).toVariant().toString();
        if (!text.isEmpty())
            texts << text;
    }
    // A number cell's text goes without its grouping commas, as every one does.
    EXPECT_EQ(texts, QStringList({QStringLiteral("Q0 5.00"), QStringLiteral("第0批 1234")}));
}

} // namespace
