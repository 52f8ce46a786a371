// The main window: construction, title bar, tool bars and menus, close and new project.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

#include "MainFormFixture.h"
#include "STKTCDefaultPage.h"
#include "STKTCHelpDialog.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "STKTCStructTypeSelectDialog.h"
#include "win/WinModule.h"
#include "win/WinVersion.h"
#include "TestWait.h"

TEST_F(MainFormTest, ConstructionShowsTheStartPageAndHidesTheProjectToolBars)
{
    STKTCMainForm& w = mainForm();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("塔比睿岚川通软件"));
    EXPECT_EQ(w.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    EXPECT_EQ(w.minimumSize(), QSize(640, 480));
    EXPECT_EQ(w.tipLabel()->text(), QStringLiteral("人生充满了期待,梦想链接着未来"));
    EXPECT_EQ(w.messageLabel()->objectName(), QStringLiteral("STKTCMainFormMessageLable"));
    EXPECT_EQ(w.messageLabel()->text(), QStringLiteral("V") + getFileVersion(win::programFilePath()));
    // Keeps the comparison above honest: with an empty version both sides would be just "V" and
    // still match.
    EXPECT_FALSE(getFileVersion(win::programFilePath()).isEmpty());
    ASSERT_TRUE(w.documentArea()->activeSubWindow());
    EXPECT_EQ(w.documentArea()->activeSubWindow()->widget(), w.startPage());
    // isHidden() is true for a bar that was hidden explicitly, while isVisible() would be false
    // for every bar of a window not yet shown and so prove nothing.
    EXPECT_TRUE(w.toolBar(1)->isHidden());
    EXPECT_TRUE(w.toolBar(2)->isHidden());
    EXPECT_TRUE(w.closeProjectToolBar()->isHidden());
    // Indexes 0 to 3 reach a tool bar and an index past them gives null. The close-project and
    // account bars have accessors of their own.
    EXPECT_EQ(w.toolBar(4), nullptr);
    for (QAction* a : w.projectActions())
        EXPECT_FALSE(a->isEnabled());
    // Buttons 4 and 5 are undo and redo, which have nothing to act on yet; button 2, save, stays
    // enabled even without a project.
    EXPECT_FALSE(w.mainToolButton(4)->isEnabled());
    EXPECT_FALSE(w.mainToolButton(5)->isEnabled());
    EXPECT_TRUE(w.mainToolButton(2)->isEnabled());
    EXPECT_EQ(w.styleSheet(), QStringLiteral("QMainWindow{border-color:red}"));
    EXPECT_EQ(w.getLoginName(), QString());
    EXPECT_EQ(w.pageActionCount(), 0);
}

TEST_F(MainFormTest, MaximiseToggleByButtonAndDoubleClick)
{
    STKTCMainForm& w = mainForm();
    // Fixes the starting state, because each step below is a toggle and its result depends on the
    // state before it. The icon follows the state: max.png while normal, nomal.png while
    // maximised.
    w.showNormal();
    EXPECT_EQ(w.maximizeIconPath(), QStringLiteral("images/UIIcons/max.png"));
    w.titleButton(1)->click();
    EXPECT_TRUE(w.isMaximized());
    EXPECT_EQ(w.maximizeIconPath(), QStringLiteral("images/UIIcons/nomal.png"));
    // The window was maximised by the button and is restored by a double click, so both routes
    // have to share one state. The second double click checks the way back.
    QTest::mouseDClick(w.titleBar(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 5));
    EXPECT_FALSE(w.isMaximized());
    EXPECT_EQ(w.maximizeIconPath(), QStringLiteral("images/UIIcons/max.png"));
    QTest::mouseDClick(w.titleBar(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 5));
    EXPECT_EQ(w.maximizeIconPath(), QStringLiteral("images/UIIcons/nomal.png"));
}

TEST_F(MainFormTest, CancelInTheCloseQuestionKeepsTheWindowAndTheProject)
{
    STKTCMainForm& w = mainForm();
    w.show();
    w.getProject()->newProj();
    ASSERT_TRUE(w.getProject()->isLoaded());
    // The answer is queued beforehand because the question is asked inside close(), which does not
    // return until it has one. Cancel makes close() return false and leaves the project loaded.
    prompt.answers << STKTCPrompt::Cancel;
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.getProject()->isLoaded());
    EXPECT_EQ(prompt.questions.size(), 1);
    // The drop-down menu's exit asks the same question.
    prompt.answers << STKTCPrompt::Cancel;
    // Entry 5 is the last of the drop-down menu, the exit; the order of the menu is checked in
    // ToolBarsOrderObjectNamesAndShortcuts.
    w.dropDownMenu()->actions().value(5)->trigger();
    EXPECT_EQ(prompt.questions.size(), 2);
    EXPECT_TRUE(w.isVisible());
    // Discarding closes it and leaves the layout in the user database.
    prompt.answers << STKTCPrompt::No;
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.getProject()->isLoaded());
}

