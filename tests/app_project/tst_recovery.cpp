// The start after a run that did not end normally: what it offers, where the work
// goes once taken, and what it never offers nor deletes.
#include "ProjectFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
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
#include "STKTCRecoveryDialog.h"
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

void age(const QString& path, const QDateTime& when)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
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
            rows << list->topLevelItem(i)->text(0) + u'|' + list->topLevelItem(i)->text(3);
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
    age(file, now.addSecs(-3 * 3600));
    const QString older = docs("STKT/prj/jobC-2026-01-01-10-00.stkt");
    const QString newer = docs("STKT/prj/jobC-2026-01-01-11-00.stkt");
    for (const auto& [save, when] : {std::pair{older, now.addSecs(-2 * 3600)}, std::pair{newer, now.addSecs(-60)}}) {
        buildTbl(projectJson(programVersion()), save);
        age(save, when);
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
                                list->topLevelItem(i)->text(2), list->topLevelItem(i)->text(3)}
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
    const QString fileTime = minute(file);
    EXPECT_EQ(rows, QStringList({"jobC.stkt|" + newerTime + '|' + fileTime + "|本工程最新",
                                 "jobC.stkt|" + olderTime + '|' + fileTime + "|较早"}));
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

// Work left for later, by Escape or by an open the user then cancelled, is offered
// at every start until it is opened or discarded, even once the project has been
// opened and saved again: the offer then says the copy is older than the file.
TEST_F(Recovery, WorkLeftForLaterIsOfferedUntilOpenedOrDiscarded)
{
    const char* const ways[] = {"Escape", "its open cancelled"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        const bool cancelled = QByteArray(way) != "Escape";
        const QString file = projectFile(QStringLiteral("left-%1.stkt").arg(cancelled));
        const QStringList before = autoSaves();
        kill(start("autosave", file));
        QStringList made = autoSaves();
        for (const QString& old : before)
            made.removeAll(old);
        ASSERT_EQ(made.size(), 1);
        const QString autoSave = docs("STKT/prj/") + made.first();
        if (cancelled) {
            // Another project with unsaved work is open; its question is answered 取消.
            ASSERT_TRUE(project().open(projectFile("other.stkt")));
            project().setModified();
            prompt.answers << STKTCPrompt::Cancel;
            prompt.choiceAnswers << 0;
        } else {
            prompt.choiceAnswers << -1;
        }
        EXPECT_FALSE(project().offerUnsavedWork());
        EXPECT_NE(project().filePath(), file);

        resetProject();
        ASSERT_TRUE(project().open(file));
        ASSERT_TRUE(project().save());
        ASSERT_FALSE(floorsInFile(file).contains("第 9 层"));
        resetProject();
        ASSERT_EQ(project().unsavedWorkOfLastRun(), QStringList{autoSave});
        prompt.choices.clear();
        prompt.choiceAnswers << 0;
        ASSERT_TRUE(project().offerUnsavedWork());
        const QString text = prompt.choices.value(0);
        for (const QString& part : {minute(autoSave), minute(file), QStringLiteral("比工程文件旧")})
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
        EXPECT_EQ(project().filePath(), file);
        EXPECT_TRUE(project().isModified());
        EXPECT_TRUE(floorsIn(project().getProjectModel()).contains("第 9 层"));

        resetProject();
        EXPECT_TRUE(project().unsavedWorkOfLastRun().isEmpty()) << "opened: offered no more";
        resetProject();
    }
}

