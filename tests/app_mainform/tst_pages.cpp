// The window's side of the page framework, with pages of the tests' own.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QTest>
#include <QToolBar>

#include "MainFormFixture.h"
#include "STKCustomToolButton.h"
#include "STKTCFrameIntf.h"
#include "STKTCMainForm.h"
#include "STKTCPageFactoryRegistry.h"
#include "STKTCPageRegistrar.h"
#include "STKTCProject.h"
#include "STKTCStateListener.h"
#include "TestWait.h"

namespace {

// One list is shared by all fake pages, so calls from different pages land in it in the order they
// were made. It outlives each test, which is why SetUp clears it.
QStringList& journal()
{
    static QStringList j;
    return j;
}

// A page that does nothing but write each call into the journal as name:call. Its title is the
// name in upper case, so a test can tell whether a text came from the title or from the name.
class FakePage : public QFrame, public STKTCFrameIntf
{
public:
    FakePage(STKTCMainFormIntf* m, QString name, bool report) : STKTCFrameIntf(m), m_name(name), m_report(report) {}
    void initFrame() override { journal() << m_name + ":init"; }
    void releaseFrame() override { journal() << m_name + ":release"; }
    QString getFrameName() override { return m_name; }
    QString getFrameTitle() override { return m_name.toUpper(); }
    void activate() override { journal() << m_name + ":activate"; }
    void deactivate() override { journal() << m_name + ":deactivate"; }
    void saveState() override { journal() << m_name + ":save"; }
    void restoreState() override { journal() << m_name + ":restore"; }
    bool isReportFrame() override { return m_report; }

private:
    QString m_name;
    bool m_report;
};

class FakeFactory : public STKTCPageFactoryIntf
{
public:
    FakeFactory(QString name, bool report) : m_name(name), m_report(report) {}
    // Each call returns a fresh page, so pages built after closePages() run initFrame() again.
    STKTCFrameIntf* createFrame(STKTCMainFormIntf* m) override { return new FakePage(m, m_name, m_report); }

private:
    QString m_name;
    bool m_report;
};

// Records each code it receives, then runs an optional callback that can call back into the window
// in the middle of a broadcast.
struct Listener : STKTCStateListener {
    std::function<void(int)> onState;
    QList<int> codes;
    void onStateChanged(int code, QVariant, QVariant) override
    {
        // The code is stored before the callback runs, so an outer code stands ahead of any code
        // the callback sends: 2 and then a nested 0 give {2, 0}.
        codes << code;
        if (onState)
            onState(code);
    }
};

}

// Replaces the registered factories with four fakes, one table page and three report pages, two of
// which share a name. Three pages result.
class PagesTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        journal().clear();
        STKTCPageFactoryRegistry& r = STKTCPageFactoryRegistry::instance();
        r.clear();
        r.registerFactory(0, new FakeFactory("stkTableFrame", false));
        r.registerFactory(11, new FakeFactory("sheet1", true));
        r.registerFactory(12, new FakeFactory("sheet2", true));
        r.registerFactory(13, new FakeFactory("sheet1", true));  // a second page of that name is dropped
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        STKTCPageFactoryRegistry::instance().clear();
        // The program's pages again, from a registrar that stays until the next
        // case (its destructor clears the registry, as the line above does).
        static STKTCPageRegistrar* again = nullptr;
        // The old registrar has to go first: its destructor clears the registry and would wipe
        // what a newer one had registered.
        delete again;
        again = new STKTCPageRegistrar;
    }
};

