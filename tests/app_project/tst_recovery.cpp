// The start after a run that did not end normally: what it offers, where the work
// goes once taken, and what it never offers nor deletes.
#include "ProjectFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <functional>
#include <memory>

#include "STKTCProgressWork.h"
#include "STKTCProject.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLModel.h"
#include "TBLTable.h"
#include "TBLRecord.h"
#include "TestWait.h"

// After the engine's headers: their lock types share names with these macros.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QStringList floorsIn(const TBLModel& m)
{
    QStringList out;
    const TBLTable t = m.findTable("Floor", "DB");
    for (int i = 0; !t.isNull() && i < t.recordCount(); ++i)
        out << t.record(i).asString("Name");
    return out;
}

QStringList floorsInFile(const QString& file)
{
    const TBLModel m = tbl::getEngine().createModel(1);
    TBLModelStorage(m).loadFromFile(file, 0, 0);
    return floorsIn(m);
}

void clickButton(QDialog* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text)
            return b->click();
    ADD_FAILURE() << "no button " << text.toStdString();
}

// As the box shows it: in one piece, its date and time joined by a no-break space.
QString minute(const QString& path)
{
    return QFileInfo(path).lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm")).replace(u' ', QChar::Nbsp);
}

class Recovery : public ProjectTest
{
protected:
    QProcess* start(const QString& mode, const QString& file = QString()) { return startSaver(mode, file); }
    void kill(QProcess* child)
    {
        child->kill();
        ASSERT_TRUE(child->waitForFinished(testwait::deadlineMs()));
    }
    QString projectFile(const QString& name)
    {
        const QString file = docs("STKT/prj/") + name;
        buildTbl(projectJson(programVersion()), file);
        return file;
    }
    QStringList autoSaves() const { return QDir(docs("STKT/prj")).entryList({"*-20*.stkt"}, QDir::Files); }
    QStringList records() const { return QDir(docs("STKT")).entryList({"session*.ini"}, QDir::Files); }
    // A record as a run that was killed leaves it, with a lock file as given (none when null).
    void leaveRecord(const QString& name, const QMap<QString, QString>& values, const QByteArray* lock)
    {
        QDir().mkpath(docs("STKT"));
        QSettings ini(docs("STKT/") + name + ".ini", QSettings::IniFormat);
        for (auto it = values.begin(); it != values.end(); ++it)
            ini.setValue(it.key(), it.value());
        ini.sync();
        if (lock) {
            QFile f(docs("STKT/") + name + ".lock");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*lock);
        }
    }
    QString recentPath(int row)
    {
        const TBLTable recent = project().getUserInfoModel().findTable("projectOpenInfo", "DB");
        return row < recent.recordCount() ? recent.record(row).asString("path") : QString();
    }
};

}

// The offer comes when the window is first shown; one that comes while a load or
// save runs under its box (whose loop answers posted calls) waits for its end,
// since taking it opens a project.
TEST_F(Recovery, AnOfferDuringALoadOrSaveComesAfterIt)
{
    const QString file = projectFile("jobW.stkt");
    kill(start("autosave", file));
    ASSERT_EQ(autoSaves().size(), 1);
    QWidget window;
    QProgressDialog box(&window);
    box.setMinimumDuration(0);
    window.show();
    box.show();
    ASSERT_TRUE(testwait::waitFor("the box shown", [&] { return box.isVisible(); }));
    std::atomic<bool> asked{false};
    bool answered = true;
    int choicesDuring = -1;
    STKTCProgressWork::run(&box, 100, [&] {
        QMetaObject::invokeMethod(&window, [&] {
            answered = project().offerUnsavedWork();
            choicesDuring = prompt.choices.size();
            asked = true;
        }, Qt::QueuedConnection);
        EXPECT_TRUE(testwait::pollFor("the offer asked for", [&] { return bool(asked); }));
    });
    EXPECT_FALSE(answered);
    EXPECT_EQ(choicesDuring, 0);
    prompt.choiceAnswers << 1;
    EXPECT_TRUE(testwait::waitFor("the offer made after the run", [&] { return prompt.choices.size() == 1; }));
}