// A window that had the project read-only left work: its row says so and takes no
// part in which save of the project is newest, and it opens as a new project whose
// save asks for a name; the project file stays as it was.
TEST_F(Recovery, AReadOnlyWindowsWorkOpensAsANewProject)
{
    const QString file = projectFile("jobF.stkt");
    kill(start("autosave", file));
    kill(start("autosave", file));
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    kill(start("autosave", file));
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    const QByteArray before = readBytes(file);
    ASSERT_EQ(project().unsavedWorkOfLastRun().size(), 3);

    QStringList notes;
    prompt.dialogs = [&](QDialog* dialog) {
        auto* list = dialog->findChild<QTreeWidget*>();
        for (int i = 0; list && i < list->topLevelItemCount(); ++i)
            notes << list->topLevelItem(i)->text(3);
        list->setCurrentItem(list->topLevelItem(0));
        clickButton(dialog, "打开");
        return dialog->result();
    };
    ASSERT_TRUE(project().offerUnsavedWork());
    ASSERT_EQ(notes.size(), 3);
    EXPECT_TRUE(notes.at(0).startsWith("只读窗口的副本")) << notes.join(' ').toStdString();
    EXPECT_TRUE(notes.at(1).startsWith("本工程最新")) << notes.join(' ').toStdString();
    EXPECT_TRUE(notes.at(2).startsWith("较早")) << notes.join(' ').toStdString();
    EXPECT_TRUE(project().isNewProject());
    EXPECT_TRUE(project().isModified());
    EXPECT_NE(project().filePath(), file);
    EXPECT_TRUE(floorsIn(project().getProjectModel()).contains("第 9 层"));

    const QString copy = docs("STKT/prj/jobF-copy.stkt");
    prompt.saveNames << copy;
    ASSERT_TRUE(project().save());
    EXPECT_EQ(prompt.dialogStarts.size(), 1);
    EXPECT_TRUE(floorsInFile(copy).contains("第 9 层"));
    EXPECT_EQ(readBytes(file), before);
    prompt.dialogs = nullptr;
    resetProject();
    EXPECT_EQ(project().unsavedWorkOfLastRun().size(), 2) << "the others left for later";
}

// Saves of one project made in the same minute, or the same second, read apart.
TEST_F(Recovery, RowsOfTheSameTimeAreToldApart)
{
    const QString file = projectFile("jobG.stkt");
    age(file, QDateTime(QDate(2025, 12, 1), QTime(9, 0)));
    const QDateTime at(QDate(2026, 1, 1), QTime(10, 0, 5));
    const struct {
        const char* name;
        QDateTime when;
    } saves[] = {{"jobG-2026-01-01-10-00.stkt", at.addSecs(30)},
                 {"jobG-2026-01-01-10-00-2.stkt", at.addSecs(30)},
                 {"jobG-2026-01-01-10-00-3.stkt", at}};
    for (const auto& save : saves) {
        buildTbl(projectJson(programVersion()), docs("STKT/prj/") + save.name);
        age(docs("STKT/prj/") + save.name, save.when);
        leaveRecord(QStringLiteral("session-%1").arg(save.name), {{"autoSave", docs("STKT/prj/") + save.name}, {"project", file}},
                    nullptr);
    }
    QStringList rows;
    prompt.dialogs = [&](QDialog* dialog) {
        auto* list = dialog->findChild<QTreeWidget*>();
        for (int i = 0; list && i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0) + u'|' + list->topLevelItem(i)->text(1) + u'|'
                        + list->topLevelItem(i)->text(3).remove(u'\n');  // in lines on a narrow screen
        clickButton(dialog, "以后再说");
        return dialog->result();
    };
    EXPECT_FALSE(project().offerUnsavedWork());
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()).size(), 3) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.at(2).contains(QStringLiteral("10:00:05"))) << rows.at(2).toStdString();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(rows.at(i).contains(QStringLiteral("10:00:35"))) << rows.at(i).toStdString();
        EXPECT_TRUE(rows.filter(saves[i].name).size() == 1) << rows.join('\n').toStdString();
    }
}

// One thing at a time: an open or a new project let in while the offer is asked
// is refused, and an offer let in while an open asks its question comes after it.
TEST_F(Recovery, NoOpenRunsInsideTheOfferNorTheOfferInsideAnOpen)
{
    const QString file = projectFile("jobH.stkt");
    const QString other = projectFile("otherH.stkt");
    kill(start("autosave", file));
    bool openedInside = true;
    prompt.duringChoice = [&] {
        openedInside = project().open(other);
        project().newProj();
    };
    prompt.choiceAnswers << 0;
    ASSERT_TRUE(project().offerUnsavedWork());
    EXPECT_FALSE(openedInside);
    EXPECT_EQ(project().filePath(), file);
    EXPECT_FALSE(project().isNewProject());
    EXPECT_TRUE(floorsIn(project().getProjectModel()).contains("第 9 层"));
    EXPECT_TRUE(prompt.questions.isEmpty());

    resetProject();
    kill(start("autosave", file));
    ASSERT_EQ(project().unsavedWorkOfLastRun().size(), 1);
    ASSERT_TRUE(project().open(other));
    project().setModified();
    bool answered = true;
    int choicesInside = -1;
    prompt.choices.clear();
    prompt.duringQuestion = [&] {
        answered = project().offerUnsavedWork();
        choicesInside = prompt.choices.size();
    };
    prompt.answers << STKTCPrompt::No;
    ASSERT_TRUE(project().open(file));
    EXPECT_FALSE(answered);
    EXPECT_EQ(choicesInside, 0);
    EXPECT_FALSE(floorsIn(project().getProjectModel()).contains("第 9 层"));
    prompt.choiceAnswers << 1;
    EXPECT_TRUE(testwait::waitFor("the offer made after the open", [&] { return prompt.choices.size() == 1; }));
}