TEST_F(PagesTest, ActionsSeparatorsAndTheSwitchSequence)
{
    STKTCMainForm& w = mainForm();
    w.initPages();
    QToolBar* bar = w.toolBar(4);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->objectName(), QStringLiteral("pageToolBar"));
    QStringList items;
    // The separator rule counts factories, not pages. The dropped second sheet1 is the last of
    // four, so SHEET2 still gets a separator after it. The spacer and the label have no text and
    // appear as empty strings.
    for (QAction* a : bar->actions())
        items << (a->isSeparator() ? QStringLiteral("|") : a->text());
    // Three pages, a separator after every factory but the last, then spacer and label.
    EXPECT_EQ(items, (QStringList{"STKTABLEFRAME", "|", "SHEET1", "|", "SHEET2", "|", "", ""}));
    ASSERT_EQ(w.pageActionCount(), 3);
    EXPECT_TRUE(w.getPageAction(0)->isChecked());
    EXPECT_FALSE(w.getPageAction(1)->isChecked());
    // An index past either end gives null, so callers have to check before using the action.
    EXPECT_EQ(w.getPageAction(3), nullptr);
    EXPECT_EQ(w.getPageAction(-1), nullptr);
    // The action carries the frame name as its data, while its text is the title, SHEET1.
    EXPECT_EQ(w.getPageAction(1)->data().toString(), QStringLiteral("sheet1"));
    EXPECT_FALSE(w.toolBar(1)->isHidden());
    EXPECT_FALSE(w.closeProjectToolBar()->isHidden());
    EXPECT_TRUE(w.toolBar(2)->isHidden());
    for (QAction* a : w.projectActions())
        EXPECT_TRUE(a->isEnabled());
    // All pages are initialised before the first is shown, and only that first one is restored and
    // activated.
    EXPECT_EQ(journal(), (QStringList{"stkTableFrame:init", "sheet1:init", "sheet2:init", "stkTableFrame:restore",
                                      "stkTableFrame:activate"}));

    QAction tableAction("t", nullptr), reportAction("r", nullptr);
    w.addToolBarAction(&tableAction, 1);
    w.addToolBarAction(&reportAction, 2);
    journal().clear();
    w.getPageAction(1)->trigger();
    // The page being left saves its state before it is deactivated, and the new one gets its state
    // back before it is activated.
    EXPECT_EQ(journal(), (QStringList{"stkTableFrame:save", "stkTableFrame:deactivate", "sheet1:restore", "sheet1:activate"}));
    EXPECT_FALSE(w.getPageAction(0)->isChecked());
    EXPECT_TRUE(w.getPageAction(1)->isChecked());
    EXPECT_FALSE(w.toolBar(2)->isHidden());
    // An action follows the kind of the current page: those added with 1 work on the table page,
    // those added with 2 on report pages.
    EXPECT_FALSE(tableAction.isEnabled());
    EXPECT_TRUE(reportAction.isEnabled());

    journal().clear();
    w.getPageAction(1)->trigger();  // the current page: nothing
    // An unknown name must leave the current page alone, without even saving or deactivating it.
    w.showPage(QStringLiteral("nowhere"));
    EXPECT_TRUE(journal().isEmpty());

    w.getPageAction(0)->trigger();
    EXPECT_TRUE(w.toolBar(2)->isHidden());
    EXPECT_TRUE(tableAction.isEnabled());
    EXPECT_FALSE(reportAction.isEnabled());

    journal().clear();
    w.closePages();
    // Closing saves the current page but does not deactivate it, then releases all three. value(0)
    // gives an empty string if nothing was logged, so the check fails without a crash.
    EXPECT_EQ(journal().value(0), QStringLiteral("stkTableFrame:save"));
    EXPECT_EQ(journal().filter(":release").size(), 3);
    EXPECT_FALSE(journal().contains("stkTableFrame:deactivate"));
    // The page bar is gone after closing, while bars 1 and 2 stay, hidden or emptied, for the next
    // initPages().
    EXPECT_EQ(w.toolBar(4), nullptr);
    EXPECT_EQ(w.pageActionCount(), 0);
    EXPECT_TRUE(w.toolBar(1)->isHidden());
    EXPECT_TRUE(w.toolBar(1)->actions().isEmpty());
    EXPECT_TRUE(w.toolBar(2)->actions().isEmpty());
    EXPECT_TRUE(w.closeProjectToolBar()->isHidden());
    EXPECT_EQ(w.documentArea()->activeSubWindow()->widget(), (QWidget*)w.startPage());
    EXPECT_EQ(w.currentPage(), nullptr);

    // A rebuild makes new pages.
    journal().clear();
    w.initPages();
    EXPECT_EQ(journal().filter(":init").size(), 3);
    EXPECT_EQ(w.pageActionCount(), 3);
}

