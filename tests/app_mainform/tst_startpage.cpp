// The start page against the HTTP fixture: recent projects and the news panel.
#include <gtest/gtest.h>

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

#include <atomic>
#include <memory>
#include <thread>

#include "MainFormFixture.h"
#include "STKTCDefaultPage.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "STKTDBConsts.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TestWait.h"

// Last: its lock flags share names with the platform layer's.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class StartPageTest : public MainFormTest
{
protected:
    // Writes the recent list, most recent first, and refills the page.
    void setRecent(const QStringList& paths)
    {
        const TBLTable table = mainForm().getProject()->getUserInfoModel().findTable(
            QStringLiteral("projectOpenInfo"), dbName);
        table.clear();
        int i = 0;
        for (const QString& p : paths) {
            const TBLRecord r = table.newRecord();
            r.setAsString(QStringLiteral("path"), p);
            r.setAsString(QStringLiteral("date"), QStringLiteral("2026-12-0%1").arg(++i));
            table.append(r);
        }
        mainForm().startPage()->loadRecentProjectsInfo();
        ASSERT_TRUE(testwait::waitFor("the recent files looked at",
                                      [this] { return mainForm().startPage()->recentProjectsKnown(); }));
    }
    QString file(const QString& name)
    {
        const QString path = home.path() + u'/' + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        return path;
    }
    QTableWidget* table() { return mainForm().startPage()->recentTable(); }
    QString cell(int row, int column) { return table()->item(row, column)->text(); }
};

TEST_F(StartPageTest, RecentRowsEmptyFiveOfSevenAndGoneFiles)
{
    setRecent({});
    ASSERT_EQ(table()->rowCount(), 5);
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 2; ++column) {
            EXPECT_EQ(table()->item(row, column)->flags(), Qt::NoItemFlags);
            EXPECT_TRUE(cell(row, column).isEmpty());
        }

    QStringList seven;
    for (int i = 0; i < 7; ++i)
        seven << file(QStringLiteral("p%1.stkt").arg(i));
    setRecent(seven);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(cell(row, 0), seven[row]);
        EXPECT_EQ(cell(row, 1), QStringLiteral("2026-12-0%1").arg(row + 1));
    }
    int height = 2;
    for (int row = 0; row < 5; ++row)
        height += table()->rowHeight(row);
    EXPECT_EQ(table()->height(), height);

    // A long path keeps to one line: rows stay a line apart.
    setRecent({file(QString(150, u'p') + QStringLiteral(".stkt")), seven[1]});
    for (int row = 0; row < 5; ++row)
        EXPECT_LE(table()->rowHeight(row), 2 * table()->fontMetrics().height()) << row;

    // A file that went away leaves its row empty on the refill, never another path.
    QFile::remove(seven[0]);
    setRecent({seven[0], seven[1]});
    EXPECT_TRUE(cell(0, 0).isEmpty());
    EXPECT_EQ(table()->item(0, 0)->flags(), Qt::NoItemFlags);
    EXPECT_EQ(cell(1, 0), seven[1]);
    EXPECT_TRUE(cell(2, 0).isEmpty());
}

TEST_F(StartPageTest, DoubleClickOnTheDateOpensThatRowsProject)
{
    const QString project = makeProjectFile(QStringLiteral("recent.stkt"));
    setRecent({project});
    QTableWidget* t = table();
    mainForm().resize(1200, 800);
    mainForm().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainForm(), testwait::deadlineMs()));
    const QRect r = t->visualItemRect(t->item(0, 1));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_TRUE(mainForm().getProject()->isLoaded());
    EXPECT_EQ(mainForm().getProject()->filePath(), project);
}