// Killed after its automatic save: the offer names the project and both times, and
// taking it opens the work as that project, modified; the file is written only by
// the save, which asks nothing and goes into the recent list alone.
TEST_F(Recovery, TakingTheOfferOpensTheWorkAsTheProjectItCameFrom)
{
    const QString file = projectFile("jobA.stkt");
    QProcess* child = start("autosave", file);
    const QStringList saves = autoSaves();
    ASSERT_EQ(saves.size(), 1);
    kill(child);
    const QString autoSave = docs("STKT/prj/") + saves.first();
    const QByteArray before = readBytes(file);
    const QStringList backups = QDir(docs("STKT/backup")).entryList(QDir::Files);

    EXPECT_EQ(project().unsavedWorkOfLastRun(), QStringList{autoSave});
    QSignalSpy names(&project(), &STKTCProject::projectNameChanged);
    prompt.choiceAnswers << 0;
    ASSERT_TRUE(project().offerUnsavedWork());
    ASSERT_EQ(prompt.choices.size(), 1);
    const QString text = prompt.choices.first();
    for (const QString& part : {QStringLiteral("“jobA.stkt”"), file, autoSave, minute(file), minute(autoSave)})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    EXPECT_EQ(project().filePath(), file);
    EXPECT_EQ(project().loadedPath(), file);
    EXPECT_FALSE(project().isNewProject());
    EXPECT_TRUE(project().isModified());
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.last().at(0).toString(), "jobA.stkt");
    EXPECT_TRUE(floorsIn(project().getProjectModel()).contains("第 9 层"));
    EXPECT_EQ(readBytes(file), before) << "nothing written before the user saves";
    EXPECT_EQ(QDir(docs("STKT/backup")).entryList(QDir::Files), backups);

    ASSERT_TRUE(project().save());
    EXPECT_TRUE(prompt.dialogStarts.isEmpty());
    EXPECT_TRUE(floorsInFile(file).contains("第 9 层"));
    EXPECT_EQ(recentPath(0), file);
    EXPECT_EQ(recentPath(1), QString());
    EXPECT_TRUE(QFileInfo::exists(autoSave)) << "automatic saves are never deleted";

    // Offered once.
    resetProject();
    EXPECT_TRUE(project().unsavedWorkOfLastRun().isEmpty());
}

// A never-saved project comes back as a new project: its own working copy, and a
// first save that asks for the name.
TEST_F(Recovery, ANeverSavedProjectComesBackAsANewOne)
{
    QProcess* child = start("new");
    const QStringList saves = autoSaves();
    ASSERT_EQ(saves.size(), 1);
    EXPECT_TRUE(saves.first().startsWith("工程1-"));
    kill(child);
    const QString autoSave = docs("STKT/prj/") + saves.first();
    const QByteArray bytes = readBytes(autoSave);

    prompt.choiceAnswers << 0;
    ASSERT_TRUE(project().offerUnsavedWork());
    EXPECT_TRUE(prompt.choices.value(0).contains("从未保存的新工程")) << prompt.choices.value(0).toStdString();
    EXPECT_TRUE(project().isNewProject());
    EXPECT_TRUE(project().isModified());
    EXPECT_NE(project().filePath(), autoSave);
    EXPECT_TRUE(floorsIn(project().getProjectModel()).contains("第 9 层"));

    const QString named = docs("STKT/prj/named.stkt");
    prompt.saveNames << named;
    ASSERT_TRUE(project().save());
    ASSERT_EQ(prompt.dialogStarts.size(), 1);
    EXPECT_TRUE(prompt.dialogStarts.first().startsWith(docs("STKT/prj/")));
    EXPECT_TRUE(floorsInFile(named).contains("第 9 层"));
    EXPECT_EQ(readBytes(autoSave), bytes);
    resetProject();
    EXPECT_TRUE(project().unsavedWorkOfLastRun().isEmpty());
}

// Work the file holds, or that the user threw away, is not offered: a save, a
// close with 否 and a normal end clear the record, and an automatic save older
// than the project file is no work left behind.
TEST_F(Recovery, NothingIsOfferedThatWasSavedOrDiscarded)
{
    const struct {
        const char* mode;
        bool killed;
        QStringList inFile;
    } runs[] = {
        {"saved", true, {"第 9 层", "第 10 层"}},
        {"discarded", true, {}},
        {"ended", false, {}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.mode);
        const QString file = projectFile(QStringLiteral("%1.stkt").arg(run.mode));
        QProcess* child = start(run.mode, file);
        if (run.killed)
            kill(child);
        else
            ASSERT_TRUE(child->waitForFinished(testwait::deadlineMs()));
        for (const QString& floor : run.inFile)
            EXPECT_TRUE(floorsInFile(file).contains(floor));
        EXPECT_TRUE(project().unsavedWorkOfLastRun().isEmpty());
        EXPECT_TRUE(records().size() == 1) << records().join(' ').toStdString() << " (only this run's)";
        resetProject();
    }

    // Saved after the automatic save by some other way (another window): the file is newer.
    const QString file = projectFile("elsewhere.stkt");
    QProcess* child = start("autosave", file);
    kill(child);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_TRUE(project().unsavedWorkOfLastRun().isEmpty());
    EXPECT_TRUE(prompt.choices.isEmpty());
}

