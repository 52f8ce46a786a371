// A project no window can mark open, and a project file the window may only read:
// each is told as it opens, the read-only one marked in the name and the status
// line, and Ctrl+S on it offers another file, never the refused one.
#include "JourneyTest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>

#include <sys/stat.h>

#include "JourneyDriver.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "TBLTableView.h"

using namespace journey;

class ReadOnlyProject : public JourneyTest
{
protected:
    QLabel* label(const char* name) { return window().findChild<QLabel*>(QLatin1String(name)); }
    // The window with the box over it, as the screen shows them; the box alone where
    // no screen can be read (offscreen).
    void shoot(QWidget* box, const char* name)
    {
        QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        if (QGuiApplication::platformName() == QLatin1String("offscreen") || shot.isNull())
            shot = box->grab();
        QDir().mkpath(QStringLiteral(STKT_BUILD_DIR "/screenshots"));
        shot.save(QStringLiteral(STKT_BUILD_DIR "/screenshots/") + QLatin1String(name) + QStringLiteral(".png"));
    }
};

TEST_F(ReadOnlyProject, UnmarkedAndReadOnlyProjectsSayItAndSaveElsewhere)
{
    const QString file = documents(QStringLiteral("STKT/prj/jobR.stkt"));
    ASSERT_EQ(newProject().size(), 1);
    const QString floor = floorBox()->currentText();
    ASSERT_FALSE(newElement(floor, typeNames().value(0)).isEmpty());
    DialogScript save;
    save.then(typeFileName(file));
    pressKey(grid(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(save.waitDone());
    QLabel* name = label("STKTCMainFormProjectName");
    QLabel* status = label("STKTCMainFormReadOnly");
    ASSERT_TRUE(name && status);
    EXPECT_FALSE(status->isVisible());

    // Where the open marks go is a plain file: the open says it cannot tell, once, and goes on.
    const QString marks = documents(QStringLiteral("STKT/open"));
    ASSERT_TRUE(QDir(marks).removeRecursively());
    {
        QFile plain(marks);
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    DialogScript unmarked;
    QString told;
    unmarked.then(typeFileName(file)).then([&](QWidget* box) {
        told = describe(box);
        shoot(box, "read_only_unmarked_box");
        if (auto* message = qobject_cast<QMessageBox*>(box))
            click(message->buttons().value(0));
    });
    ASSERT_NO_FATAL_FAILURE(reopen(file, unmarked));
    ASSERT_TRUE(project()->isLoaded());
    EXPECT_TRUE(told.contains(QStringLiteral("无法确认工程“jobR.stkt”是否已在另一个窗口中打开"))) << told.toStdString();
    EXPECT_FALSE(project()->isReadOnly());
    EXPECT_EQ(name->text(), QStringLiteral("jobR.stkt"));
    EXPECT_FALSE(status->isVisible());
    ASSERT_TRUE(QFile::remove(marks));

    // A file the user may not write: opened read-only, said in the name and the status line.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    const QByteArray bytes = bytesOf(file);
    DialogScript readOnly;
    readOnly.then(typeFileName(file));
    ASSERT_NO_FATAL_FAILURE(reopen(file, readOnly));
    ASSERT_TRUE(project()->isLoaded());
    EXPECT_TRUE(project()->isReadOnly());
    EXPECT_EQ(name->text(), QStringLiteral("jobR.stkt（只读）"));
    EXPECT_TRUE(name->toolTip().contains(QStringLiteral("只读"))) << name->toolTip().toStdString();
    EXPECT_TRUE(status->isVisible());
    const QString mine = newElement(floor, typeNames().value(0));
    ASSERT_FALSE(mine.isEmpty());
    screenshot("read_only_marked");

    // Ctrl+S: 另存为 or 取消, no failed write; 另存为 proposes a free name beside it.
    const QString copy = documents(QStringLiteral("STKT/prj/jobR-mine.stkt"));
    DialogScript saveElsewhere;
    QString offered, proposed;
    saveElsewhere
        .then([&](QWidget* box) {
            offered = describe(box);
            shoot(box, "read_only_save_offer");
            pressButton(QStringLiteral("另存为"))(box);
        })
        .then([&](QWidget* dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(dialog))
                proposed = files->selectedFiles().value(0);
            typeFileName(copy)(dialog);
        });
    pressKey(grid(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(saveElsewhere.waitDone());
    EXPECT_TRUE(saveElsewhere.unexpected.isEmpty()) << saveElsewhere.unexpected.join(u'\n').toStdString();
    EXPECT_TRUE(offered.contains(QStringLiteral("是只读的"))) << offered.toStdString();
    EXPECT_EQ(QFileInfo(proposed).fileName(), QStringLiteral("jobR-副本.stkt")) << proposed.toStdString();
    EXPECT_EQ(bytesOf(file), bytes);
    EXPECT_EQ(project()->filePath(), copy);
    EXPECT_FALSE(project()->isModified());
    EXPECT_EQ(name->text(), QStringLiteral("jobR-mine.stkt"));
    EXPECT_FALSE(status->isVisible());
    screenshot("read_only_saved_elsewhere");
}