// A project moved away after the list was filled: its double-click says so and
// offers to take it off the list; 保留 and Escape keep it, 移除 takes it off for good.
TEST_F(StartPageTest, DoubleClickOnAMovedProjectSaysSoAndOffersToRemoveIt)
{
    const QString moved = makeProjectFile(QStringLiteral("moved.stkt"));
    const QString other = makeProjectFile(QStringLiteral("other.stkt"));
    setRecent({moved, other});
    QTableWidget* t = table();
    mainForm().resize(1200, 800);
    mainForm().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainForm(), testwait::deadlineMs()));
    ASSERT_EQ(cell(0, 0), moved);
    ASSERT_TRUE(QFile::rename(moved, moved + ".away"));

    QStringList answers = {"保留", "Escape", "移除"};
    QStringList texts;
    QList<QStringList> buttons;
    ModalHandler handler([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return;
        texts << box->text();
        QStringList captions;
        for (QAbstractButton* b : box->buttons())
            captions << b->text();
        buttons << captions;
        const QString answer = answers.takeFirst();
        if (answer == "Escape")
            return QTest::keyClick(box, Qt::Key_Escape);
        for (QAbstractButton* b : box->buttons())
            if (b->text() == answer)
                return b->click();
    });
    const QString said = QStringLiteral("工程文件“%1”已被移动或删除，无法打开。\n是否将它从最近编辑的工程中移除？").arg(moved);
    const auto doubleClick = [&] {
        const QRect r = t->visualItemRect(t->item(0, 0));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    };
    const TBLTable recent = mainForm().getProject()->getUserInfoModel().findTable(QStringLiteral("projectOpenInfo"), dbName);
    doubleClick();
    ASSERT_TRUE(testwait::waitFor("the question of the moved project", [&] { return texts.size() == 1; }));
    EXPECT_EQ(texts.last(), said);
    EXPECT_EQ(buttons.last(), QStringList({"移除", "保留"}));
    EXPECT_EQ(recent.recordCount(), 2);

    doubleClick();
    ASSERT_TRUE(testwait::waitFor("the question escaped", [&] { return texts.size() == 2; }));
    ASSERT_TRUE(testwait::waitFor("the box gone", [&] { return !QApplication::activeModalWidget(); }));
    EXPECT_EQ(recent.recordCount(), 2);

    doubleClick();
    ASSERT_TRUE(testwait::waitFor("the third question", [&] { return texts.size() == 3; }));
    ASSERT_TRUE(testwait::waitFor("the entry taken off", [&] { return recent.recordCount() == 1; }));
    EXPECT_EQ(recent.record(0).asString(QStringLiteral("path")), other);
    EXPECT_EQ(cell(0, 0), other);
    // Written at once, as every change of the list is.
    const TBLModel stored = tbl::getEngine().createModel(0);
    TBLModelStorage(stored).loadFromFile(docs(QStringLiteral("STKT/UserInfo.tbl")), 0, 0);
    EXPECT_EQ(stored.findTable(QStringLiteral("projectOpenInfo"), dbName).recordCount(), 1);
    EXPECT_FALSE(mainForm().getProject()->isLoaded());
    EXPECT_TRUE(prompt.warnings.isEmpty());
}

TEST_F(StartPageTest, OnlineNewsLinksAndTheLocalPage)
{
    STKTCDefaultPage* page = mainForm().startPage();
    ASSERT_TRUE(http.waitForRequest("/vrsk.aspx"));
    EXPECT_FALSE(page->onlineView()->isHidden());
    EXPECT_TRUE(page->localView()->isHidden());
    EXPECT_EQ(page->onlineView()->page()->linkDelegationPolicy(), QWebPage::DelegateAllLinks);

    emit page->onlineView()->linkClicked(QUrl(QStringLiteral("http://127.0.0.1/news")));
    emit page->onlineView()->linkClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    emit page->onlineView()->linkClicked(QUrl(QStringLiteral("javascript:alert(1)")));
    ASSERT_EQ(urls.urls.size(), 1);
    EXPECT_EQ(urls.urls[0], QUrl(QStringLiteral("http://127.0.0.1/news")));
    EXPECT_FALSE(STKTCDefaultPage::openWebLink(QUrl(QStringLiteral("file:///tmp/x"))));
    EXPECT_TRUE(STKTCDefaultPage::openWebLink(QUrl(QStringLiteral("https://127.0.0.1/a"))));
}