// Two windows in one profile each record their own run; while they run nobody
// else takes their work, and once both are killed both are offered in one list,
// where one is opened and the other left for the next start.
TEST_F(Recovery, EveryWindowRecordsItsOwnRunAndAllAreOfferedInOneList)
{
    const QString file = projectFile("jobB.stkt");
    QProcess* first = start("new");
    QProcess* second = start("autosave", file);
    EXPECT_EQ(records().size(), 2) << records().join(' ').toStdString();
    EXPECT_TRUE(project().unsavedWorkOfLastRun().isEmpty()) << "runs still running are not offered";
    resetProject();
    kill(first);
    kill(second);
    ASSERT_EQ(autoSaves().size(), 2) << autoSaves().join(' ').toStdString();

    // While this start holds the offers, another one does not get them too.
    project();
    STKTCProject other(mainForm.get());
    EXPECT_TRUE(other.unsavedWorkOfLastRun().isEmpty());
    ASSERT_EQ(project().unsavedWorkOfLastRun().size(), 2);

    QStringList rows;
    prompt.dialogs = [&](QDialog* dialog) {
        auto* list = dialog->findChild<QTreeWidget*>();
        for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
            rows << list->topLevelItem(i)->text(0) + u'|' + list->topLevelItem(i)->text(2);
            if (list->topLevelItem(i)->text(0) == "jobB.stkt")
                list->setCurrentItem(list->topLevelItem(i));
        }
        clickButton(dialog, "打开");
        return dialog->result();
    };
    ASSERT_TRUE(project().offerUnsavedWork());
    EXPECT_TRUE(prompt.choices.isEmpty()) << "no box per run";
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.filter("jobB.stkt|").size(), 1) << rows.join(' ').toStdString();
    EXPECT_EQ(rows.filter("从未保存的新工程").size(), 1) << rows.join(' ').toStdString();
    EXPECT_EQ(project().filePath(), file);
    EXPECT_TRUE(floorsIn(project().getProjectModel()).contains("第 9 层"));

    // The one not chosen comes again, alone, and goes once discarded.
    mainForm->closePages();
    resetProject();
    prompt.dialogs = nullptr;
    ASSERT_EQ(project().unsavedWorkOfLastRun().size(), 1);
    prompt.choiceAnswers << 1;
    EXPECT_FALSE(project().offerUnsavedWork());
    ASSERT_EQ(prompt.choices.size(), 1);
    EXPECT_TRUE(prompt.choices.first().contains("从未保存的新工程"));
    resetProject();
    EXPECT_TRUE(project().unsavedWorkOfLastRun().isEmpty());
}

// Several runs of one project: the list says which save is the newest and when
// each was made; Escape leaves them all for the next start, 全部丢弃 none, and
// the automatic saves stay where they are.
TEST_F(Recovery, SeveralSavesOfOneProjectSayWhichIsNewest)
{
    const QString file = projectFile("jobC.stkt");
    const QDateTime now = QDateTime::currentDateTime();
    const auto aged = [](const QString& path, const QDateTime& when) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    };
    aged(file, now.addSecs(-3 * 3600));
    const QString older = docs("STKT/prj/jobC-2026-01-01-10-00.stkt");
    const QString newer = docs("STKT/prj/jobC-2026-01-01-11-00.stkt");
    for (const auto& [save, when] : {std::pair{older, now.addSecs(-2 * 3600)}, std::pair{newer, now.addSecs(-60)}}) {
        buildTbl(projectJson(programVersion()), save);
        aged(save, when);
    }
    leaveRecord("session-older", {{"autoSave", older}, {"project", file}}, nullptr);
    leaveRecord("session-newer", {{"autoSave", newer}, {"project", file}}, nullptr);

    QStringList rows;
    QString escaped;
    prompt.dialogs = [&](QDialog* dialog) {
        rows.clear();
        auto* list = dialog->findChild<QTreeWidget*>();
        for (int i = 0; list && i < list->topLevelItemCount(); ++i)
            rows << QStringList{list->topLevelItem(i)->text(0), list->topLevelItem(i)->text(1),
                                list->topLevelItem(i)->text(2)}
                        .join(u'|');
        QTimer::singleShot(0, dialog, [dialog, &escaped] {
            escaped = escaped.isEmpty() ? "Escape" : "全部丢弃";
            if (escaped == "Escape")
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                clickButton(dialog, "全部丢弃");
        });
        return dialog->exec();
    };
    EXPECT_FALSE(project().offerUnsavedWork());
    const QString newerTime = minute(newer), olderTime = minute(older);
    EXPECT_EQ(rows, QStringList({"jobC.stkt|" + newerTime + "|本工程最新", "jobC.stkt|" + olderTime + "|较早"}));
    resetProject();
    ASSERT_EQ(project().unsavedWorkOfLastRun(), QStringList({newer, older}));

    EXPECT_FALSE(project().offerUnsavedWork());
    EXPECT_EQ(escaped, "全部丢弃");
    resetProject();
    EXPECT_TRUE(project().unsavedWorkOfLastRun().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(older) && QFileInfo::exists(newer));
}

