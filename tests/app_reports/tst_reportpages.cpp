#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <future>

#include "LVTReportRemains.h"
#include "LVTReportWidget.h"
#include "ReportFiles.h"
#include "ReportPace.h"
#include "ReportUiFixture.h"
#include "STKCustomToolButton.h"
#include "STKTCProgressWork.h"
#include "STKTCProject.h"
#include "STKTCReportFrame.h"
#include "STKTCReportPages.h"
#include "STKTCReportState.h"
#include "STKTCReportToolButtons.h"
#include "TestWait.h"
#include "lvtengine/LVTPageContainerIntf.h"
#include "lvtengine/LVTPreviewIntf.h"

namespace {

// The ten report pages in the recording main window, page 1 shown.
class ReportPageTest : public ReportUiTest
{
protected:
    void SetUp() override
    {
        ReportUiTest::SetUp();
        mainForm->resize(1000, 800);
        mainForm->show();
        mainForm->initPages();
    }

    STKTCReportFrame* page(int number)
    {
        for (STKTCFrameIntf* p : mainForm->pages)
            if (p->getFrameName() == QStringLiteral("stkSheetFrame%1").arg(number))
                return dynamic_cast<STKTCReportFrame*>(p);
        return nullptr;
    }
    STKTCReportFrame* show(int number)
    {
        mainForm->showPage(QStringLiteral("stkSheetFrame%1").arg(number));
        return page(number);
    }
    static QAction* action(STKTCReportFrame* p, const char* name)
    {
        return p->reportToolBar()->findChild<QAction*>(QLatin1String(name));
    }
    static QLineEdit* edit(STKTCReportFrame* p, const char* name)
    {
        return p->reportToolBar()->findChild<QLineEdit*>(QLatin1String(name));
    }
    static void type(QLineEdit* e, const QString& text)
    {
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
};

// Holds the thread of every read of a page's tables until release(), so that a
// call posted before a visit runs while its read is under way, however late the
// GUI thread reaches its loop.
class HeldReads
{
public:
    HeldReads()
    {
        STKTCProgressWork::setWorkGate([released = m_released.get_future().share()] {
            released.wait_for(testwait::deadline());
        });
    }
    ~HeldReads()
    {
        release();
        STKTCProgressWork::setWorkGate({});
    }
    HeldReads(const HeldReads&) = delete;
    HeldReads& operator=(const HeldReads&) = delete;

    void release()
    {
        if (m_done)
            return;
        m_done = true;
        m_released.set_value();
    }

private:
    std::promise<void> m_released;
    bool m_done = false;
};

} // namespace

TEST_F(ReportPageTest, TheTenPagesShareOneSetOfButtons)
{
    ASSERT_EQ(mainForm->pages.size(), 11);
    STKTCReportToolButtons* buttons = STKTCReportToolButtons::instance();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->pageCount(), 10);
    EXPECT_EQ(mainForm->calls.filter("addToolBarWidget 2").size(), 3);
    EXPECT_EQ(buttons->backButton()->toolTip(), "返回到明细表");
    EXPECT_TRUE(buttons->printButton()->normalImage().endsWith("images/UIIcons/toolbar/print.png"));
    EXPECT_TRUE(buttons->exportButton()->disabledImage().endsWith("images/UIIcons/toolbar/ExportToExcel2.png"));

    // Pages 2 to 10 name their templates with "\", read with "/".
    STKTCReportFrame* second = page(2);
    second->setupPaths();
    EXPECT_EQ(second->templatePath(), programFile("report/ReportDetail.lvt"));
    EXPECT_EQ(second->databasePath(), project().getReportFilePath());

    // The back button goes to the table page.
    show(1);
    buttons->backButton()->click();
    EXPECT_EQ(mainForm->currentPage()->getFrameName(), "stkTableFrame");

    mainForm->closePages();
    EXPECT_EQ(STKTCReportToolButtons::instance(), nullptr);
}

