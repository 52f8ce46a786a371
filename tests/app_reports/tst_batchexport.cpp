/*
 * Drives the batch export dialog from its check boxes to the workbooks on disk. Each test queues
 * folder and button answers in the scripted prompt, then hands run() a script that works the open
 * dialog, and afterwards checks the files, the messages and the folders opened. The login set in
 * SetUp decides the sub-folder's name. The last test exports in forked children and kills them, to
 * see what an interrupted batch leaves behind.
 */
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "KilledChild.h"
#include "ReportUiFixture.h"
#include "STKTCAppFolders.h"
#include "STKTCPrompt.h"
#include "STKTCReportExport.h"
#include "STKTCReportPages.h"

namespace {

// In the order of the dialog's tree, so an index here is also the child's index: 3 is the bolt
// report, 4 the stud report.
const QStringList titles = {"楼层构件汇总表", "零件规格汇总表", "零件表材质汇总表", "螺栓汇总表", "栓钉汇总表",
                            "涂料汇总表",     "防火涂料汇总表", "面板汇总表",       "清单列表",   "构件汇总表"};

// Catches the folders the program asks the desktop to open. The handler is called by its slot
// name, which is why the class needs Q_OBJECT and the moc include further down. It is unset in the
// destructor, as Qt would otherwise keep a handler that is gone.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

class BatchExportTest : public ReportUiTest
{
protected:
    void SetUp() override
    {
        ReportUiTest::SetUp();
        ASSERT_TRUE(out.isValid());
        // The folder name takes the login up to its dot, so the tests look for "alpha_报表".
        mainForm->setLoginInfo(QStringLiteral("alpha.beta"), QString(), 1);
        // The folder remembered between runs lives in settings of the test's own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        QSettings().clear();
    }

    // Runs the dialog with the script, which sees it open.
    void run(const std::function<void(STKTCReportExport*)>& script)
    {
        // The scripted prompt does not show dialogs itself, so the dialog is shown here; otherwise
        // a check of its visibility would mean nothing. A failed ASSERT leaves just this lambda,
        // not the test.
        ui.onDialog = [script](QDialog* d) {
            auto* dialog = qobject_cast<STKTCReportExport*>(d);
            ASSERT_NE(dialog, nullptr);
            dialog->show();
            script(dialog);
        };
        // Declaring the dialog is the whole run: no exec call follows, and the script is reached
        // through ui.execDialog before this function returns.
        STKTCReportExport run(mainForm.get());
    }

    static QTreeWidgetItem* root(STKTCReportExport* d) { return d->tree()->topLevelItem(0); }
    // Setting the state from code changes just the item, so the dialog's handler is called as a
    // mouse click would call it.
    static void click(STKTCReportExport* d, QTreeWidgetItem* item, Qt::CheckState state)
    {
        item->setCheckState(0, state);
        d->onClicked(item, 0);
    }
    // Gives the root's mark, a space, one mark per report and the confirm button's state. With
    // only the fourth report checked that is "~ ---x------ on": x is checked, - unchecked, ~
    // partly checked.
    static QString states(STKTCReportExport* d)
    {
        const auto mark = [](Qt::CheckState s) { return s == Qt::Checked ? 'x' : s == Qt::Unchecked ? '-' : '~'; };
        QString s(1, mark(root(d)->checkState(0)));
        s += u' ';
        for (int i = 0; i < root(d)->childCount(); ++i)
            s += mark(root(d)->child(i)->checkState(0));
        return s + (d->confirmButton()->isEnabled() ? " on" : " off");
    }

    // Only the first of the reports, into the folder the script chooses.
    void exportFirst()
    {
        run([](STKTCReportExport* d) {
            click(d, root(d), Qt::Unchecked);
            click(d, root(d)->child(0), Qt::Checked);
            d->confirmButton()->click();
        });
    }

    QTemporaryDir settings;
    QTemporaryDir out;
    OpenedUrls opened;
};

} // namespace