// Escape in the box of one offer, as its close button, leaves the work for the next start.
TEST_F(Recovery, EscapeLeavesTheOfferForTheNextStart)
{
    const QString file = projectFile("jobD.stkt");
    kill(start("autosave", file));
    ASSERT_EQ(project().unsavedWorkOfLastRun().size(), 1);
    STKTCPrompt::setInstance(nullptr);
    QString asked;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        asked = box->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_FALSE(project().offerUnsavedWork());
    STKTCPrompt::setInstance(&prompt);
    EXPECT_TRUE(asked.contains("jobD.stkt")) << asked.toStdString();
    EXPECT_FALSE(project().isLoaded());
    resetProject();
    EXPECT_EQ(project().unsavedWorkOfLastRun().size(), 1);
}

// Only the program's own automatic saves and working copies, where it makes them,
// are offered, and only those working copies deleted: a record naming any other
// file leaves it as it is.
TEST_F(Recovery, OnlyItsOwnCopiesAreOfferedOrDeleted)
{
    const QString keep = documents.path() + "/keep.tbl";
    const QString keepProject = documents.path() + "/keep.stkt";
    buildTbl(projectJson(programVersion()), keep);
    buildTbl(projectJson(programVersion()), keepProject);
    QTemporaryFile ownCopy(QDir::tempPath() + "/STKT.XXXXXX.tbl");
    ownCopy.setAutoRemove(false);
    ASSERT_TRUE(ownCopy.open());
    ownCopy.close();
    const QString own = ownCopy.fileName();
    const QString inPrj = docs("STKT/prj/keep-2026-01-01-10-00.tbl");
    buildTbl(projectJson(programVersion()), inPrj);

    leaveRecord("session-1", {{"workingCopy", keep}, {"autoSave", keep}}, nullptr);
    leaveRecord("session-2", {{"autoSave", keepProject}, {"project", keepProject}}, nullptr);
    leaveRecord("session-3", {{"workingCopy", inPrj}, {"autoSave", inPrj}}, nullptr);
    leaveRecord("session-4", {{"workingCopy", own}}, nullptr);
    EXPECT_TRUE(project().unsavedWorkOfLastRun().isEmpty());
    EXPECT_TRUE(prompt.choices.isEmpty());
    for (const QString& f : {keep, keepProject, inPrj})
        EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_FALSE(QFileInfo::exists(own)) << "a working copy of its own with nothing in it goes";
    EXPECT_EQ(records().size(), 1);
}

// A lock file left empty, garbled or fresh by a run no longer running does not
// hide that run's work, and never keeps this run from recording its own.
TEST_F(Recovery, ALockWhoseHolderIsGoneIsStaleWhateverItHolds)
{
    const QString file = projectFile("locked.stkt");
    QProcess* child = start("autosave", file);
    kill(child);
    const QString autoSave = docs("STKT/prj/") + autoSaves().value(0);
    const QStringList left = records();
    ASSERT_EQ(left.size(), 1);
    QFile::remove(docs("STKT/") + left.first());
    const QByteArray empty, garbage("\x01\xff garbage\n\n\n", 13);
    const struct {
        const char* what;
        const char* name;
        const QByteArray* lock;
    } locks[] = {
        {"empty", "session-empty", &empty},
        {"garbage", "session-garbage", &garbage},
        {"none", "session-none", nullptr},
        {"an earlier version's", "session", &empty},
    };
    for (const auto& l : locks) {
        SCOPED_TRACE(l.what);
        leaveRecord(l.name, {{"autoSave", autoSave}, {"project", file}}, l.lock);
        EXPECT_EQ(project().unsavedWorkOfLastRun(), QStringList{autoSave});
        const QStringList now = records();
        EXPECT_EQ(now.size(), 2) << now.join(' ').toStdString() << ": this run's own record beside the one left";
        prompt.choiceAnswers << 1;
        EXPECT_FALSE(project().offerUnsavedWork());
        EXPECT_TRUE(QFileInfo::exists(autoSave));
        EXPECT_EQ(records().size(), 1);
        resetProject();
        EXPECT_TRUE(records().isEmpty());
    }

    // A lock held by a running program keeps its record from this start.
    leaveRecord("session-held", {{"autoSave", autoSave}, {"project", file}}, &empty);
    const int fd = ::open(qPrintable(docs("STKT/session-held.lock")), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(project().unsavedWorkOfLastRun().isEmpty());
    resetProject();
    ::close(fd);
    EXPECT_EQ(project().unsavedWorkOfLastRun(), QStringList{autoSave});
}