// Before the report is calculated a page says so, and so do its print and export
// buttons, instead of a blank page and buttons that do nothing.
TEST_F(ReportPageTest, OutdatedTablesAreExplainedOnThePageAndByItsButtons)
{
    setReportsOutdated(true);
    mainForm->tableToolBarVisible = true;
    ui.pdfFile = docs("page.pdf");
    STKTCReportFrame* p = show(1);
    EXPECT_FALSE(mainForm->tableToolBarVisible);
    EXPECT_EQ(p->reportWidget(), nullptr);
    ASSERT_NE(p->notCalculatedLabel(), nullptr);
    EXPECT_FALSE(p->notCalculatedLabel()->isHidden());
    EXPECT_GE(p->layout()->indexOf(p->notCalculatedLabel()), 0);
    EXPECT_TRUE(p->notCalculatedLabel()->text().contains("汇总报表"));
    EXPECT_EQ(p->notCalculatedLabel()->text(), STKTCReportFrame::notCalculatedText());
    STKTCReportToolButtons::instance()->printButton()->click();
    STKTCReportToolButtons::instance()->exportButton()->click();
    EXPECT_EQ(ui.informations, QStringList({STKTCReportFrame::notCalculatedText(), STKTCReportFrame::notCalculatedText()}));
    EXPECT_FALSE(QFile::exists(ui.pdfFile));
    EXPECT_TRUE(ui.folderStarts.isEmpty());

    // Another page says the same; the first one leaves nothing behind.
    ui.informations.clear();
    STKTCReportFrame* second = show(2);
    EXPECT_EQ(p->findChildren<QWidget*>().size(), 0);
    EXPECT_EQ(p->layout(), nullptr);
    ASSERT_NE(second->notCalculatedLabel(), nullptr);
    STKTCReportToolButtons::instance()->printButton()->click();
    EXPECT_EQ(ui.informations.size(), 1);

    // Once calculated the page shows the report and the buttons print it.
    setReportsOutdated(false);
    show(1);
    EXPECT_EQ(second->findChildren<QLabel*>().size(), 0);
    EXPECT_EQ(p->notCalculatedLabel(), nullptr);
    ASSERT_NE(p->reportWidget(), nullptr);
    ui.informations.clear();
    STKTCReportToolButtons::instance()->printButton()->click();
    EXPECT_TRUE(ui.informations.isEmpty());
    EXPECT_EQ(pdfPageCount(ui.pdfFile), 4);
}

// An edit after the calculation leaves the report shown with a word above it, and
// print and export ask before they go on with the old figures.
TEST_F(ReportPageTest, AReportCalculatedBeforeAnEditSaysSoAndAsksBeforePrintOrExport)
{
    setReportsOutdated(false);
    ui.pdfFile = docs("page.pdf");
    STKTCReportFrame* p = show(1);
    ASSERT_NE(p->reportWidget(), nullptr);
    EXPECT_EQ(p->behindProjectLabel(), nullptr);

    project().setModified();
    STKTCReportFrame* second = show(2);
    ASSERT_NE(second->reportWidget(), nullptr);
    QLabel* behind = second->behindProjectLabel();
    ASSERT_NE(behind, nullptr);
    EXPECT_FALSE(behind->isHidden());
    EXPECT_TRUE(behind->text().contains("汇总报表"));
    EXPECT_LT(second->layout()->indexOf(behind), second->layout()->indexOf(second->reportWidget()));
    second->grab().save(QStringLiteral(STKT_BUILD_DIR "/report-behind-project.png"));

    // Declined: nothing printed, no export dialog.
    ui.choiceAnswer = 1;
    STKTCReportToolButtons::instance()->printButton()->click();
    STKTCReportToolButtons::instance()->exportButton()->click();
    ASSERT_EQ(ui.choices.size(), 2);
    EXPECT_TRUE(ui.choices[0].startsWith(STKTCReportFrame::behindProjectText()));
    EXPECT_TRUE(ui.choices[0].endsWith("是否仍然打印？"));
    EXPECT_TRUE(ui.choices[1].endsWith("是否仍然导出？"));
    EXPECT_FALSE(QFile::exists(ui.pdfFile));
    EXPECT_TRUE(ui.folderStarts.isEmpty());
    // Agreed: the page prints as it is.
    ui.choiceAnswer = 0;
    STKTCReportToolButtons::instance()->printButton()->click();
    EXPECT_EQ(pdfPageCount(ui.pdfFile), 4);

    // A new calculation brings the page up to date: no word, no question.
    setReportsOutdated(false);
    ui.choices.clear();
    show(1);
    EXPECT_EQ(second->behindProjectLabel(), nullptr);
    EXPECT_EQ(p->behindProjectLabel(), nullptr);
    QFile::remove(ui.pdfFile);
    STKTCReportToolButtons::instance()->printButton()->click();
    EXPECT_TRUE(ui.choices.isEmpty());
    EXPECT_EQ(pdfPageCount(ui.pdfFile), 4);
}