TEST_F(BatchExportTest, CheckBoxesFollowEachOther)
{
    run([](STKTCReportExport* d) {
        ASSERT_EQ(root(d)->text(0), "全部");
        QStringList shown;
        for (int i = 0; i < root(d)->childCount(); ++i)
            shown << root(d)->child(i)->text(0);
        EXPECT_EQ(shown, titles);
        EXPECT_EQ(d->windowTitle(), "导出报表");
        EXPECT_EQ(states(d), "x xxxxxxxxxx on");
        // Unchecking the reports one by one must also clear the root and disable the button.
        for (int i = 0; i < stktcReportPageCount; ++i)
            click(d, root(d)->child(i), Qt::Unchecked);
        EXPECT_EQ(states(d), "- ---------- off");
        click(d, root(d)->child(3), Qt::Checked);
        EXPECT_EQ(states(d), "~ ---x------ on");
        click(d, root(d), Qt::Unchecked);
        EXPECT_EQ(states(d), "- ---------- off");
        click(d, root(d), Qt::Checked);
        EXPECT_EQ(states(d), "x xxxxxxxxxx on");
        // A partly checked root changes nothing.
        click(d, root(d)->child(0), Qt::Unchecked);
        click(d, root(d), Qt::PartiallyChecked);
        EXPECT_EQ(states(d), "~ -xxxxxxxxx on");
    });
}

TEST_F(BatchExportTest, CancellingTheFolderKeepsTheDialogOpen)
{
    run([](STKTCReportExport* d) {
        // No folder is queued, so the prompt answers with an empty path, as a cancelled dialog
        // does.
        d->confirmButton()->click();
        EXPECT_TRUE(d->isVisible());
        d->close();
    });
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    EXPECT_TRUE(ui.choices.isEmpty());
}

TEST_F(BatchExportTest, TheFolderNameStaysInsideTheChosenFolder)
{
    // Leading dots and spaces are dropped, characters not allowed in file names are removed, and
    // the rest is cut at the next dot: "a:b*c?\"<>|.d" leaves "abc". When nothing remains the name
    // is the bare "报表", without an underscore.
    const char* cases[][2] = {
        {"alpha.beta", "alpha_报表"}, {"..alpha", "alpha_报表"},  {"../x/y", "xy_报表"},
        {"", "报表"},                 {"...", "报表"},             {"a:b*c?\"<>|.d", "abc_报表"},
        {"tab\tname", "tabname_报表"}, {"\\\\server\\share", "servershare_报表"}, {" .x", "x_报表"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(STKTCReportExport::targetFolderName(QString::fromUtf8(c[0])), QString::fromUtf8(c[1])) << c[0];
}

TEST_F(BatchExportTest, EveryCheckedReportIsWrittenUnderItsTitle)
{
    ui.folders << out.path();
    // 0 is the result box's first button, which opens the folder; -1 stands for closing the box.
    ui.choiceAnswer = 0;
    run([](STKTCReportExport* d) { d->confirmButton()->click(); });
    const QString folder = out.filePath("alpha_报表");
    ASSERT_EQ(ui.choices, QStringList{"导出成功！"});
    for (const QString& title : titles) {
        SCOPED_TRACE(title.toStdString());
        const QStringList texts = xlsTexts(folder + u'/' + title + ".xls");
        // The first and the last of the 170 rows show that the list was not cut short.
        EXPECT_TRUE(texts.contains("Part 1"));
        EXPECT_TRUE(texts.contains("Part 170"));
    }
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(folder)});

    // Again, into the folder that is there now, with two rows and one template gone.
    QFile::remove(programFile("report/ReportBolt.lvt"));
    // Removed so that its absence at the end proves an unchecked report is not written.
    QFile::remove(folder + u'/' + titles.at(0) + ".xls");
    ui.folders << out.path();
    ui.choiceAnswer = -1;
    ui.choices.clear();
    run([](STKTCReportExport* d) {
        click(d, root(d), Qt::Unchecked);
        click(d, root(d)->child(3), Qt::Checked);
        click(d, root(d)->child(4), Qt::Checked);
        d->confirmButton()->click();
    });
    ASSERT_EQ(ui.choices.size(), 1);
    EXPECT_TRUE(ui.choices.first().contains("螺栓汇总表")) << ui.choices.first().toStdString();
    EXPECT_FALSE(ui.choices.first().contains("栓钉汇总表")) << ui.choices.first().toStdString();
    EXPECT_FALSE(QFile::exists(folder + u'/' + titles.at(0) + ".xls"));
    // Still the one folder from the first export, as the second box was closed with -1.
    EXPECT_EQ(opened.urls.size(), 1);
}

