/*
 * Drives the report widget through loading, paging, zooming, printing, exporting and destruction.
 * A log turns the widget's signals into lines of text, and the tests compare these with the state
 * of the preview, so what the tool bar is told and what is shown must agree. The fixture loads a
 * four-page report with the log already connected; tests interested in later signals empty the log
 * first. The ReportWidgetParts tests do without the fixture.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <memory>

#include "LVTReportRemains.h"
#include "LVTReportWidget.h"
#include "ReportUiFixture.h"
#include "TBXException.h"
#include "TestWait.h"
#include "lvtengine/LVTMetaDataIntf.h"
#include "lvtengine/LVTPageContainerIntf.h"
#include "lvtengine/LVTPreviewIntf.h"

namespace {

// Every signal of the widget as one line, in order.
class SignalLog
{
public:
    // Flags come out as 0 or 1, so a signal that allows going back reads "pre 1". The lambdas
    // write into this object, so it has to be alive whenever the widget emits.
    explicit SignalLog(LVTReportWidget* w)
    {
        QObject::connect(w, &LVTReportWidget::canPrePage, [this](bool ok) { lines << QStringLiteral("pre %1").arg(ok); });
        QObject::connect(w, &LVTReportWidget::canNextPage, [this](bool ok) { lines << QStringLiteral("next %1").arg(ok); });
        QObject::connect(w, &LVTReportWidget::currentPageIndex, [this](const QString& i) { lines << "index " + i; });
        QObject::connect(w, &LVTReportWidget::zoomScale, [this](const QString& z) { lines << "zoom " + z; });
    }
    // Returns the lines and leaves the log empty, so the next call gives just the signals sent
    // since this one.
    QStringList take() { return std::exchange(lines, QStringList()); }
    QStringList lines;
};

// A four-page report (170 items) in a shown widget.
class ReportWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("TBLEngine", TBLENGINE_LIBRARY);
        ASSERT_TRUE(dir.isValid());
        database = dir.filePath("Report.tbl");
        writeItemsDatabase(database, 170);
        widget.reset(new STKTCReportWidget);
        widget->resize(900, 700);
        widget->show();
        // Connected before the load, so the signals of the first load are recorded as well.
        log.reset(new SignalLog(widget.get()));
        widget->load(fixtureTemplate(), database);
        ASSERT_EQ(widget->pageContainer()->pageCount(), 4);
    }

    // Counts from 0, while the "index" signal counts from 1: page 0 goes with "index 1".
    int currentPage() { return widget->preview()->curPageIndex(); }
    int shownContainers()
    {
        ILVTPageContainers* list = widget->preview()->pageContainer();
        const int n = list->count();
        // The list is handed over with a reference, which is given back once the count has been
        // read.
        list->Release();
        return n;
    }

    EngineFolder engineFolder;
    QTemporaryDir dir;
    QString database;
    std::unique_ptr<STKTCReportWidget> widget;
    std::unique_ptr<SignalLog> log;
};

} // namespace

TEST_F(ReportWidgetTest, LoadShowsTheFirstPageAtFullSize)
{
    const QStringList lines = log->take();
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines.mid(0, 3), QStringList({"pre 0", "next 1", "index 1"}));
    EXPECT_EQ(lines.last(), "zoom 100");
    EXPECT_EQ(currentPage(), 0);
    EXPECT_EQ(shownContainers(), 1);

    // One page: nothing to go forward to.
    QCoreApplication::processEvents();
    // What the first load still had queued is delivered and dropped, so the log then begins with
    // the second load.
    log->take();
    // The same file is rewritten with ten items, which fit on one page.
    writeItemsDatabase(database, 10);
    widget->load(fixtureTemplate(), database);
    EXPECT_EQ(widget->pageContainer()->pageCount(), 1);
    EXPECT_EQ(log->take().mid(0, 3), QStringList({"pre 0", "next 0", "index 1"}));
    // The second load has replaced the container of the first instead of adding another.
    EXPECT_EQ(shownContainers(), 1);
}

TEST_F(ReportWidgetTest, NavigationFollowsThePreview)
{
    log->take();
    struct Step {
        std::function<void()> call;
        int page;
        QStringList last;  // the signals that end the step
    };
    LVTReportWidget* w = widget.get();
    // The steps build on each other: prePage lands on page 2 because lastPage went to 3 before it.
    const Step steps[] = {
        {[w] { w->nextPage(); }, 1, {"next 1", "pre 1", "index 2"}},
        {[w] { w->lastPage(); }, 3, {"next 0", "pre 1", "index 4"}},
        {[w] { w->prePage(); }, 2, {"pre 1", "next 1", "index 3"}},
        {[w] { w->firstPage(); }, 0, {"pre 0", "next 1", "index 1"}},
        {[w] { w->setPageIndex("3"); }, 2, {"next 1", "pre 1", "index 3"}},
        // Numbers outside the pages go to the nearest page, and the box is told which.
        {[w] { w->setPageIndex("0"); }, 0, {"next 1", "pre 0", "index 1"}},
        {[w] { w->setPageIndex("99"); }, 3, {"next 0", "pre 1", "index 4"}},
        {[w] { w->setPageIndex("-5"); }, 0, {"next 1", "pre 0", "index 1"}},
        {[w] { w->setPageIndex(" 2 "); }, 1, {"next 1", "pre 1", "index 2"}},
        // Not a number: the page stays, and the box shows it again.
        {[w] { w->setPageIndex("x"); }, 1, {"next 1", "pre 1", "index 2"}},
        {[w] { w->setPageIndex(""); }, 1, {"next 1", "pre 1", "index 2"}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i].call();
        EXPECT_EQ(currentPage(), steps[i].page);
        const QStringList lines = log->take();
        ASSERT_GE(lines.size(), 3);
        // A step may send more signals before these; the last three decide what the page buttons
        // and the page box end up showing.
        EXPECT_EQ(lines.mid(lines.size() - 3), steps[i].last);
    }
    // Zooming keeps the page shown.
    w->setPageIndex("3");
    log->take();
    w->setZoomScale("150");
    EXPECT_EQ(widget->preview()->zoomScale(), 150);
    EXPECT_EQ(currentPage(), 2);
    EXPECT_EQ(log->take().last(), "zoom 150");
    w->setZoom(40);
    EXPECT_EQ(currentPage(), 2);
    w->zoomFullPage();
    // The full-page zoom depends on the widget's size, so the signal is compared with the
    // preview's own value and not with a fixed number.
    EXPECT_EQ(log->take().last(), "zoom " + QString::number(widget->preview()->zoomScale()));
}

TEST_F(ReportWidgetTest, EachBuildReplacesThePagesShown)
{
    ASSERT_TRUE(widget->updateFirstPage());
    ASSERT_TRUE(widget->updateFirstPage());
    EXPECT_EQ(shownContainers(), 1);
    EXPECT_EQ(widget->pageContainer()->pageCount(), 4);
}

// A plain widget before its preview, template and data ignores what it cannot do.
TEST(ReportWidgetParts, APlainWidgetWithoutItsPartsRefusesQuietly)
{
    qputenv("TBLEngine", TBLENGINE_LIBRARY);
    EngineFolder engineFolder;
    LVTReportWidget w(QStringLiteral("LVTEngine.dll"));
    SignalLog log(&w);
    // None of these calls has a preview to act on; they must return without a crash and, as
    // checked below, without a signal.
    w.nextPage();
    w.setPageIndex("2");
    w.setZoom(50);
    EXPECT_FALSE(w.updateFirstPage());
    EXPECT_FALSE(w.exportTo(QStringLiteral("provider=excelwriter;path=/tmp/x.xls")));
    EXPECT_FALSE(w.hasExporter());
    EXPECT_TRUE(log.lines.isEmpty());
    QTemporaryDir dir;
    const QString damaged = dir.filePath(QStringLiteral("damaged.lvt"));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text breaks off inside a tag, so it cannot be parsed. Unlike the calls above, a damaged
    // template is reported by an exception.
    f.write("<Report Name=");
    f.close();
    EXPECT_THROW(w.loadTemplate(damaged), TBXException);
}

TEST_F(ReportWidgetTest, PrintRangesPrintThosePages)
{
    struct Case {
        QAbstractPrintDialog::PrintRange range;
        int from, to, pages;
    };
    // Ranges are cut to the pages that exist: 2 to 99 prints 2, 3 and 4, which is three pages, and
    // 0 to 2 prints 1 and 2.
    const Case cases[] = {
        {QAbstractPrintDialog::AllPages, 0, 0, 4},
        {QAbstractPrintDialog::PageRange, 2, 99, 3},
        {QAbstractPrintDialog::PageRange, 2, 2, 1},
        {QAbstractPrintDialog::PageRange, 0, 2, 2},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const QString pdf = dir.filePath(QStringLiteral("print%1.pdf").arg(i));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QPrintDialog dialog(&printer);
        // Limits wider than the report keep 0 and 99 within what the dialog allows, so the cutting
        // is left to the widget.
        dialog.setMinMax(0, 1000);
        dialog.setPrintRange(cases[i].range);
        if (cases[i].range == QAbstractPrintDialog::PageRange)
            dialog.setFromTo(cases[i].from, cases[i].to);
        widget->plotPic(&printer, &dialog);
        EXPECT_EQ(pdfPageCount(pdf), cases[i].pages);
    }
}

TEST_F(ReportWidgetTest, ExportWritesToThePathAsGiven)
{
    // An empty description is refused before an exporter is made.
    EXPECT_FALSE(widget->exportTo(QString()));
    EXPECT_FALSE(widget->hasExporter());
    const QString folder = dir.filePath(QStringLiteral("Out/Mixed Case"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/Report A.xls");
    EXPECT_TRUE(widget->exportTo("Provider=ExcelWriter;Path=" + file + ";Option=general;Type=new"));
    EXPECT_TRUE(QFile::exists(file));
    // A path lower-cased on the way would have created "out" beside "Out".
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("out"))).exists());
}

TEST(ReportWidgetParts, OnlyItemNamesAreLowerCased)
{
    // An item's name ends at its first equals sign, so "/x=Y" keeps its capital. An item without
    // one is all name: FLAG becomes flag.
    const char* cases[][2] = {
        {"Provider=ExcelWriter;Path=/A/Mixed Case/B.xls;Type=New", "provider=ExcelWriter;path=/A/Mixed Case/B.xls;type=New"},
        {"PATH=/x=Y;FLAG", "path=/x=Y;flag"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LVTReportWidget::lowerCaseItemNames(QString::fromUtf8(c[0])), QString::fromUtf8(c[1]));
}

// Everything that held the template goes with the widget, the exporter too.
TEST_F(ReportWidgetTest, NoReferenceToTheTemplateOutlivesTheWidget)
{
    const QString file = dir.filePath(QStringLiteral("a.xls"));
    ASSERT_TRUE(widget->exportTo("provider=excelwriter;path=" + file + ";type=new"));
    ILVTMetaData2* metaData = widget->metaData();
    // This reference keeps the template alive past the widget, so the count can still be read at
    // the end.
    metaData->AddRef();
    // The count is taken beforehand because earlier tests may have left remains that are not freed
    // yet.
    const int pending = LVTReportRemains::pendingCount();
    widget.reset();
    // The run's grid is freed in steps after the widget, the template with it.
    EXPECT_EQ(LVTReportRemains::pendingCount(), pending + 1);
    ASSERT_TRUE(testwait::waitFor("the remains of the report freed", [] { return LVTReportRemains::pendingCount() == 0; }));
    // Release returns the references left; 0 means that the test held the last one.
    EXPECT_EQ(metaData->Release(), 0u);
}