TEST_F(ReportPageTest, TheToolBarPagesAndZooms)
{
    STKTCReportFrame* p = show(1);
    ASSERT_NE(p->reportWidget(), nullptr);
    ILVTPreview* preview = p->reportWidget()->preview();
    QLineEdit* pageEdit = edit(p, "reportPageEdit");
    QLineEdit* zoomEdit = edit(p, "reportZoomEdit");
    ASSERT_TRUE(pageEdit && zoomEdit);
    EXPECT_EQ(pageEdit->text(), "1");
    EXPECT_EQ(zoomEdit->text(), "100");
    EXPECT_FALSE(action(p, "First")->isEnabled());
    EXPECT_TRUE(action(p, "Next")->isEnabled());

    type(pageEdit, "3");
    EXPECT_EQ(preview->curPageIndex(), 2);
    EXPECT_EQ(pageEdit->text(), "3");
    EXPECT_TRUE(action(p, "Previous")->isEnabled());
    type(pageEdit, "99");
    EXPECT_EQ(preview->curPageIndex(), 3);
    EXPECT_FALSE(action(p, "Last")->isEnabled());
    action(p, "First")->trigger();
    EXPECT_EQ(pageEdit->text(), "1");

    for (int i = 0; i < 8; ++i)
        action(p, "ZoomIn")->trigger();
    EXPECT_EQ(p->zoom(), 200);
    EXPECT_EQ(zoomEdit->text(), "200");
    action(p, "Zoom")->trigger();
    for (int i = 0; i < 5; ++i)
        action(p, "ZoomOut")->trigger();
    EXPECT_EQ(p->zoom(), 25);
    EXPECT_EQ(preview->zoomScale(), 25);
    type(zoomEdit, "150");
    EXPECT_EQ(preview->zoomScale(), 150);
    action(p, "ZoomIn")->trigger();
    EXPECT_EQ(p->zoom(), 175);
    EXPECT_EQ(zoomEdit->text(), "175");

    // The tool bar's order.
    QStringList order;
    for (QAction* a : p->reportToolBar()->actions())
        order << (a->isSeparator() ? "|" : a->objectName().isEmpty() ? "edit" : a->objectName());
    EXPECT_EQ(order, QStringList({"First", "Previous", "edit", "Next", "Last", "|", "ZoomOut", "ZoomIn", "Zoom", "edit"}));
}

// The page box was sized for a few digits: a long report's page numbers show
// whole, and a short one keeps the box as it was.
TEST_F(ReportPageTest, ThePageBoxShowsEveryDigitOfTheNumberItHolds)
{
    STKTCReportFrame* p = show(1);
    ASSERT_NE(p->reportWidget(), nullptr);
    QLineEdit* pageEdit = edit(p, "reportPageEdit");
    ASSERT_NE(pageEdit, nullptr);
    const int narrowest = pageEdit->width();
    // Where the line edit draws its text: its contents less its text margins and its own 2 pixels a side.
    const auto room = [pageEdit] {
        // The option the line edit paints with.
        QStyleOptionFrame option;
        option.initFrom(pageEdit);
        option.rect = QRect(QPoint(), QSize(pageEdit->width(), pageEdit->height()));
        option.lineWidth =
            pageEdit->hasFrame() ? pageEdit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, pageEdit) : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        const QRect contents = pageEdit->style()->subElementRect(QStyle::SE_LineEditContents, &option, pageEdit);
        return contents.width() - pageEdit->textMargins().left() - pageEdit->textMargins().right() - 4;
    };
    for (const char* number : {"35716", "1234567", "2147483647"}) {
        // As the preview tells the page it has come to.
        emit p->reportWidget()->currentPageIndex(QString::fromLatin1(number));
        EXPECT_EQ(pageEdit->text(), QString::fromLatin1(number));
        EXPECT_GE(room(), pageEdit->fontMetrics().horizontalAdvance(QString::fromLatin1(number))) << number;
    }
    emit p->reportWidget()->currentPageIndex(QStringLiteral("3"));
    EXPECT_EQ(pageEdit->width(), narrowest);
}