TEST_F(BatchExportTest, ALoginOfPathPartsWritesInsideTheChosenFolder)
{
    mainForm->setLoginInfo(QStringLiteral("../x/y"), QString(), 1);
    // The chosen folder lies one level below out, so a "../" that got through would create
    // something beside it, and the listing of out at the end would show it.
    ui.folders << out.filePath("chosen");
    ASSERT_TRUE(QDir().mkpath(out.filePath("chosen")));
    run([](STKTCReportExport* d) {
        click(d, root(d), Qt::Unchecked);
        click(d, root(d)->child(0), Qt::Checked);
        d->confirmButton()->click();
    });
    EXPECT_TRUE(QFile::exists(out.filePath("chosen/xy_报表/楼层构件汇总表.xls")));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"chosen"});
}

// The folder dialog starts in the Documents folder, then in the folder chosen
// last while it is there.
TEST_F(BatchExportTest, TheFolderDialogStartsWhereTheUsersFilesAre)
{
    const QString documents = STKTCAppFolders::documentsFolder();
    ASSERT_TRUE(QDir().mkpath(documents));
    // Cancelled for want of a queued folder, so nothing is remembered and the next dialog starts
    // in Documents again.
    exportFirst();
    ui.folders << out.filePath("chosen");
    ASSERT_TRUE(QDir().mkpath(out.filePath("chosen")));
    exportFirst();
    // Cancelled too, but it starts in the folder picked just before.
    exportFirst();
    EXPECT_EQ(ui.folderStarts, QStringList({documents, documents, out.filePath("chosen")}));
    // The remembered folder is gone now, so the next dialog must fall back to Documents.
    ASSERT_TRUE(QDir(out.filePath("chosen")).removeRecursively());
    exportFirst();
    EXPECT_EQ(ui.folderStarts.last(), documents);
}

// A sub-folder that cannot be made is named as such, not as a missing path, and
// nothing is written; the result box says nothing of success.
TEST_F(BatchExportTest, AFolderThatCannotBeMadeIsNamed)
{
    // An ordinary file takes the sub-folder's name, so the folder cannot be made.
    QFile blocker(out.filePath("alpha_报表"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ui.folders << out.path();
    // With this answer a result box shown by mistake would also open a folder, and both checks at
    // the end would notice.
    ui.choiceAnswer = 0;
    exportFirst();
    ASSERT_EQ(ui.warnings.size(), 1);
    EXPECT_EQ(ui.warnings.first(), QStringLiteral("无法创建文件夹“%1”：已有同名的文件。").arg(blocker.fileName()));
    EXPECT_TRUE(ui.choices.isEmpty());
    EXPECT_TRUE(opened.urls.isEmpty());
}

// A workbook left read-only in the folder is named as such: the folder itself is writable.
TEST_F(BatchExportTest, AReadOnlyWorkbookIsNamedAsTheReason)
{
    const QString folder = out.filePath("alpha_报表");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + u'/' + titles.at(0) + ".xls";
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // Only the file is write-protected. A rename over it would still work in a writable folder, so
    // the refusal has to come from the export's own look at the file, and "old" must survive.
    ASSERT_TRUE(old.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ui.folders << out.path();
    ui.choiceAnswer = -1;
    exportFirst();
    ASSERT_EQ(ui.choices.size(), 1);
    EXPECT_TRUE(ui.choices.first().contains(QStringLiteral("无法替换工作簿文件（文件“%1.xls”为只读）").arg(titles.at(0))))
        << ui.choices.first().toStdString();
    EXPECT_FALSE(ui.choices.first().contains("不可写")) << ui.choices.first().toStdString();
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(killed::bytesOf(target), QByteArray("old"));
}

// Escape on the result box opens nothing; a folder the desktop cannot open is said so.
TEST_F(BatchExportTest, TheResultBoxClosesWithEscapeAndTellsWhenNoFolderOpens)
{
    // The program's real prompt, not the scripted one, so an actual box opens.
    STKTCPrompt dialogs;
    const auto press = [&](Qt::Key key) {
        // choice() blocks until its box closes. The key press is therefore queued beforehand and
        // fires inside the box's own event loop.
        QTimer::singleShot(0, [key] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, key);
        });
        return dialogs.choice(nullptr, "导出报表", "导出成功！", {"打开所在文件夹"}, 0);
    };
    EXPECT_EQ(press(Qt::Key_Escape), -1);
    // Return presses the default button, number 0.
    EXPECT_EQ(press(Qt::Key_Return), 0);

    ui.folders << out.path();
    ui.choiceAnswer = 0;
    // Without the test's handler the request goes to the real desktop services. The expected
    // warning needs a machine where nothing opens folders.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    exportFirst();
    ASSERT_EQ(ui.choices, QStringList{"导出成功！"});
    EXPECT_EQ(ui.warnings,
              QStringList{QStringLiteral("无法打开文件夹“%1”：系统中没有可打开它的文件管理器。").arg(out.filePath("alpha_报表"))});
}

// The box is up before the first report is made and the event loop answers
// under it; a confirm that comes in meanwhile starts no second batch.
TEST_F(BatchExportTest, TheBoxShowsFirstAndAConfirmMeanwhileStartsNothing)
{
    // The second folder is bait: a second batch would take it, so finding it still queued at the
    // end proves that none started.
    ui.folders << out.path() << out.path();
    ui.choiceAnswer = -1;
    const QString folder = out.filePath("alpha_报表");
    QStringList seen;
    run([&](STKTCReportExport* d) {
        QTimer probe;
        // An interval of 0 fires whenever the event loop runs, so the probe sees the box as soon
        // as events are let in.
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            const int written = QDir(folder).entryList({"*.xls"}, QDir::Files).size();
            // Progress value and number of workbooks on disk; "0/0" as the first entry means the
            // box was up before a report was finished.
            seen << QStringLiteral("%1/%2").arg(box->value()).arg(written);
            // Confirms once, on the first sighting, while the first batch is still running.
            if (seen.size() == 1)
                d->onConfirm();
        });
        probe.start();
        d->confirmButton()->click();
    });
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), "0/0");
    EXPECT_EQ(ui.folders, QStringList{out.path()});
    EXPECT_EQ(ui.choices, QStringList{"导出成功！"});
    EXPECT_EQ(QDir(folder).entryList({"*.xls"}, QDir::Files).size(), titles.size());
}

