// A report whose cell holds a text of 8 Mi characters: its page paints on the
// screen and on paper laying out only what each cell shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>

#include "LVTReportWidget.h"
#include "ProjectFixture.h"
#include "ReportFiles.h"
#include "ReportUiFixture.h"
#include "lvtengine/LVTPageContainerIntf.h"

namespace {

// The most characters of one cell's text that any cell delegate of any view
// (the page's and the printer's) laid out. The views live in the report
// engine's library, with its own copy of the delegate's class: asked by name.
int longestLaidOutText()
{
    int longest = 0;
    for (QWidget* widget : QApplication::allWidgets())
        for (QObject* child : widget->children())
            if (child->inherits("TabrixDefaultItemDelegate"))
                longest = std::max(longest, child->property("longestLaidOutText").toInt());
    return longest;
}

} // namespace

TEST(LongReportText, APageAndItsPrintLayOutWhatTheCellsShow)
{
    qputenv("TBLEngine", TBLENGINE_LIBRARY);
    EngineFolder engineFolder;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString unit = QString::fromUtf8("Q235B 钢板 ");
    QString name;
    name.reserve(8 << 20);
    while (name.size() + unit.size() <= (8 << 20))
        name += unit;
    const QString database = dir.filePath(QStringLiteral("Report.tbl"));
    buildTbl(modelJson(0, {{QStringLiteral("DB"),
                            QJsonArray{tableJson(QStringLiteral("Items"),
                                                 {{"ItemsID", 0, 2}, {"ID", 2, 2}, {"Name", 2, 0}, {"Weight", 2, 2}},
                                                 QJsonArray{QJsonArray{1, 1, name, 3}, QJsonArray{2, 2, "Part 2", 6}})}}}),
             database);

    STKTCReportWidget widget;
    widget.resize(900, 700);
    widget.show();
    widget.load(fixtureTemplate(), database);
    ASSERT_EQ(widget.pageContainer()->pageCount(), 1);
    widget.grab();
    // A few thousand characters at most: what the page's widest cell can show.
    const int onScreen = longestLaidOutText();
    EXPECT_GT(onScreen, unit.size());
    EXPECT_LE(onScreen, 16384);

    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QPrintDialog dialog(&printer);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    widget.plotPic(&printer, &dialog);
    EXPECT_EQ(pdfPageCount(pdf), 1);
    EXPECT_LE(longestLaidOutText(), 16384);
}