namespace {

// Runs the list as the user sees it: shown, then worked by act.
std::function<int(QDialog*)> workList(const std::function<void(STKTCRecoveryDialog*)>& act)
{
    return [act](QDialog* dialog) {
        QTimer::singleShot(0, dialog, [dialog, act] { act(static_cast<STKTCRecoveryDialog*>(dialog)); });
        return dialog->exec();
    };
}

QString rowName(const QTreeWidgetItem* row)
{
    return row ? row->text(0) + u'|' + row->text(3) : QString();
}

QStringList selectedRows(const QTreeWidget* list)
{
    QStringList rows;
    for (const QTreeWidgetItem* row : list->selectedItems())
        rows << rowName(row);
    return rows;
}

}

class RecoveryList : public Recovery
{
protected:
    // An automatic save of project, made secondsAgo, left by a run that did not end
    // (left for later when deferred).
    QString leaveSave(const QString& project, const QString& name, int secondsAgo, bool deferred = false)
    {
        const QString save = docs("STKT/prj/") + name;
        buildTbl(projectJson(programVersion()), save);
        age(save, QDateTime::currentDateTime().addSecs(-secondsAgo));
        QMap<QString, QString> values{{"autoSave", save}, {"project", project}};
        if (deferred)
            values.insert("deferred", "true");
        leaveRecord("session-" + name, values, nullptr);
        return save;
    }
    // Every project file, automatic save and record gone, for the next case.
    void removeAll()
    {
        resetProject();
        ASSERT_TRUE(QDir(docs("STKT/prj")).removeRecursively());
        for (const QString& record : QDir(docs("STKT")).entryList({"session*"}, QDir::Files))
            ASSERT_TRUE(QFile::remove(docs("STKT/") + record));
    }
};