#include "tst_batchexport.moc"

// Killed at random moments of batch exports of two reports: each workbook is the
// old one or the new one, whole, and the folder holds nothing but the workbooks.
TEST_F(BatchExportTest, AKilledBatchLeavesWholeWorkbooksAndNothingBeside)
{
    ui.choiceAnswer = -1;
    const auto exportTwo = [this] {
        // Each run uses up one folder, so it is queued again for every pass. In a forked child
        // this changes the child's copy of the list, not the parent's.
        ui.folders << out.path();
        run([](STKTCReportExport* d) {
            click(d, root(d), Qt::Unchecked);
            click(d, root(d)->child(0), Qt::Checked);
            click(d, root(d)->child(3), Qt::Checked);
            d->confirmButton()->click();
        });
    };
    const QString folder = out.filePath("alpha_报表");
    const QStringList names{titles.at(0) + ".xls", titles.at(3) + ".xls"};
    QElapsedTimer pass;
    pass.start();
    // An undisturbed pass in the parent gives both the reference bytes and the time a batch takes.
    exportTwo();
    const long passMicros = long(pass.nsecsElapsed() / 1000);
    ASSERT_EQ(ui.choices, QStringList{"导出成功！"});
    QList<QByteArray> whole;
    for (const QString& n : names) {
        whole << killed::bytesOf(folder + u'/' + n);
        ASSERT_FALSE(whole.last().isEmpty());
    }
    // An unknown name has index -1, for which value() gives empty bytes.
    const auto wholeOf = [&](const QString& target, const QByteArray& bytes) {
        return bytes == whole.value(names.indexOf(target));
    };
    int leftovers = 0;
    // The kills are spread over twice the measured time: for a pass of 400000 microseconds they
    // fall between 0 and 800000, so they can hit the first export as well as a repeat over the
    // child's own files.
    for (long delay : killed::delays(2 * passMicros, 100)) {
        SCOPED_TRACE(delay);
        const killed::Round round = killed::runAndKill(exportTwo, delay);
        // False means the child ended by itself, because the export threw, and the round would
        // prove nothing.
        ASSERT_TRUE(round.killed);
        for (int i = 0; i < names.size(); ++i) {
            // The data do not change between passes, so old and new versions have the same bytes
            // and one reference serves for both.
            ASSERT_EQ(killed::bytesOf(folder + u'/' + names[i]), whole[i]) << names[i].toStdString();
        }
        // The child's process ID is part of a temporary file's name, so it is needed to tell such
        // a file from other strays.
        EXPECT_EQ(killed::strays(folder, names, round.pid, wholeOf, &leftovers).join(u' ').toStdString(), "");
    }
    // Recorded and not checked, since a leftover with complete content is an allowed result of a
    // kill.
    RecordProperty("left_behind", leftovers);
}