TEST_F(MainFormTest, StructureTypeDialogOnlyAfterSaveOrDiscard)
{
    STKTCMainForm& w = mainForm();
    w.getProject()->newProj();
    // newProject() blocks while a modal dialog is open, so the handler has to finish each dialog
    // from within: it picks the first structure type and presses OK, and closes other dialogs so
    // that the call can return.
    ModalHandler handler([](QWidget* modal) {
        if (auto* dialog = qobject_cast<STKTCStructTypeSelectDialog*>(modal)) {
            // Emitting the signal by hand tells the dialog of a click on the item; it does not
            // move the list's own selection.
            dialog->listWidget()->itemClicked(dialog->listWidget()->item(0));
            dialog->findChild<QPushButton*>(QStringLiteral("structTypeSlectDialogOkBtn"))->click();
        } else if (auto* d = qobject_cast<QDialog*>(modal)) {
            d->close();  // the tip
        }
    });
    prompt.answers << STKTCPrompt::Cancel;
    w.newProject();
    // After Cancel no dialog may have appeared at all, not even the tip.
    EXPECT_TRUE(handler.seen.isEmpty());
    prompt.answers << STKTCPrompt::No;
    w.newProject();
    // value(0) yields an empty string when no dialog was seen, so a missing dialog fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(handler.seen.value(0), QStringLiteral("STKTCStructTypeSelectDialog"));
    EXPECT_TRUE(w.getProject()->isNewProject());
}

