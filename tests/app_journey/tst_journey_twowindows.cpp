// One project in two windows of the program, and a file another program wrote
// under an open project: every save writes only what its window may, and each
// window's work is in the file it was saved to when that file is opened again.
#include "JourneyTest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>

#include "JourneyDriver.h"
#include "STKTCAppFolders.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "TBLTableView.h"
#include "TestWait.h"

using namespace journey;

namespace {

const char documentsVariable[] = "STKT_JOURNEY_TWO_WINDOWS_DOCUMENTS";

}

class TwoWindows : public JourneyTest
{
protected:
    QStringList elementsOf(const QString& floor, const QString& type)
    {
        return chooseInCombo(floorBox(), floor) && clickTreeText(typeTree(), type) ? elementNames() : QStringList{"?"};
    }
};

// The first window: a new project saved as the file it is given, an element typed
// since and not saved; it says where and waits to be killed.
TEST_F(TwoWindows, DISABLED_TheFirstWindow)
{
    QStringList made;
    ASSERT_NO_FATAL_FAILURE(saveNewProjectWithElement(documentsVariable, QStringLiteral("jobA.stkt"), made));
    tellAndWait("opened", made);
}

TEST_F(TwoWindows, TheSecondWindowReadsOnlyAndNoSaveWritesOverAnothersWork)
{
    const QString file = documents(QStringLiteral("STKT/prj/jobA.stkt"));
    OtherWindow first;
    ASSERT_NO_FATAL_FAILURE(
        startOtherWindow(first, documentsVariable, QStringLiteral("TwoWindows.DISABLED_TheFirstWindow"), "opened"));
    const QString floor = first.floor, type = first.type, theirs = first.element;
    const QByteArray saved = bytesOf(file);
    ASSERT_FALSE(saved.isEmpty());

    // Opened again here: the box names the other window; 只读打开.
    DialogScript open;
    QString told;
    open.then(typeFileName(file)).then([&](QWidget* box) {
        told = describe(box);
        pressButton(QStringLiteral("只读打开"))(box);
    });
    ASSERT_NO_FATAL_FAILURE(reopen(file, open));
    EXPECT_TRUE(told.contains(QStringLiteral("已在另一个窗口中打开"))) << told.toStdString();
    ASSERT_TRUE(project()->isLoaded());
    EXPECT_TRUE(project()->isReadOnly());
    auto* name = window().findChild<QLabel*>(QStringLiteral("STKTCMainFormProjectName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("jobA.stkt（只读）"));
    const QString mine = newElement(floor, type);
    ASSERT_FALSE(mine.isEmpty());
    screenshot("two_windows_read_only");

    // Ctrl+S: the file is the other window's; 另存为 a file of this window's own.
    const QString copy = documents(QStringLiteral("STKT/prj/jobA-2.stkt"));
    DialogScript save;
    QString refused;
    save.then([&](QWidget* box) {
            refused = describe(box);
            pressButton(QStringLiteral("另存为"))(box);
        })
        .then(typeFileName(copy));
    pressKey(grid(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(save.waitDone());
    EXPECT_TRUE(refused.contains(QStringLiteral("另一个窗口"))) << refused.toStdString();
    EXPECT_EQ(bytesOf(file), saved) << "the other window's file is never written from here";
    EXPECT_EQ(project()->filePath(), copy);
    EXPECT_FALSE(project()->isReadOnly());
    EXPECT_FALSE(project()->isModified());

    // The first window goes without a word, its lock behind it: the file opens as usual.
    first.process.kill();
    ASSERT_TRUE(first.process.waitForFinished(testwait::deadlineMs()));
    DialogScript again;
    again.then(typeFileName(file));
    ASSERT_NO_FATAL_FAILURE(reopen(file, again));
    EXPECT_FALSE(project()->isReadOnly());
    const QStringList inFile = elementsOf(floor, type);
    EXPECT_FALSE(inFile.contains(theirs) || inFile.contains(mine)) << inFile.join(u' ').toStdString();

    // Another program writes the file meanwhile: Ctrl+S says so; 取消 writes nothing.
    ASSERT_TRUE(QFile::remove(file) && QFile::copy(copy, file));
    const QByteArray written = bytesOf(file);
    // Two elements here, one in the copy: the files are told apart by their count.
    const QStringList later = {newElement(floor, type), newElement(floor, type)};
    ASSERT_FALSE(later.contains(QString()));
    DialogScript changed;
    QString warned;
    changed.then([&](QWidget* box) {
        warned = describe(box);
        pressButton(QStringLiteral("取消"))(box);
    });
    pressKey(grid(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(changed.waitDone());
    EXPECT_TRUE(warned.contains(QStringLiteral("已被改动"))) << warned.toStdString();
    EXPECT_EQ(bytesOf(file), written);
    EXPECT_TRUE(project()->isModified());

    // ... 另存为 keeps both: the other program's file and this window's work.
    const QString elsewhere = documents(QStringLiteral("STKT/prj/jobA-3.stkt"));
    DialogScript saveAs;
    saveAs.then(pressButton(QStringLiteral("另存为"))).then(typeFileName(elsewhere));
    pressKey(grid(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(saveAs.waitDone());
    EXPECT_EQ(bytesOf(file), written);

    DialogScript fromCopy;
    fromCopy.then(typeFileName(file));
    ASSERT_NO_FATAL_FAILURE(reopen(file, fromCopy));
    EXPECT_EQ(elementsOf(floor, type), QStringList{mine}) << "the other program's save: the copy";
    DialogScript fromElsewhere;
    fromElsewhere.then(typeFileName(elsewhere));
    ASSERT_NO_FATAL_FAILURE(reopen(elsewhere, fromElsewhere));
    EXPECT_EQ(elementsOf(floor, type), later);
    screenshot("two_windows_saved_elsewhere");
}
