/*
 * Tests how state listeners, page factories and pages behave. The first two tests need no project:
 * one drives a listener set through changes and nested broadcasts, the other registers a factory
 * under a number already taken. The last makes a new project through the fixture and reads the
 * pages, tool bar state and notices left in mainForm.
 */
#include "ProjectFixture.h"

#include <algorithm>

#include <QAction>

#include "STKTCFrameIntf.h"
#include "STKTCPageFactoryRegistry.h"
#include "STKTCProject.h"
#include "STKTCReportPages.h"
#include "STKTCStateListener.h"
#include "STKTCStateListenerSet.h"

namespace {

// Records what it hears and acts on it as a scenario says.
class Listener : public STKTCStateListener
{
public:
    std::function<void(int)> onCode;
    QList<int> heard;
    void onStateChanged(int code, QVariant, QVariant) override
    {
        heard << code;
        if (onCode)
            onCode(code);
    }
};

// Adds one to the caller's counter when destroyed, so a test can see that its owner deleted it;
// the counter must outlive the factory.
class CountingFactory : public STKTCPageFactoryIntf
{
public:
    explicit CountingFactory(int* destroyed) : m_destroyed(destroyed) {}
    ~CountingFactory() override { ++*m_destroyed; }
    STKTCFrameIntf* createFrame(STKTCMainFormIntf*) override { return nullptr; }

private:
    int* m_destroyed;
};

}

TEST(PageContracts, ListenersHearEachBroadcastOnceEvenWhenTheSetChanges)
{
    STKTCStateListenerSet set;
    Listener a, b, c;
    set.add(&a);
    set.add(&a);
    set.add(&b);
    EXPECT_EQ(set.count(), 2);
    // a removes b during the delivery: b hears nothing; c joins and hears the next one.
    a.onCode = [&](int code) {
        // Code 7 only, so the later broadcast of 5 does not change the set again.
        if (code == 7) {
            set.remove(&b);
            set.add(&c);
        }
    };
    set.notify(7, 0, 0);
    EXPECT_EQ(a.heard, QList<int>({7}));
    // Delivery order is left open: b holds {7} if it was reached before a removed it, else
    // nothing.
    EXPECT_TRUE(b.heard.isEmpty() || b.heard == QList<int>({7}));
    const bool bHeardFirst = !b.heard.isEmpty();
    EXPECT_TRUE(c.heard.isEmpty());
    set.notify(5, 1, 0);
    EXPECT_EQ(c.heard, QList<int>({5}));
    EXPECT_EQ(b.heard.size(), bHeardFirst ? 1 : 0);
    set.remove(&b);  // unknown now: ignored

    // A nested broadcast is delivered completely before the outer one goes on.
    QList<int> order;
    Listener d;
    d.onCode = [&](int code) {
        order << code;
        if (code == 2)
            set.notify(0, 3, 3);
    };
    // Adding 100 tells a's entries from d's: a hearing 2 logs 102, and hearing the nested 0 logs
    // 100. This also replaces the handler that changed the set.
    a.onCode = [&](int code) { order << 100 + code; };
    set.remove(&c);
    set.add(&d);
    set.notify(2, true, "第1层");
    EXPECT_EQ(order.count(2), 1);
    EXPECT_EQ(order.count(0), 1);
    EXPECT_EQ(order.count(100), 1);
    EXPECT_EQ(order.count(102), 1);
    EXPECT_LT(order.indexOf(2), order.indexOf(0));
}

TEST(PageContracts, TheRegistryKeepsTheFirstFactoryOfANumber)
{
    const auto& factories = STKTCPageFactoryRegistry::instance().factories();
    QList<int> numbers;
    for (const auto& f : factories)
        numbers << f.first;
    EXPECT_EQ(numbers, QList<int>({0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    int destroyed = 0;
    STKTCPageFactoryIntf* first = STKTCPageFactoryRegistry::instance().factory(0);
    // The registry owns what it is given: 0 is taken, so the newcomer is deleted at once,
    // destroyed goes from 0 to 1, and the shared registry keeps its first factory.
    STKTCPageFactoryRegistry::instance().registerFactory(0, new CountingFactory(&destroyed));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(STKTCPageFactoryRegistry::instance().factory(0), first);
}

TEST_F(ProjectTest, PagesAreBuiltWithTheirNamesTitlesAndToolBars)
{
    project().newProj();
    ASSERT_EQ(mainForm->pages.size(), 1 + stktcReportPageCount);
    QStringList names, titles;
    for (STKTCFrameIntf* page : mainForm->pages) {
        names << page->getFrameName();
        titles << page->getFrameTitle();
        EXPECT_EQ(page->isReportFrame(), page != mainForm->pages.first());
    }
    QStringList wantedNames = {"stkTableFrame"}, wantedTitles = {"明细表"};
    for (const STKTCReportPage& page : stktcReportPages) {
        wantedNames << *page.frameName;
        wantedTitles << QString::fromUtf8(page.title);
    }
    EXPECT_EQ(names, wantedNames);
    // A literal check beside the list built from stktcReportPages, which would agree with a wrong
    // name in that table.
    EXPECT_EQ(names.last(), QString("stkSheetFrame10"));
    EXPECT_EQ(titles, wantedTitles);
    EXPECT_TRUE(mainForm->tableToolBarVisible);
    mainForm->getPageAction(3)->trigger();
    EXPECT_FALSE(mainForm->tableToolBarVisible);
    mainForm->getPageAction(0)->trigger();
    EXPECT_TRUE(mainForm->tableToolBarVisible);
    // Valid indexes end at pageActionCount() - 1; one past gives null.
    EXPECT_EQ(mainForm->getPageAction(mainForm->pageActionCount()), nullptr);
    // The load's last element-type broadcast: floor 1.
    auto typeNotice = std::find_if(mainForm->notices.crbegin(), mainForm->notices.crend(),
                                   [](const auto& n) { return n.code == int(StateElementTypeSelected); });
    // The search runs from the back, so it stops at the newest match; with none, the dereference
    // below would be invalid.
    ASSERT_NE(typeNotice, mainForm->notices.crend());
    EXPECT_EQ(typeNotice->value1, QVariant(1));

}