// A project closed while a report shows marks the tables outdated; leaving the page
// must still take down what it built, so coming back builds one set, not two.
TEST_F(ReportPageTest, DeactivationTearsDownWhatActivationBuilt)
{
    STKTCReportFrame* p = show(1);
    QPointer<STKTCReportWidget> first = p->reportWidget();
    ASSERT_TRUE(first);
    setReportsOutdated(true);
    show(2);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(p->layout(), nullptr);
    EXPECT_EQ(p->reportToolBar(), nullptr);
    setReportsOutdated(false);
    show(1);
    EXPECT_EQ(p->findChildren<STKTCReportWidget*>().size(), 1);
    EXPECT_EQ(p->findChildren<QToolBar*>().size(), 1);

    // The shared print button prints the page shown, and only while it is shown.
    ui.pdfFile = docs("page.pdf");
    STKTCReportToolButtons::instance()->printButton()->click();
    EXPECT_EQ(pdfPageCount(ui.pdfFile), 4);
    QFile::remove(ui.pdfFile);
    show(2);
    STKTCReportToolButtons::instance()->printButton()->click();
    EXPECT_EQ(pdfPageCount(ui.pdfFile), 4);  // page 2 shows the same fixture
    mainForm->showPage("stkTableFrame");
    QFile::remove(ui.pdfFile);
    STKTCReportToolButtons::instance()->printButton()->click();
    EXPECT_FALSE(QFile::exists(ui.pdfFile));
}

// A visit with nothing changed shows the pages built before, where the user left
// them; an edit only adds the word above them; new tables (a calculation, or the
// file written anew without one) build them again. The pages left keep theirs
// within a memory budget.
TEST_F(ReportPageTest, KeptPagesFollowWhatTheyWereBuiltFrom)
{
    STKTCReportFrame* p = show(1);
    QPointer<STKTCReportWidget> built = p->reportWidget();
    ASSERT_TRUE(built);
    built->lastPage();
    show(2);
    mainForm->showPage("stkTableFrame");
    show(1);
    EXPECT_EQ(p->reportWidget(), built.data());
    EXPECT_EQ(built->preview()->curPageIndex(), 3);
    EXPECT_EQ(edit(p, "reportPageEdit")->text(), "4");
    EXPECT_EQ(p->findChildren<STKTCReportWidget*>().size(), 1);
    EXPECT_EQ(p->findChildren<QToolBar*>().size(), 1);

    project().setModified();
    show(2);
    show(1);
    EXPECT_EQ(p->reportWidget(), built.data());
    ASSERT_NE(p->behindProjectLabel(), nullptr);
    EXPECT_EQ(p->layout()->indexOf(p->behindProjectLabel()), 1);

    writeReportDatabase(250);
    setReportsOutdated(false);
    show(2);
    EXPECT_TRUE(built.isNull());
    show(1);
    ASSERT_NE(p->reportWidget(), nullptr);
    EXPECT_EQ(p->reportWidget()->pageContainer()->pageCount(), 5);
    EXPECT_EQ(p->reportWidget()->preview()->curPageIndex(), 0);
    EXPECT_EQ(p->behindProjectLabel(), nullptr);

    built = p->reportWidget();
    show(2);
    writeReportDatabase(100);
    show(1);
    EXPECT_TRUE(built.isNull());
    ASSERT_NE(p->reportWidget(), nullptr);
    EXPECT_EQ(p->reportWidget()->pageContainer()->pageCount(), 2);

    const auto holding = [this] {
        QList<int> numbers;
        for (const STKTCReportPage& report : stktcReportPages)
            if (page(report.number)->reportWidget())
                numbers << report.number;
        return numbers;
    };
    // Within the budget every page visited keeps its pages; past it the least
    // recently shown go first, the last one left stays.
    for (int n = 2; n <= 6; ++n)
        show(n);
    EXPECT_EQ(holding(), QList<int>({1, 2, 3, 4, 5, 6}));
    EXPECT_GT(page(5)->keptBytes(), 0);
    STKTCReportFrame::setKeptPageBudget(page(4)->keptBytes() + page(5)->keptBytes() + page(6)->keptBytes());
    show(7);
    QTRY_COMPARE_WITH_TIMEOUT(holding(), QList<int>({4, 5, 6, 7}), testwait::deadlineMs());
    STKTCReportFrame::setKeptPageBudget(0);
    show(8);
    QTRY_COMPARE_WITH_TIMEOUT(holding(), QList<int>({7, 8}), testwait::deadlineMs());
    STKTCReportFrame::setKeptPageBudget(-1);
    EXPECT_GT(STKTCReportFrame::keptPageBudget(), qint64(1) << 28);
}