// Started by a project file, the list proposes that file's own work, and Return
// opens nothing the user did not choose: not another project's work, nor work
// older than its project file, which Ctrl+S would write over the newer file.
TEST_F(RecoveryList, ReturnOpensOnlyTheStartsOwnWorkNoOlderThanItsFile)
{
    const struct {
        const char* name;
        bool started;         // by jobW.stkt
        const char* wCopy;    // "newer" or "older" than its file, or "none"
        const char* proposed; // the row chosen at first
        bool opensW;          // Return opens jobW's work; else, when proposed is jobP's, jobP's
    } cases[] = {
        {"its copy newer than its file, another project's newest", true, "newer", "jobW.stkt", true},
        {"its copy older than its file, left for later", true, "older", "jobW.stkt", false},
        {"no copy of it, two of another project", true, "none", "", false},
        {"no file named: the newest", false, "newer", "jobP.stkt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString w = projectFile("jobW.stkt");
        const QString p = projectFile("jobP.stkt");
        const QByteArray wAsSaved = readBytes(w);
        const QString copy = c.wCopy;
        age(w, QDateTime::currentDateTime().addSecs(copy == "older" ? -60 : -3 * 3600));
        age(p, QDateTime::currentDateTime().addSecs(-3 * 3600));
        leaveSave(p, "jobP-2026-01-01-12-00.stkt", 10);
        if (copy == "none")
            leaveSave(p, "jobP-2026-01-01-11-00.stkt", 20);
        else
            leaveSave(w, "jobW-2026-01-01-10-00.stkt", copy == "older" ? 2 * 3600 : 60, copy == "older");
        resetProject();
        ASSERT_EQ(project().unsavedWorkOfLastRun().size(), 2);

        QStringList proposed;
        QString intro;
        prompt.dialogs = workList([&](STKTCRecoveryDialog* dialog) {
            proposed = selectedRows(dialog->list());
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                intro += label->text();
            QTest::keyClick(dialog->list(), Qt::Key_Return);
        });
        const bool opened = project().offerUnsavedWork(c.started ? w : QString());
        prompt.dialogs = nullptr;
        const QString wanted = c.proposed;
        ASSERT_EQ(proposed.size(), wanted.isEmpty() ? 0 : 1) << proposed.join(' ').toStdString();
        if (!wanted.isEmpty())
            EXPECT_TRUE(proposed.first().startsWith(wanted + '|')) << proposed.first().toStdString();
        EXPECT_EQ(intro.contains(QStringLiteral("要打开的工程“jobW.stkt”没有留下")), copy == "none")
            << intro.toStdString();
        const bool opensP = wanted == "jobP.stkt";
        EXPECT_EQ(opened, c.opensW || opensP);
        EXPECT_EQ(project().filePath(), c.opensW ? w : opensP ? p : QString());
        // What Ctrl+S then writes: nothing over the file the user saved last.
        if (!c.opensW) {
            project().save();
            EXPECT_EQ(readBytes(w), wAsSaved);
        }
        mainForm->closePages();
        resetProject();
        EXPECT_EQ(project().unsavedWorkOfLastRun().size(), opened ? 1 : 2) << "nothing dropped unasked";
        ASSERT_NO_FATAL_FAILURE(removeAll());
    }
}

// With one offer the box's Return is 打开 only for the start's own work, no older
// than its file; else it is 以后再说, which leaves the work for the next start.
TEST_F(RecoveryList, OneOffersReturnOpensOnlyTheStartsOwnWorkNoOlderThanItsFile)
{
    const struct {
        const char* name;
        bool started;
        bool other;   // the work is of another project
        bool older;
        bool returnOpens;
    } cases[] = {
        {"its own, newer", true, false, false, true},
        {"its own, older", true, false, true, false},
        {"another project's", true, true, false, false},
        {"no file named, newer", false, false, false, true},
        {"no file named, older", false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString w = projectFile("jobW.stkt");
        const QString p = projectFile("jobP.stkt");
        age(w, QDateTime::currentDateTime().addSecs(c.older ? -60 : -3 * 3600));
        age(p, QDateTime::currentDateTime().addSecs(-3 * 3600));
        leaveSave(c.other ? p : w, "job-2026-01-01-10-00.stkt", c.older ? 2 * 3600 : 600, c.older);
        resetProject();
        ASSERT_EQ(project().unsavedWorkOfLastRun().size(), 1);
        prompt.choiceAnswers << -1;
        EXPECT_FALSE(project().offerUnsavedWork(c.started ? w : QString()));
        ASSERT_EQ(prompt.choiceDefaults.size(), 1);
        const QStringList buttons = prompt.choiceButtons.first();
        const QString byReturn = buttons.value(prompt.choiceDefaults.first());
        EXPECT_EQ(byReturn, c.returnOpens ? QStringLiteral("打开") : QStringLiteral("以后再说"))
            << buttons.join(' ').toStdString();
        EXPECT_EQ(prompt.choices.first().contains(QStringLiteral("要打开的工程“jobW.stkt”没有留下")), c.other);
        prompt.choices.clear();
        prompt.choiceButtons.clear();
        prompt.choiceDefaults.clear();
        resetProject();
        EXPECT_EQ(project().unsavedWorkOfLastRun().size(), 1) << "left for later";
        ASSERT_NO_FATAL_FAILURE(removeAll());
    }
}

// The older saves of one project go on their own (丢弃所选), out of the list at
// once; the rest is opened or left as the user says, and no automatic save is deleted.
TEST_F(RecoveryList, TheChosenRowsAreDiscardedAlone)
{
    const struct {
        const char* name;
        const char* then;
        QStringList next;  // offered at the next start, by project
    } cases[] = {
        {"then the newest opened", "打开", {"jobQ.stkt"}},
        {"then left for later", "以后再说", {"jobP.stkt", "jobQ.stkt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = projectFile("jobP.stkt");
        const QString q = projectFile("jobQ.stkt");
        for (const QString& file : {p, q})
            age(file, QDateTime::currentDateTime().addSecs(-5 * 3600));
        const QStringList saves{leaveSave(p, "jobP-2026-01-01-12-00.stkt", 60),
                                leaveSave(q, "jobQ-2026-01-01-11-30.stkt", 600),
                                leaveSave(p, "jobP-2026-01-01-11-00.stkt", 3600),
                                leaveSave(p, "jobP-2026-01-01-10-00.stkt", 2 * 3600)};
        resetProject();
        QStringList left;
        bool openDisabledForTwo = false;
        const QString then = QString::fromUtf8(c.then);
        prompt.dialogs = workList([&](STKTCRecoveryDialog* dialog) {
            QTreeWidget* list = dialog->list();
            ASSERT_EQ(list->topLevelItemCount(), 4);
            list->clearSelection();
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(3) == QStringLiteral("较早"))
                    list->topLevelItem(i)->setSelected(true);
            for (const QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("打开"))
                    openDisabledForTwo = !b->isEnabled();
            clickButton(dialog, "丢弃所选");
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                left << list->topLevelItem(i)->text(0);
            list->setCurrentItem(list->topLevelItem(0));
            clickButton(dialog, then);
        });
        EXPECT_EQ(project().offerUnsavedWork(), then == "打开");
        prompt.dialogs = nullptr;
        EXPECT_TRUE(openDisabledForTwo) << "打开 takes one row";
        EXPECT_EQ(left, QStringList({"jobP.stkt", "jobQ.stkt"}));
        if (then == "打开")
            EXPECT_EQ(project().filePath(), p);
        mainForm->closePages();
        resetProject();
        QStringList next;
        for (const QString& save : project().unsavedWorkOfLastRun())
            next << QFileInfo(save).fileName().section('-', 0, 0) + ".stkt";
        EXPECT_EQ(next, c.next);
        for (const QString& save : saves)
            EXPECT_TRUE(QFileInfo::exists(save)) << save.toStdString();
        ASSERT_NO_FATAL_FAILURE(removeAll());
    }
}

// The 说明 column shows each note whole, inside the list, on a screen wide enough
// for every column and on one too narrow for long project names.
TEST_F(RecoveryList, EveryNoteIsShownWhole)
{
    for (const int nameLength : {8, 160}) {
        SCOPED_TRACE(nameLength);
        const QString name = QString(nameLength, u'n') + ".stkt";
        const QString file = projectFile(name);
        age(file, QDateTime::currentDateTime().addSecs(-60));
        // Saves of the same second read apart by their files, in the note.
        const QString stem = QString(nameLength, u'n') + "-2026-01-01-10-00";
        for (const QString& save : {stem + ".stkt", stem + "-2.stkt", stem + "-3.stkt"}) {
            const QString path = leaveSave(file, save, 3600, true);
            age(path, QDateTime(QDate(2026, 1, 1), QTime(10, 0, 5)));
        }
        resetProject();
        int checked = 0;
        prompt.dialogs = workList([&](STKTCRecoveryDialog* dialog) {
            QTreeWidget* list = dialog->list();
            ASSERT_TRUE(testwait::waitFor("the list laid out", [&] { return list->viewport()->width() > 0; }));
            QApplication::processEvents();
            const QAbstractItemView* view = list;
            const int needed = view->sizeHintForColumn(3);
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                const QRect cell = list->visualItemRect(list->topLevelItem(i));
                const int left = list->header()->sectionViewportPosition(3);
                const int width = list->header()->sectionSize(3);
                EXPECT_GE(width, needed);
                EXPECT_GE(left, 0);
                EXPECT_LE(left + width, list->viewport()->width()) << list->topLevelItem(i)->text(3).toStdString();
                const QFontMetrics metrics(list->font());
                for (const QString& line : list->topLevelItem(i)->text(3).split(u'\n'))
                    EXPECT_LT(metrics.horizontalAdvance(line), width) << line.toStdString();
                EXPECT_GE(cell.height(), metrics.height() * list->topLevelItem(i)->text(3).count(u'\n'));
                ++checked;
            }
            const QRect screen = dialog->screen()->availableGeometry();
            EXPECT_LE(dialog->frameGeometry().width(), screen.width());
            clickButton(dialog, "以后再说");
        });
        EXPECT_FALSE(project().offerUnsavedWork());
        prompt.dialogs = nullptr;
        EXPECT_EQ(checked, 3);
        ASSERT_NO_FATAL_FAILURE(removeAll());
    }
}