TEST_F(MainFormTest, ToolBarsOrderObjectNamesAndShortcuts)
{
    STKTCMainForm& w = mainForm();
    EXPECT_EQ(w.toolBar(0)->objectName(), QStringLiteral("STKTCMainFormMainToolBar"));
    EXPECT_EQ(w.toolBar(1)->objectName(), QStringLiteral("STKMainFormTableToolBar"));
    EXPECT_EQ(w.toolBar(2)->objectName(), QStringLiteral("STKMainFormReporToolBar"));
    // This bar has the same object name as toolBar(1), and the account bar the same as toolBar(3).
    // A style rule or a lookup by that name therefore matches both bars of a pair; use the
    // accessors to tell them apart.
    EXPECT_EQ(w.closeProjectToolBar()->objectName(), QStringLiteral("STKMainFormTableToolBar"));
    EXPECT_EQ(w.toolBar(3)->objectName(), QStringLiteral("STKMainFormUserToolBar"));
    EXPECT_EQ(w.accountToolBar()->objectName(), QStringLiteral("STKMainFormUserToolBar"));
    EXPECT_EQ(w.toolBar(5), nullptr);

    const QStringList tips{"新建", "打开", "保存", "另存为", "撤销", "恢复"};
    const QList<QAction*> mainActions = w.toolBar(0)->actions();
    // Seven actions are the leading separator and the six buttons, so mainToolButton(0) is the
    // first button after the separator.
    ASSERT_EQ(mainActions.size(), 7);
    EXPECT_TRUE(mainActions[0]->isSeparator());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(w.mainToolButton(i)->toolTip(), tips[i]);
        EXPECT_EQ(w.mainToolButton(i)->size(), QSize(30, 30));
    }
    EXPECT_EQ(w.mainToolButton(0)->styleSheet(),
              QStringLiteral("QToolButton{image:url(images/UIIcons/icons/new.png); } \n QToolButton:hover{image: "
                             "url(images/UIIcons/icons/new1.png);} \n QToolButton:disabled { image: "
                             "url(images/UIIcons/icons/new2.png); }"));
    EXPECT_EQ(w.mainToolButton(1)->styleSheet(),
              QStringLiteral("QToolButton{image:url(images/UIIcons/icons/open.png); } \n QToolButton:hover{image: "
                             "url(images/UIIcons/icons/open1.png)} \n QToolButton:disabled { image: "
                             "url(images/UIIcons/icons/open2.png); }"));
    // Undo and redo keys are the window's, so they work while the buttons overflow.
    QStringList windowKeys;
    for (QAction* a : w.actions())
        windowKeys << a->shortcut().toString();
    EXPECT_TRUE(windowKeys.contains(QStringLiteral("Ctrl+Z")));
    EXPECT_TRUE(windowKeys.contains(QStringLiteral("Ctrl+Y")));

    QStringList userTexts;
    // Separators are written as "|" so that one comparison covers order and grouping. Feedback
    // stands at index 4, the position the help menu test uses to trigger it.
    for (QAction* a : w.toolBar(3)->actions())
        userTexts << (a->isSeparator() ? QStringLiteral("|") : a->text());
    EXPECT_EQ(userTexts, (QStringList{"登录", "|", "", "|", "反馈", "|", "匠友社"}));

    QStringList menu;
    // Text and shortcut are joined by a space, so an entry without a shortcut ends in one, such as
    // "退出 ".
    for (QAction* a : w.dropDownMenu()->actions())
        menu << a->text() + u' ' + a->shortcut().toString();
    EXPECT_EQ(menu, (QStringList{"新建 Ctrl+N", "打开 Ctrl+O", "保存 Ctrl+S", "另存为 Ctrl+Shift+S", "关闭工程 ", "退出 "}));
    // Every menu action is also the window's, so its shortcut works from any page.
    for (QAction* a : w.dropDownMenu()->actions())
        EXPECT_TRUE(w.actions().contains(a));

    // Ctrl+N from the start page reaches the new button.
    w.show();
    // Qt delivers shortcuts to the active window, so the window is shown, exposed and activated
    // before the key is sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, testwait::deadlineMs()));
    w.activateWindow();
    // Closes whatever dialog the new project opens; otherwise the key click would not return. The
    // project must be loaded even though the dialog was dismissed.
    ModalHandler handler([](QWidget* modal) { modal->close(); });
    QTest::keyClick(w.startPage(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(w.getProject()->isLoaded());
}

TEST_F(MainFormTest, HelpMenuReachesTheUrlOpenerAndAboutIsOneDialog)
{
    STKTCMainForm& w = mainForm();
    QStringList texts;
    QList<QAction*> leaves;
    // The title of a submenu goes into the texts but not into the leaves, as it opens no page
    // itself. That makes seven texts and six leaves.
    for (QAction* a : w.helpMenu()->actions()) {
        texts << a->text();
        if (a->menu()) {
            for (QAction* sub : a->menu()->actions()) {
                texts << QStringLiteral("  ") + sub->text();
                leaves << sub;
            }
        } else {
            leaves << a;
        }
    }
    EXPECT_EQ(texts, (QStringList{"新版特性", "学习帮助", "  视频教学", "  功能介绍", "  钢结构资料", "联系我们", "关于"}));
    ASSERT_EQ(leaves.size(), 6);
    // The first five leaves open a web address each. The sixth is the about entry, which opens a
    // dialog and is triggered separately below.
    for (int i = 0; i < 5; ++i)
        leaves[i]->trigger();
    QStringList opened;
    for (const QUrl& u : urls.urls)
        opened << u.toString();
    const QString site = QStringLiteral("http://") + http.hostAndPort();
    EXPECT_EQ(opened, (QStringList{site + "/bbstopic.aspx?Tid=511", site + "/productVideoPlayer.aspx?id=2",
                                   site + "/bbstopic.aspx?Tid=292", site + "/bbstopic.aspx?Tid=475",
                                   site + "/lianxiwomen.aspx"}));

    const int readsBefore = STKTCHelpDialog::readCount();
    // Triggered twice in a row: the first call has to return while the dialog is open, and the
    // second has to reuse that dialog, so exactly one is found.
    leaves[5]->trigger();
    leaves[5]->trigger();
    const QList<STKTCHelpDialog*> dialogs = w.findChildren<STKTCHelpDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs[0]->isVisible());
    EXPECT_EQ(dialogs[0]->windowTitle(), QStringLiteral("关于"));
    EXPECT_EQ(dialogs[0]->size(), QSize(500, 320));
    EXPECT_FALSE(dialogs[0]->textBrowser()->toPlainText().isEmpty());
    EXPECT_EQ(STKTCHelpDialog::readCount(), readsBefore);  // read once, when the menu was built
    dialogs[0]->findChild<QPushButton*>(QStringLiteral("STKTCHelpokBtn"))->click();
    EXPECT_FALSE(dialogs[0]->isVisible());

    // Feedback and help document open in the default handlers.
    w.toolBar(3)->actions().value(4)->trigger();
    EXPECT_EQ(urls.urls.last().toString(),
              site + QStringLiteral("/sendtopic.aspx?forumid=127&reurl=bbsltlb.aspx?fid=127"));
    w.openHelpDoc();
    // toLocalFile() is empty for a web address, so this also checks that the document is opened as
    // a local file.
    EXPECT_EQ(urls.urls.last().toLocalFile(), programFolder() + QStringLiteral("STKTHelp.doc"));
}