// A large report shows its first pages while the rest are made under the event
// loop, in the shortest steps here; print and export wait for every page, and a
// page left while it builds finishes its pages for the next visit.
TEST_F(ReportPageTest, TheFirstPagesShowWhileTheRestAreMadeAndPrintAndExportTakeThemAll)
{
    LVTReportWidget::setStepBudgets(0, 0);
    struct Restore {
        ~Restore() { LVTReportWidget::setStepBudgets(200, 50); }
    } restore;
    writeReportDatabase(2000);
    setReportsOutdated(false);
    STKTCReportFrame* p = show(1);
    QPointer<STKTCReportWidget> w = p->reportWidget();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isBuilding());
    EXPECT_EQ(w->shownPageCount(), 0);
    ASSERT_TRUE(testwait::waitUntil([&] { return w->shownPageCount() > 0; }));
    EXPECT_TRUE(w->isBuilding());
    const int early = w->shownPageCount();
    EXPECT_LT(early, 10);
    EXPECT_EQ(edit(p, "reportPageEdit")->text(), "1");
    ASSERT_TRUE(testwait::waitUntil([&] { return !w->isBuilding(); }));
    const int pages = w->pageContainer()->pageCount();
    EXPECT_GT(pages, early + 30);
    EXPECT_EQ(w->shownPageCount(), pages);
    w->lastPage();
    EXPECT_EQ(w->preview()->curPageIndex(), pages - 1);
    EXPECT_EQ(edit(p, "reportPageEdit")->text(), QString::number(pages));

    // Printed and exported right after the visit: every page.
    show(2);
    writeReportDatabase(1990);
    setReportsOutdated(false);
    p = show(1);
    w = p->reportWidget();
    ASSERT_TRUE(w && w->isBuilding());
    ui.pdfFile = docs("all.pdf");
    STKTCReportToolButtons::instance()->printButton()->click();
    EXPECT_FALSE(w->isBuilding());
    EXPECT_GT(w->pageContainer()->pageCount(), early + 30);
    EXPECT_EQ(pdfPageCount(ui.pdfFile), w->pageContainer()->pageCount());
    show(2);
    writeReportDatabase(1980);
    setReportsOutdated(false);
    w = show(1)->reportWidget();
    ASSERT_TRUE(w && w->isBuilding());
    const QString exported = docs("all-export.pdf");
    EXPECT_TRUE(w->exportTo("Provider=pdfwriter;path=" + exported + ";type=new"));
    EXPECT_FALSE(w->isBuilding());
    EXPECT_GT(w->pageContainer()->pageCount(), early + 30);
    EXPECT_EQ(pdfPageCount(exported), w->pageContainer()->pageCount());

    // Left while it builds, another report begun: the first comes back whole.
    show(2);
    writeReportDatabase(1970);
    setReportsOutdated(false);
    w = show(1)->reportWidget();
    ASSERT_TRUE(w && w->isBuilding());
    STKTCReportFrame* second = show(2);
    ASSERT_NE(second->reportWidget(), nullptr);
    EXPECT_FALSE(w->isBuilding());
    show(1);
    EXPECT_EQ(p->reportWidget(), w.data());
    EXPECT_TRUE(testwait::waitUntil([&] { return w->shownPageCount() == w->pageContainer()->pageCount(); }));
    EXPECT_GT(w->pageContainer()->pageCount(), early + 30);
}

