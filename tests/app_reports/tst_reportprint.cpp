/*
 * Prints a four-page report through the widget and judges the outcome from the written PDF, not
 * from the widget's state. The fixture builds the database, loads the report and hands out
 * printers that write into its temporary folder. Each successful print is read back with the
 * poppler tools, as page texts, footer numbers or paper size. A printer has to be destroyed before
 * its file is read, so the tests take the file name first and then reset the pointer.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

#include "LVTReportWidget.h"
#include "ReportUiFixture.h"
#include "lvtengine/LVTPageContainerIntf.h"
#include "lvtengine/LVTPreviewIntf.h"

namespace {

// A program that does not start, runs past 60 seconds or exits with a non-zero code gives an empty
// string, so the callers see a failure as a document without pages or size.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of each page, as poppler reads it back.
QStringList pdfPages(const QString& pdf)
{
    // The -layout option keeps the cells of a table row on one line, which the row patterns of the
    // tests rely on, and "-" sends the text to standard output.
    QStringList pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                            .split(u'\f');
    // Each page's text ends in a form feed, so four pages split into five parts, the last one
    // empty. The empty output of a failed run is one empty part and becomes an empty list here.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The footer's page number of each printed page.
QList<int> footerNumbers(const QString& pdf)
{
    QList<int> numbers;
    const QRegularExpression footer(QStringLiteral("第\\s*(\\d+)\\s*页"));
    for (const QString& page : pdfPages(pdf)) {
        const QRegularExpressionMatch m = footer.match(page);
        // A page without a footer counts as -1, so the list keeps one entry per page and a missing
        // number cannot shift the others.
        numbers << (m.hasMatch() ? m.captured(1).toInt() : -1);
    }
    return numbers;
}

// "595.276 x 841.89" of the first page, in points.
QSizeF pdfPageSize(const QString& pdf)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                                          .match(run(QStringLiteral("pdfinfo"), {pdf}));
    // Without a match the size is invalid, -1 by -1, which fails the comparisons of the tests.
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// A four-page report (170 items, 45 to a page, "第 n 页" in each footer) in a
// shown widget, looked at from far away.
class ReportPrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("TBLEngine", TBLENGINE_LIBRARY);
        ASSERT_TRUE(dir.isValid());
        const QString database = dir.filePath("Report.tbl");
        writeItemsDatabase(database, 170);
        widget.reset(new STKTCReportWidget);
        widget->resize(900, 700);
        widget->show();
        widget->load(fixtureTemplate(), database);
        ASSERT_EQ(widget->pageContainer()->pageCount(), 4);
        // Loading ends at zoom 100, so the small zoom is set after it. The prints must come out on
        // full paper whatever the view shows.
        widget->setZoom(25);
    }

    // A printer as the print dialog starts it, printing to a PDF file.
    std::unique_ptr<QPrinter> pdfPrinter(const QString& name)
    {
        std::unique_ptr<QPrinter> printer(new QPrinter(QPrinter::HighResolution));
        printer->setOutputFormat(QPrinter::PdfFormat);
        widget->setupPrinter(printer.get());
        printer->setOutputFileName(dir.filePath(name));
        return printer;
    }

    // Members are destroyed in reverse order: the widget goes before the folder that holds its
    // database.
    EngineFolder engineFolder;
    QTemporaryDir dir;
    std::unique_ptr<STKTCReportWidget> widget;
};

} // namespace

TEST_F(ReportPrintTest, APrintedFileHoldsThePagesAsTextOnTheirPaper)
{
    auto printer = pdfPrinter(QStringLiteral("printed.pdf"));
    ASSERT_TRUE(widget->printPages(printer.get(), nullptr));
    const QString printed = printer->outputFileName();
    // Destroying the printer finishes with the file; its name was copied because it goes with the
    // printer.
    printer.reset();

    const QStringList pages = pdfPages(printed);
    ASSERT_EQ(pages.size(), 4);
    // Names and weights of the first and last items of pages 1 and 4, in their rows.
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Part 1\\s+3\\n")))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Part 45\\s+135\\n"))));
    // An item weighs three times its number, so 170 gives 510. Three full pages hold 135 items,
    // which leaves 136 to 170 for page 4.
    EXPECT_TRUE(pages[3].contains(QRegularExpression(QStringLiteral("Part 170\\s+510\\n"))));
    EXPECT_TRUE(pages[3].contains(QRegularExpression(QStringLiteral("第\\s*4\\s*页\\s*共\\s*4\\s*页"))));
    // A4, as the report's paper.
    const QSizeF size = pdfPageSize(printed);
    // A4 is 210 by 297 mm, or 595.28 by 841.89 points; one point of tolerance allows for rounding.
    EXPECT_NEAR(size.width(), 595.3, 1.0);
    EXPECT_NEAR(size.height(), 841.9, 1.0);

    // No larger than half again the engine's own PDF of the same pages.
    const QString exported = dir.filePath(QStringLiteral("exported.pdf"));
    widget->exportTo(QStringLiteral("provider=pdfwriter;path=") + exported + QStringLiteral(";type=new"));
    ASSERT_EQ(pdfPages(exported).size(), 4);
    EXPECT_LE(QFileInfo(printed).size(), QFileInfo(exported).size() * 3 / 2)
        << QFileInfo(printed).size() << " against " << QFileInfo(exported).size();
}

TEST_F(ReportPrintTest, RangesCopiesAndOrderAsThePrinterSays)
{
    struct Case {
        QPrinter::PrintRange range;
        int from, to, copies;
        bool collate;
        QPrinter::PageOrder order;
        QList<int> footers;
    };
    // A range is cut at the last page: 3 to 99 prints 3 and 4. Two collated copies of it give 3,
    // 4, 3, 4, while two uncollated copies of 2 to 3 give 2, 2, 3, 3. Last page first turns 1 to 2
    // into 2, 1.
    const Case cases[] = {
        {QPrinter::AllPages, 0, 0, 1, true, QPrinter::FirstPageFirst, {1, 2, 3, 4}},
        {QPrinter::PageRange, 2, 3, 1, true, QPrinter::FirstPageFirst, {2, 3}},
        {QPrinter::PageRange, 3, 99, 2, true, QPrinter::FirstPageFirst, {3, 4, 3, 4}},
        {QPrinter::PageRange, 2, 3, 2, false, QPrinter::FirstPageFirst, {2, 2, 3, 3}},
        {QPrinter::PageRange, 1, 2, 1, true, QPrinter::LastPageFirst, {2, 1}},
        {QPrinter::CurrentPage, 0, 0, 1, true, QPrinter::FirstPageFirst, {3}},
    };
    // The page shown matters to the CurrentPage case, which has to print page 3.
    widget->setPageIndex(QStringLiteral("3"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        auto printer = pdfPrinter(QStringLiteral("range%1.pdf").arg(i));
        printer->setPrintRange(c.range);
        printer->setFromTo(c.from, c.to);
        printer->setCopyCount(c.copies);
        printer->setCollateCopies(c.collate);
        printer->setPageOrder(c.order);
        ASSERT_TRUE(widget->printPages(printer.get(), nullptr));
        const QString file = printer->outputFileName();
        printer.reset();
        EXPECT_EQ(footerNumbers(file), c.footers);
    }
}

// The dialog's own range counts over the printer's.
TEST_F(ReportPrintTest, TheDialogsRangeIsPrinted)
{
    auto printer = pdfPrinter(QStringLiteral("dialog.pdf"));
    QPrintDialog dialog(printer.get());
    dialog.setMinMax(1, 4);
    // The range is set on the dialog, which is passed along without ever being shown.
    dialog.setPrintRange(QAbstractPrintDialog::PageRange);
    dialog.setFromTo(2, 2);
    ASSERT_TRUE(widget->printPages(printer.get(), &dialog));
    const QString file = printer->outputFileName();
    printer.reset();
    EXPECT_EQ(footerNumbers(file), QList<int>({2}));
}

// Turned to landscape in the dialog, the portrait pages shrink onto the sheet
// and keep their text.
TEST_F(ReportPrintTest, AnOrientationChosenInTheDialogIsPrinted)
{
    auto printer = pdfPrinter(QStringLiteral("landscape.pdf"));
    // Set after setupPrinter has prepared the printer, so printPages must keep this orientation
    // instead of going back to the report's own.
    printer->setPageOrientation(QPageLayout::Landscape);
    ASSERT_TRUE(widget->printPages(printer.get(), nullptr));
    const QString file = printer->outputFileName();
    printer.reset();
    const QSizeF size = pdfPageSize(file);
    EXPECT_NEAR(size.width(), 841.9, 1.0);
    EXPECT_NEAR(size.height(), 595.3, 1.0);
    const QStringList pages = pdfPages(file);
    ASSERT_EQ(pages.size(), 4);
    EXPECT_TRUE(pages[3].contains(QRegularExpression(QStringLiteral("Part 170\\s+510\\n"))));
    EXPECT_TRUE(pages[3].contains(QRegularExpression(QStringLiteral("第\\s*4\\s*页\\s*共\\s*4\\s*页"))));
}

TEST_F(ReportPrintTest, AFileThatCannotBeWrittenIsAFailedPrint)
{
    // The folder is never created, so the file cannot be opened, and printPages has to report that
    // by its result.
    auto printer = pdfPrinter(QStringLiteral("missing/folder/x.pdf"));
    EXPECT_FALSE(widget->printPages(printer.get(), nullptr));
}