TEST_F(PagesTest, LoginInfoKindsAndStatusTexts)
{
    STKTCMainForm& w = mainForm();
    w.setLoginInfo(QStringLiteral("a.stkt"), QStringLiteral("/p/a.stkt"), 0);
    EXPECT_EQ(w.getLoginName(), QStringLiteral("a.stkt"));
    EXPECT_EQ(w.projectNameLabel()->toolTip(), QStringLiteral("/p/a.stkt"));
    EXPECT_EQ(w.getProject()->baseName(), QStringLiteral("a"));
    w.setLoginInfo(QStringLiteral("typed"), QStringLiteral("typed"), 2);  // saved project: ignored
    // Kind 2 is a typed name. After kind 0 it changes nothing; after kind 1 the first one is
    // taken, and later ones are ignored, so 楼A survives 楼B.
    EXPECT_EQ(w.getLoginName(), QStringLiteral("a.stkt"));
    w.setLoginInfo(QStringLiteral("工程1"), QStringLiteral("工程1"), 1);
    w.setLoginInfo(QStringLiteral("楼A"), QStringLiteral("楼A"), 2);  // new project: once
    EXPECT_EQ(w.projectNameLabel()->text(), QStringLiteral("楼A"));
    w.setLoginInfo(QStringLiteral("楼B"), QStringLiteral("楼B"), 2);
    EXPECT_EQ(w.projectNameLabel()->text(), QStringLiteral("楼A"));

    w.setStatusText(QString(), QStringLiteral("m"));
    EXPECT_EQ(w.tipLabel()->text(), QStringLiteral("提示信息:"));
    // No page has been built in this test, so the message has to reach the window's own label.
    w.showStatusMessage(QStringLiteral("no page"));
    EXPECT_EQ(w.messageLabel()->text(), QStringLiteral("no page"));
}

TEST_F(PagesTest, BroadcastsNestAndSkipAListenerDestroyedOnTheWay)
{
    STKTCMainForm& w = mainForm();
    Listener a, c;
    // On the heap, because the callback of a deletes it during a broadcast, before its turn comes.
    auto* b = new Listener;
    w.addStateListener(&a);
    // Adding a listener twice must not make it hear twice: a.codes below holds each code once.
    w.addStateListener(&a);
    w.addStateListener(b);
    w.addStateListener(&c);
    a.onState = [&](int code) {
        if (code == 2)
            w.notifyStateListeners(0, 1, 1);  // nested, complete before the outer goes on
        // The null check keeps a second code 9 from deleting b again.
        if (code == 9 && b) {
            w.removeStateListener(b);
            delete b;
            b = nullptr;
        }
    };
    w.notifyStateListeners(2, 0, 0);
    EXPECT_EQ(a.codes, (QList<int>{2, 0}));
    EXPECT_EQ(c.codes.count(0), 1);
    EXPECT_EQ(c.codes.count(2), 1);
    w.notifyStateListeners(9, 0, 0);
    // c comes after the deleted b in the list, so this shows that the broadcast carries on past
    // the gap.
    EXPECT_EQ(c.codes.count(9), 1);
    w.removeStateListener(&c);
    // Removing a listener that is no longer registered does nothing.
    w.removeStateListener(&c);
    w.notifyStateListeners(7, 0, 0);
    EXPECT_FALSE(c.codes.contains(7));
    EXPECT_TRUE(a.codes.contains(7));
    // a is a local, so it is taken off the window before it goes out of scope.
    w.removeStateListener(&a);
}

using ProgramPagesTest = MainFormTest;