// The window answers while a page's tables are read: a call posted before the
// visit runs during the read, and a page whose widget it deletes stays empty
// until the next visit builds it whole.
TEST_F(ReportPageTest, TheWindowAnswersWhileAPagesTablesAreRead)
{
    writeReportDatabase(200);
    setReportsOutdated(false);
    bool duringRead = false;
    QPointer<STKTCReportWidget> w;
    {
        HeldReads held;
        QMetaObject::invokeMethod(qApp, [&] {
            STKTCReportWidget* w = page(1)->reportWidget();
            duringRead = w && !w->isBuilding() && w->shownPageCount() == 0;
            held.release();
        }, Qt::QueuedConnection);
        w = show(1)->reportWidget();
    }
    EXPECT_TRUE(duringRead);
    ASSERT_TRUE(w);
    ASSERT_TRUE(testwait::waitUntil([&] { return !w->isBuilding() && w->shownPageCount() > 0; }));

    show(2);
    writeReportDatabase(190);
    setReportsOutdated(false);
    {
        HeldReads held;
        QMetaObject::invokeMethod(qApp, [&] {
            delete page(1)->reportWidget();
            held.release();
        }, Qt::QueuedConnection);
        EXPECT_EQ(show(1)->reportWidget(), nullptr);
    }
    show(2);

    // A visit begun during the read holds the page; the one it replaced leaves it be.
    QPointer<STKTCReportWidget> first, nested;
    {
        HeldReads held;
        QMetaObject::invokeMethod(qApp, [&] {
            first = page(1)->reportWidget();
            page(1)->activate();
            nested = page(1)->reportWidget();
            held.release();
        }, Qt::QueuedConnection);
        w = show(1)->reportWidget();
    }
    EXPECT_TRUE(testwait::waitUntil([&] { return first.isNull(); }));
    ASSERT_TRUE(nested);
    EXPECT_EQ(w, nested);
    ASSERT_TRUE(testwait::waitUntil([&] { return !w->isBuilding(); }));
    EXPECT_GT(w->pageContainer()->pageCount(), 0);
    EXPECT_EQ(w->shownPageCount(), w->pageContainer()->pageCount());
    // Its buttons print it once.
    ui.pdfFile = docs("nested.pdf");
    ui.printDialogs = 0;
    STKTCReportToolButtons::instance()->printButton()->click();
    EXPECT_EQ(ui.printDialogs, 1);
    EXPECT_EQ(pdfPageCount(ui.pdfFile), w->pageContainer()->pageCount());
}

// A page deleted by a call its own visit let in (while its tables are read,
// or while the build of the page left before, which its own build waits for,
// lets events in) leaves the visit with nothing of the page touched, and the
// other pages go on.
TEST_F(ReportPageTest, APageDeletedInsideItsOwnVisitEndsTheVisit)
{
    const ShortestReportSteps pace;
    writeReportDatabase(2000);
    setReportsOutdated(false);
    struct Moment {
        const char* what;
        std::function<void(const std::function<void()>&)> visitDeleting;
    };
    const Moment moments[] = {
        {"while its tables are read", [this](const std::function<void()>& deletePage) {
             HeldReads held;
             QMetaObject::invokeMethod(qApp, [&] {
                 deletePage();
                 held.release();
             }, Qt::QueuedConnection);
             show(2);
         }},
        {"while the page left before finishes its build", [this](const std::function<void()>& deletePage) {
             setReportsOutdated(false);
             QPointer<STKTCReportWidget> before = show(1)->reportWidget();
             ASSERT_TRUE(before && before->isBuilding());
             bool deleted = false;
             QTimer probe;
             probe.setInterval(0);
             QObject::connect(&probe, &QTimer::timeout, [&] {
                 if (deleted || !before || !before->isInStep() || !page(2) || !page(2)->reportWidget())
                     return;
                 deleted = true;
                 deletePage();
             });
             probe.start();
             show(2);
             EXPECT_TRUE(deleted);
         }},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        const QPointer<STKTCReportFrame> deleted = page(2);
        ASSERT_TRUE(deleted);
        QPointer<STKTCReportWidget> widget;
        m.visitDeleting([&] {
            widget = page(2)->reportWidget();
            mainForm->pages.removeAll(page(2));
            delete deleted.data();
        });
        EXPECT_TRUE(deleted.isNull());
        EXPECT_TRUE(testwait::waitUntil([&] { return widget.isNull(); }));
        EXPECT_TRUE(testwait::waitUntil([] { return LVTReportRemains::pendingCount() == 0; }));
        // The others still show their reports whole.
        for (int other : {1, 3}) {
            STKTCReportFrame* p = show(other);
            ASSERT_TRUE(p && p->reportWidget());
            ASSERT_TRUE(testwait::waitUntil([&] { return !p->reportWidget()->isBuilding(); }));
            EXPECT_EQ(p->reportWidget()->shownPageCount(), p->reportWidget()->pageContainer()->pageCount());
            EXPECT_GT(p->reportWidget()->pageContainer()->pageCount(), 30);
        }
        // A page made anew in its place shows its report again.
        mainForm->initPages();
        ASSERT_TRUE(page(2));
        ASSERT_TRUE(show(2)->reportWidget());
        ASSERT_TRUE(testwait::waitUntil([&] { return !page(2)->reportWidget()->isBuilding(); }));
        EXPECT_GT(page(2)->reportWidget()->pageContainer()->pageCount(), 30);
        show(3);
    }
}