TEST_F(StartPageTest, ServerDownShowsTheLocalPageAndALinkThereTriesAgain)
{
    http.stop();
    STKTCDefaultPage* page = mainForm().startPage();
    QSignalSpy loaded(page->onlineView(), &QWebView::loadFinished);
    ASSERT_TRUE(loaded.wait(testwait::deadlineMs()));
    EXPECT_TRUE(testwait::waitFor("the local page shown in place of the online one",
                                  [&] { return page->onlineView()->isHidden() && !page->localView()->isHidden(); }));
    EXPECT_TRUE(page->onlineView()->isHidden());
    EXPECT_FALSE(page->localView()->isHidden());
    EXPECT_TRUE(page->localView()->url().isLocalFile());
    EXPECT_TRUE(page->localView()->url().toLocalFile().endsWith(QStringLiteral("/images/web/tsxb.html")));

    emit page->localView()->linkClicked(QUrl(QStringLiteral("retry")));
    EXPECT_FALSE(page->onlineView()->isHidden());
    EXPECT_TRUE(page->localView()->isHidden());
    EXPECT_TRUE(urls.urls.isEmpty());
}

TEST_F(StartPageTest, APageDestroyedWhileItsNewsLoadsHearsNothingOfIt)
{
    // The first request of the news waits until the page is gone. The server's
    // thread may still call the handler after this case returns, so what it
    // touches is shared, not on this stack.
    auto answer = std::make_shared<QSemaphore>();
    auto held = std::make_shared<std::atomic<bool>>(false);
    http.setHandler([answer, held](const HttpFixture::Request& request, HttpFixture::Reply*) {
        if (request.target.startsWith("/vrsk.aspx") && !held->exchange(true))
            answer->tryAcquire(1, 10000);
        return false;
    });
    STKTCDefaultPage* page = mainForm().startPage();
    QSignalSpy finished(page->onlineView(), &QWebView::loadFinished);
    QPointer<QWebView> local = page->localView();
    ASSERT_TRUE(http.waitForRequest("/vrsk.aspx"));
    ASSERT_TRUE(finished.isEmpty()) << "the news is still on its way";
    m_mainForm.reset();
    answer->release();
    EXPECT_TRUE(local.isNull());
    ASSERT_EQ(finished.count(), 1) << "the view going reports the load as failed";
    EXPECT_FALSE(finished[0][0].toBool());
}

// A FIFO in the recent list: reading it would wait for a writer that never comes.
// The window shows at once, the FIFO's row stays empty, the project beside it is
// listed, and nothing ever opened the FIFO. A watcher lets a stuck reader go (and
// says so), so a start that opens it fails here instead of hanging.
TEST_F(StartPageTest, AFifoInTheRecentListNeitherHoldsTheWindowNorShows)
{
    const QString fifo = home.path() + QStringLiteral("/pipe.stkt");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString project = makeProjectFile(QStringLiteral("beside.stkt"));
    auto opened = std::make_shared<std::atomic<bool>>(false);
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread watcher([fifo = QFile::encodeName(fifo), opened, done] {
        while (!*done) {
            // Opening to write without waiting succeeds only while someone reads.
            const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                *opened = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    setRecent({fifo, project});
    // Written at the end of the session, read at the start of the next.
    resetMainForm();
    mainForm().resize(1200, 800);
    mainForm().show();
    const bool exposed = QTest::qWaitForWindowExposed(&mainForm(), testwait::deadlineMs());
    const bool known = testwait::waitFor("the recent files looked at", [this] { return mainForm().startPage()->recentProjectsKnown(); });
    *done = true;
    watcher.join();
    EXPECT_TRUE(exposed);
    EXPECT_TRUE(known);
    EXPECT_FALSE(*opened) << "the start opened the FIFO";
    EXPECT_TRUE(cell(0, 0).isEmpty());
    EXPECT_EQ(table()->item(0, 0)->flags(), Qt::NoItemFlags);
    EXPECT_EQ(cell(1, 0), project);
    EXPECT_EQ(cell(1, 1), QStringLiteral("2026-12-02"));
}