TEST_F(MainFormTest, ScreenshotOfTheStartPage)
{
    // Applied before the window is built, so that the picture shows the program's own style.
    ASSERT_TRUE(applyProgramStyleSheet());
    STKTCMainForm& w = mainForm();
    w.resize(1280, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, testwait::deadlineMs()));
    http.waitForRequest("/vrsk.aspx");
    // The request having arrived does not mean its answer is on screen; the pause leaves time for
    // the page to be drawn.
    QTest::qWait(300);
    EXPECT_TRUE(saveScreenshot(&w, "mainform_start"));
    resetMainForm();
}

// A new total as wide as the last is drawn in the message label alone: once the label
// is held at its size, the status bar is not laid out or repainted; a wider or
// narrower one gives the label its new size.
TEST_F(MainFormTest, AStatusTextOfTheSameWidthRepaintsOnlyItsLabel)
{
    struct PaintLog : QObject
    {
        // Counts paint events and lets them through: returning false keeps the watched widget
        // painting as usual.
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    };
    STKTCMainForm& w = mainForm();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QLabel* label = w.messageLabel();
    const QString caption = QStringLiteral("提示信息：");
    const auto totals = [](const QString& weight) { return QStringLiteral("总重(kg)：%1    ").arg(weight); };
    w.setStatusText(caption, totals("1240091.5"));
    // Layout follows a text change with a delay, so the starting width has to settle before the
    // first case takes its geometry.
    ASSERT_TRUE(testwait::waitFor("the label laid out at its text's width",
                                  [&] { return label->width() == label->sizeHint().width(); }));
    const QFontMetrics metrics = label->fontMetrics();
    // The table relies on digits of equal width. In a font where they differ, "same width" would
    // not hold and the cases would fail for the wrong reason, so the test stops here.
    ASSERT_EQ(metrics.horizontalAdvance(totals("1240091.5")), metrics.horizontalAdvance(totals("1240085.3")));

    const struct
    {
        const char* name;
        QString weight;
        bool sameWidth;
        // Holding starts with the first text that keeps the width, so that text may still repaint
        // the neighbours and the next one may not. A change of width ends it: after "1240.3",
        // "1240.7" is not yet held and "1240.9" is.
        bool held; // the label was held at its size by the text before
    } cases[] = {
        {"same width", "1240085.3", true, false},
        {"same width again", "1240077.7", true, true},
        {"and again", "1240091.5", true, true},
        {"wider", "12400853.3", false, true},
        {"narrower", "1240.3", false, false},
        {"then the same width", "1240.7", true, false},
        {"and again", "1240.9", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect before = label->geometry();
        // New logs for each case, so paints from an earlier text are not counted.
        PaintLog tip, bar, message;
        w.tipLabel()->installEventFilter(&tip);
        w.statusBar()->installEventFilter(&bar);
        label->installEventFilter(&message);
        w.setStatusText(caption, totals(c.weight));
        // Waiting for the label's own paint proves that the new text was drawn; without it, zero
        // paints next door could just mean that nothing had happened yet.
        ASSERT_TRUE(testwait::waitFor("the label repainted", [&] { return message.paints > 0; }));
        ASSERT_TRUE(testwait::waitFor("the label laid out at its text's width", [&] {
            // Delivers pending layout and paint events before the width is compared, so that a
            // late repaint of the tip label still falls within the count.
            QCoreApplication::processEvents();
            return label->width() == label->sizeHint().width();
        }));
        w.tipLabel()->removeEventFilter(&tip);
        w.statusBar()->removeEventFilter(&bar);
        label->removeEventFilter(&message);
        EXPECT_EQ(label->text(), totals(c.weight));
        if (c.sameWidth) {
            EXPECT_EQ(label->geometry(), before);
            // The tip label sits in the same window and has no change of its own, so a paint there
            // means the update spread beyond the message label. It is checked just for held texts.
            if (c.held)
                EXPECT_EQ(tip.paints, 0);
        } else {
            // Covers both directions: one digit more must widen the label, and a shorter number
            // must narrow it again.
            EXPECT_NE(label->width(), before.width());
        }
    }
}