// A page left while its report is still translating is finished by the next
// page visited, under its progress box, which lets the first page's own step
// timer in: that step waits for the one under way instead of running inside it.
// A page closed, or its widget deleted, from inside that step (a box the step
// let in) goes without freeing what the step works with.
TEST_F(ReportPageTest, APageFinishedByTheNextOneIsNeverSteppedInsideItsOwnStep)
{
    const ShortestReportSteps pace;
    writeReportDatabase(2000);
    setReportsOutdated(false);
    STKTCReportWidget whole;
    page(1)->setupPaths();
    whole.load(page(1)->templatePath(), page(1)->databasePath());
    const int pages = whole.pageContainer()->pageCount();
    ASSERT_GT(pages, 30);

    // Page 1 begun, then page next shown while page 1 still translates; during
    // the step that finishes page 1, inside runs once from the events let in.
    // Whether it ran.
    const auto leaveWhileTranslating = [&](int next, const std::function<void(STKTCReportWidget*)>& inside) {
        setReportsOutdated(false);
        QPointer<STKTCReportWidget> first = show(1)->reportWidget();
        EXPECT_TRUE(first && first->isBuilding() && first->shownPageCount() == 0);
        bool ran = false;
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (ran || !first || !first->isInStep())
                return;
            ran = true;
            inside(first.data());
        });
        probe.start();
        show(next);
        return ran;
    };
    for (int next : {2, 3, 2}) {
        SCOPED_TRACE(next);
        ASSERT_TRUE(leaveWhileTranslating(next, [](STKTCReportWidget*) {}));
        ASSERT_TRUE(page(next)->reportWidget());
        EXPECT_FALSE(page(1)->reportWidget()->isBuilding());
        ASSERT_TRUE(testwait::waitUntil([&] { return !page(next)->reportWidget()->isBuilding(); }));
        QPointer<STKTCReportWidget> first = page(1)->reportWidget();
        show(1);
        ASSERT_EQ(page(1)->reportWidget(), first.data());
        EXPECT_EQ(first->pageContainer()->pageCount(), pages);
        EXPECT_EQ(first->shownPageCount(), pages);
        show(next);
    }

    const std::function<void(STKTCReportWidget*)> closers[] = {
        [this](STKTCReportWidget* w) {
            const QPointer<STKTCReportWidget> widget(w);
            setReportsOutdated(true);
            page(1)->activate();
            EXPECT_EQ(page(1)->reportWidget(), nullptr);
            // Gone from the page, kept for the step under way.
            EXPECT_TRUE(widget && widget->isHidden());
        },
        [](STKTCReportWidget* w) { delete w; },
    };
    for (const auto& close : closers) {
        QPointer<STKTCReportWidget> closed;
        ASSERT_TRUE(leaveWhileTranslating(2, [&](STKTCReportWidget* w) {
            closed = w;
            close(w);
        }));
        EXPECT_TRUE(testwait::waitUntil([&] { return closed.isNull(); }));
        EXPECT_TRUE(testwait::waitUntil([] { return LVTReportRemains::pendingCount() == 0; }));
        ASSERT_TRUE(page(2)->reportWidget());
        EXPECT_TRUE(testwait::waitUntil([&] { return !page(2)->reportWidget()->isBuilding(); }));
        EXPECT_GT(page(2)->reportWidget()->pageContainer()->pageCount(), 0);
    }
}

TEST_F(ReportPageTest, ADamagedTemplateIsShownAndThePageStaysEmpty)
{
    QFile f(programFile("report/ReportElement.lvt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("<Report");
    f.close();
    STKTCReportFrame* p = show(1);
    ASSERT_EQ(ui.warnings.size(), 1);
    EXPECT_FALSE(ui.warnings.first().isEmpty());
    EXPECT_EQ(p->reportWidget(), nullptr);
    EXPECT_TRUE(p->findChildren<QWidget*>().isEmpty());
    // The program lives on: the other pages still show, and page 1 tells again.
    STKTCReportFrame* second = show(2);
    EXPECT_NE(second->reportWidget(), nullptr);
    show(1);
    EXPECT_EQ(ui.warnings.size(), 2);
}