// Runs on the plain fixture, so the pages come from the program's own factories and not from the
// fakes.
TEST_F(ProgramPagesTest, AnOpenedProjectShowsElevenPages)
{
    const QString file = makeProjectFile(QStringLiteral("fixture.stkt"));
    STKTCMainForm& w = mainForm();
    w.openProjectFile(file);
    ASSERT_TRUE(w.getProject()->isLoaded());
    // An assertion, since getPageAction(10) below would be null with fewer pages.
    ASSERT_EQ(w.pageActionCount(), 11);
    EXPECT_EQ(w.getPageAction(0)->text(), QStringLiteral("明细表"));
    EXPECT_EQ(w.getPageAction(10)->text(), QStringLiteral("构件汇总表"));
    EXPECT_TRUE(w.getPageAction(0)->isChecked());
    EXPECT_EQ(w.getLoginName(), QStringLiteral("fixture.stkt"));
    EXPECT_EQ(w.projectNameLabel()->text(), QStringLiteral("fixture.stkt"));
}

TEST_F(ProgramPagesTest, TheTablePageShowsItsFloorBoxButtonsAndPanes)
{
    applyProgramStyleSheet();
    const QString file = makeProjectFile(QStringLiteral("fixture.stkt"));
    STKTCMainForm& w = mainForm();
    w.resize(1280, 800);
    w.show();
    w.openProjectFile(file);
    ASSERT_TRUE(w.getProject()->isLoaded());
    auto* combo = w.findChild<QComboBox*>(QStringLiteral("STKTCTableFrameFloorComboBox"));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->itemText(combo->count() - 1), QStringLiteral("添加楼层"));
    // The ten, the close button and the report pages' back, print and export.
    EXPECT_EQ(w.findChildren<STKCustomToolButton*>().size(), 14);
    // Lets the event loop run for a while so that pending layout and painting are done before the
    // picture is taken.
    QTest::qWait(100);
    EXPECT_TRUE(saveScreenshot(&w, "tablepage"));
}

// A focus change inside a page (an editor closing hands the keyboard back to its
// table) repaints what the focus left and entered, not the frame strips along the
// edges of the page's frameless sub-window through every widget beneath them.
TEST_F(ProgramPagesTest, AFocusChangeInsideThePageRepaintsNoFrameOfItsSubWindow)
{
    // Gathers the union of the regions painted on the widget it watches. Returning false lets the
    // events through, so painting goes on as usual.
    struct PaintLog : QObject
    {
        QRegion region;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                region |= static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    };
    applyProgramStyleSheet();
    const QString file = makeProjectFile(QStringLiteral("fixture.stkt"));
    STKTCMainForm& w = mainForm();
    w.resize(1280, 800);
    w.show();
    w.openProjectFile(file);
    ASSERT_TRUE(w.getProject()->isLoaded());
    // Qt gives a widget the keyboard focus only in the active window; without this, focusWidget()
    // below would not follow setFocus().
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, testwait::deadlineMs()));
    QMdiSubWindow* page = w.documentArea()->activeSubWindow();
    ASSERT_NE(page, nullptr);
    // The table and the element trees, none of which reaches the page's edges.
    QList<QWidget*> focusable;
    for (QWidget* child : page->findChildren<QWidget*>())
        if (child->isVisible() && child->isEnabled() && child->focusPolicy() == Qt::StrongFocus)
            focusable << child;
    ASSERT_GE(focusable.size(), 2);
    // Leaves out a strip one pixel wide at the left, right and bottom, none at the top. For a page
    // of 100 by 50, this keeps x from 1 to 98 and y from 0 to 48.
    const QRect inside = page->rect().adjusted(1, 0, -1, -1);
    // A widget reaching into the strip would repaint it rightly on its own focus change, and the
    // final check would then prove nothing.
    for (QWidget* f : qAsConst(focusable))
        ASSERT_TRUE(inside.contains(QRect(f->mapTo(page, QPoint()), f->size()))) << f->metaObject()->className();
    // The starting focus is set and its repaints are handled before the log is installed, so they
    // are not counted.
    focusable.first()->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    PaintLog log;
    page->installEventFilter(&log);
    // The focus starts on the first widget, so going to the last and back makes two real changes.
    for (QWidget* next : {focusable.last(), focusable.first()}) {
        next->setFocus(Qt::OtherFocusReason);
        // Repaints are queued, so they have to be delivered here to reach the log.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    page->removeEventFilter(&log);
    // Whatever is left after taking away the inside lies in the strip.
    EXPECT_TRUE((log.region - QRegion(inside)).isEmpty()) << "the frame was repainted";
}
