// The window's keyboard shortcuts, pressed on a page of an open project and on the start page.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "MainFormFixture.h"
#include "STKTCDefaultPage.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "TBLTable.h"
#include "TBLRecord.h"
#include "TBLModel.h"
#include "STKTCStateListener.h"
#include "TestWait.h"

namespace {

struct UndoRedoRecorder : STKTCStateListener {
    QList<int> codes;
    void onStateChanged(int code, QVariant, QVariant) override
    {
        if (code == StateUndone || code == StateRedone)
            codes << code;
    }
};

}

class ShortcutTest : public MainFormTest
{
protected:
    // Shortcuts reach the active window only.
    bool showWindow()
    {
        STKTCMainForm& w = mainForm();
        w.show();
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w, testwait::deadlineMs());
    }
    // The widget of a project page other than the first.
    QWidget* reportPage()
    {
        STKTCMainForm& w = mainForm();
        if (w.pageActionCount() < 11)
            return nullptr;
        w.getPageAction(10)->trigger();
        QWidget* page = w.documentArea()->activeSubWindow()->widget();
        return page == w.startPage() ? nullptr : page;
    }
};

TEST_F(ShortcutTest, FromAProjectPage)
{
    const QString first = makeProjectFile(QStringLiteral("first.stkt"));
    const QString second = makeProjectFile(QStringLiteral("second.stkt"));
    ASSERT_TRUE(showWindow());
    STKTCMainForm& w = mainForm();
    w.openProjectFile(first);
    QWidget* page = reportPage();
    ASSERT_TRUE(page);

    // Ctrl+S writes the edited project to its file.
    w.getProject()->setModified();
    QTest::keyClick(page, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(w.getProject()->isModified());

    // Ctrl+Shift+S asks for a name and saves there.
    const QString copy = home.path() + QStringLiteral("/copy.stkt");
    prompt.saveNames << copy;
    QTest::keyClick(page, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(prompt.saveNames.isEmpty());
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(w.getProject()->filePath(), copy);

    // Ctrl+Z and Ctrl+Y press the undo and redo buttons, only while they are enabled; at
    // this width the two buttons sit in the tool bar's overflow menu.
    UndoRedoRecorder recorder;
    w.addStateListener(&recorder);
    QTest::keyClick(page, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(page, Qt::Key_Y, Qt::ControlModifier);
    QTest::qWait(50);
    EXPECT_TRUE(recorder.codes.isEmpty());
    // A recorded edit lets the table page enable undo; the undo then enables redo.
    const TBLTable floors = w.getProject()->getProjectModel().findTable(QStringLiteral("Floor"), QStringLiteral("DB"));
    const TBLRecord floor = floors.newRecord();
    floor.setAsString(QStringLiteral("Name"), QStringLiteral("new"));
    floors.append(floor);
    w.getProject()->setModified();
    QTest::keyClick(page, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(page, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(testwait::waitFor("the undo and the redo heard", [&] { return recorder.codes.size() >= 2; }));
    EXPECT_EQ(recorder.codes, (QList<int>{StateUndone, StateRedone}));
    w.removeStateListener(&recorder);

    // Ctrl+O asks for a file and opens it in place of this project.
    prompt.answers << STKTCPrompt::No;
    prompt.openNames << second;
    QTest::keyClick(page, Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(prompt.openNames.isEmpty());
    EXPECT_EQ(w.getProject()->filePath(), second);
    EXPECT_EQ(w.getLoginName(), QStringLiteral("second.stkt"));

    // Ctrl+N on a page of that project makes a new one.
    page = reportPage();
    ASSERT_TRUE(page);
    prompt.answers.clear();
    prompt.answers << STKTCPrompt::No;
    ModalHandler handler([](QWidget* modal) { modal->close(); });
    QTest::keyClick(page, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(w.getProject()->isLoaded());
    EXPECT_TRUE(w.getProject()->isNewProject());
}

TEST_F(ShortcutTest, OnTheStartPageSavingWithoutAProjectDoesNothing)
{
    const QString file = makeProjectFile(QStringLiteral("start.stkt"));
    ASSERT_TRUE(showWindow());
    STKTCMainForm& w = mainForm();
    const QString target = home.path() + QStringLiteral("/nothing.stkt");
    prompt.saveNames << target;
    QTest::keyClick(w.startPage(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(w.startPage(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(prompt.saveNames.size(), 1);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(w.getProject()->isLoaded());

    prompt.openNames << file;
    QTest::keyClick(w.startPage(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(w.getProject()->isLoaded());
    EXPECT_EQ(w.getProject()->filePath(), file);
    EXPECT_EQ(w.pageActionCount(), 11);
}
