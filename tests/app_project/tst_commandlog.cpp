#include "ProjectFixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <functional>

#include "STKTCBatchScope.h"
#include "STKTCCommandLog.h"
#include "STKTCEditBatch.h"
#include "STKTCGridDetailDataSource.h"
#include "TBLGridDataSource.h"
#include "STKTCProject.h"
#include "STKTCStateListener.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "SmallFileSystem.h"
#include "UndoLogRefusals.h"

namespace {

class ProjectHistory : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        project().newProj();
        ASSERT_TRUE(project().isLoaded());
        log = STKTCCommandLog::instance(project().getProjectModel(), false);
        floors = project().getProjectModel().findTable("Floor", "DB");
    }

    void addFloor(const QString& name)
    {
        const TBLRecord r = floors.newRecord();
        r.setAsString("Name", name);
        floors.append(r);
        project().setModified();
    }

    int count() const { return floors.recordCount(); }

    STKTCCommandLog* log = nullptr;
    TBLTable floors;
};

}

TEST_F(ProjectHistory, EmptyHistoryAnswersMinusOne)
{
    EXPECT_EQ(log->undo(), -1);
    EXPECT_EQ(log->redo(), -1);
    EXPECT_EQ(count(), 2);
}

TEST_F(ProjectHistory, TheDetailGridRecordsIntoTheFileLog)
{
    auto* source = dynamic_cast<STKTCGridDetailDataSource*>(log->getDetailDataSource());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->gridDataSource()->commandLog(), log->fileCommandLog());
    // The input table's view took the setting over when it was given the model.
    EXPECT_NE(source->gridDataSource()->gridSetting(), nullptr);
}

TEST_F(ProjectHistory, EachEditIsOneStepAndTheListenersHearUndoAndRedo)
{
    QSignalSpy sync(&project(), &STKTCProject::syncUndoRedoAction);
    addFloor("a");
    addFloor("b");
    EXPECT_EQ(sync.size(), 2);
    ASSERT_EQ(sync.last().at(0).value<TBLFileCommandLog*>(), log->fileCommandLog());
    mainForm->notices.clear();
    project().undo();
    EXPECT_EQ(count(), 3);
    project().redo();
    EXPECT_EQ(count(), 4);
    // The table page's widgets answer with broadcasts of their own; these two are the project's.
    QList<STKTCRecordingMainForm::Notice> history;
    for (const auto& n : mainForm->notices)
        if (n.code == int(StateUndone) || n.code == int(StateRedone))
            history << n;
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history.at(0).code, int(StateUndone));
    EXPECT_EQ(history.at(1).code, int(StateRedone));
    EXPECT_EQ(history.at(1).value1, QVariant(0));
    // An empty command records nothing and says nothing.
    project().logCommand(TBLCommand());
    EXPECT_EQ(sync.size(), 4);
}

// Every receiver hears each mark however others came and went: one connected
// after marks nobody heard, one disconnected, one destroyed, and after every
// connection was dropped at once.
TEST_F(ProjectHistory, EveryReceiverHearsEachMark)
{
    STKTCProject* sender = &project();
    addFloor("unheard");
    int heard = 0;
    const auto first = QObject::connect(sender, &STKTCProject::syncUndoRedoAction, [&] { ++heard; });
    QSignalSpy spy(sender, &STKTCProject::syncUndoRedoAction);
    addFloor("a");
    EXPECT_EQ(heard, 1);
    QObject::disconnect(first);
    addFloor("b");
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(spy.size(), 2);
    {
        QObject receiver;
        QObject::connect(sender, &STKTCProject::syncUndoRedoAction, &receiver, [&] { ++heard; });
        addFloor("c");
        EXPECT_EQ(heard, 2);
    }
    addFloor("d");
    EXPECT_EQ(spy.size(), 4);
    sender->disconnect();
    QObject::connect(sender, &STKTCProject::syncUndoRedoAction, [&] { ++heard; });
    addFloor("e");
    EXPECT_EQ(heard, 3);
    EXPECT_EQ(spy.size(), 4);
}

TEST_F(ProjectHistory, ABatchGoesBackAndForthInOneStep)
{
    addFloor("before");
    log->beginBatch();
    addFloor("a");
    log->beginBatch();  // a second begin keeps the first mark
    addFloor("b");
    addFloor("c");
    log->endBatch();
    log->setBatchUndo(true);
    EXPECT_EQ(count(), 6);
    EXPECT_EQ(log->undo(), 0);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(log->redo(), 0);
    EXPECT_EQ(count(), 6);
    EXPECT_EQ(log->undo(), 0);
    EXPECT_EQ(count(), 3);
    // Below the batch, single steps again.
    EXPECT_GT(log->undo(), 0);
    EXPECT_EQ(count(), 2);
    EXPECT_GT(log->redo(), 0);
    EXPECT_EQ(log->redo(), 0);
    EXPECT_EQ(count(), 6);
}

// A step opened inside another (a dialog's own edits inside the page's step
// around it) ends nothing: the outer step's edits before and after it, its own
// included, go back in one undo and come again in one redo, whichever scope
// stands where.
TEST_F(ProjectHistory, ANestedStepEndsOnlyWithTheStepAroundIt)
{
    using Scope = std::function<void(const std::function<void()>&)>;
    const Scope dialog = [this](const std::function<void()>& body) { const STKTCEditBatch b(&project()); body(); };
    const Scope scope = [this](const std::function<void()>& body) { const STKTCBatchScope b(log); body(); };
    const struct {
        const char* name;
        Scope outer, inner;
    } nestings[] = {
        {"dialog batch in a scope", scope, dialog},
        {"scope in a scope", scope, scope},
        {"scope in a dialog batch", dialog, scope},
        {"dialog batch in a dialog batch", dialog, dialog},
    };
    for (const auto& nesting : nestings) {
        SCOPED_TRACE(nesting.name);
        addFloor("before");
        const int before = count();
        nesting.outer([&] {
            addFloor("a");
            nesting.inner([&] { addFloor("b"); });
            EXPECT_TRUE(log->isInBatch());
            addFloor("c");
        });
        EXPECT_FALSE(log->isInBatch());
        ASSERT_EQ(count(), before + 3);
        EXPECT_EQ(log->undo(), 0);
        EXPECT_EQ(count(), before);
        EXPECT_EQ(log->redo(), 0);
        EXPECT_EQ(count(), before + 3);
        EXPECT_EQ(log->undo(), 0);
        // The command before the outer step is a step of its own.
        EXPECT_GT(log->undo(), 0);
        EXPECT_EQ(count(), before - 1);
        EXPECT_GT(log->redo(), 0);
        EXPECT_EQ(log->redo(), 0);
        EXPECT_EQ(count(), before + 3);
    }
    // A scope inside a batch the caller opened himself leaves it open for him.
    ASSERT_TRUE(log->beginBatch());
    EXPECT_FALSE(log->beginBatch());
    scope([&] { addFloor("d"); });
    EXPECT_TRUE(log->isInBatch());
    addFloor("e");
    log->endBatch();
    EXPECT_EQ(log->undo(), 0);
    EXPECT_EQ(count(), 2 + 4 * 4);
}

// Every batch stays one step, also behind later commands and batches; a command
// logged after an undo replaces the batches it could have redone.
TEST_F(ProjectHistory, EveryBatchStaysOneStepUntilItsRedoTailIsReplaced)
{
    const auto batch = [&](const QStringList& names) {
        log->beginBatch();
        for (const QString& n : names)
            addFloor(n);
        log->endBatch();
        log->setBatchUndo(true);
    };
    batch({"a", "b"});
    addFloor("after");
    batch({"c", "d"});
    EXPECT_EQ(count(), 7);
    EXPECT_EQ(log->undo(), 0);
    EXPECT_EQ(count(), 5);
    EXPECT_FALSE(log->batchUndo());
    EXPECT_GT(log->undo(), 0);
    EXPECT_EQ(count(), 4);
    EXPECT_TRUE(log->batchUndo());
    EXPECT_EQ(log->undo(), 0);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(log->redo(), 0);
    EXPECT_EQ(count(), 4);
    EXPECT_GT(log->redo(), 0);
    EXPECT_EQ(log->redo(), 0);
    EXPECT_EQ(count(), 7);

    EXPECT_EQ(log->undo(), 0);
    EXPECT_GT(log->undo(), 0);
    addFloor("new");  // the batch c, d can no longer come back
    EXPECT_FALSE(log->canRedo());
    EXPECT_GT(log->undo(), 0);
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(log->undo(), 0);
    EXPECT_EQ(count(), 2);
}

// A row written straight to a table, without a logged command, is no part of
// the next batch, and a fresh history keeps what the tables held when it began.
TEST_F(ProjectHistory, UnloggedChangesStayOutOfTheBatch)
{
    const auto addStraight = [&](const QString& name) {
        const TBLRecord r = floors.newRecord();
        r.setAsString("Name", name);
        floors.append(r);
    };
    addStraight("loaded");
    log->startLog({});
    addFloor("a");
    EXPECT_GT(log->undo(), 0);
    EXPECT_EQ(count(), 3);
    EXPECT_FALSE(log->canUndo());

    addStraight("straight");
    log->beginBatch();
    addFloor("b");
    addFloor("c");
    log->endBatch();
    log->setBatchUndo(true);
    EXPECT_EQ(count(), 6);
    EXPECT_EQ(log->undo(), 0);
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(log->redo(), 0);
    EXPECT_EQ(count(), 6);
    EXPECT_EQ(log->undo(), 0);
    // The straight row was a step of its own.
    EXPECT_GT(log->undo(), 0);
    EXPECT_EQ(count(), 3);
}

// A batch that logs nothing (a dialog closed unchanged) changes no history: the
// redo it finds stays, and a row written straight before it rides on the next
// command as it would have without the batch, one undo taking both back.
TEST_F(ProjectHistory, ABatchThatLogsNothingKeepsTheRedoAndTheChangesNotLoggedYet)
{
    addFloor("a");
    addFloor("b");
    EXPECT_GT(log->undo(), 0);
    EXPECT_EQ(count(), 3);
    const TBLRecord r = floors.newRecord();
    r.setAsString("Name", "straight");
    floors.append(r);
    for (int i = 0; i < 2; ++i) {
        const STKTCBatchScope nothing(log);
    }
    EXPECT_TRUE(log->canRedo());
    EXPECT_GT(log->redo(), 0);
    EXPECT_EQ(count(), 5);
    EXPECT_FALSE(log->canRedo());
    addFloor("c");
    EXPECT_EQ(count(), 6);
    EXPECT_EQ(log->undo(), 0);
    EXPECT_EQ(count(), 4);
    EXPECT_GT(log->undo(), 0);
    EXPECT_EQ(count(), 3);
}

TEST_F(ProjectHistory, AnEmptyBatchArmsNothing)
{
    addFloor("a");
    log->beginBatch();
    log->endBatch();
    log->setBatchUndo(true);
    EXPECT_FALSE(log->batchUndo());
    EXPECT_GT(log->undo(), 0);
    EXPECT_EQ(count(), 2);
}

// A command that logs nothing (a fill without cells) leaves the batch before
// it whole, for its undo and for the redo after it.
TEST_F(ProjectHistory, AnEmptyBatchKeepsTheBatchBeforeIt)
{
    const auto emptyBatch = [&] {
        log->beginBatch();
        log->endBatch();
        log->setBatchUndo(true);
    };
    addFloor("before");
    log->beginBatch();
    addFloor("a");
    addFloor("b");
    log->endBatch();
    log->setBatchUndo(true);
    emptyBatch();
    EXPECT_TRUE(log->batchUndo());
    EXPECT_EQ(log->undo(), 0);
    EXPECT_EQ(count(), 3);
    emptyBatch();
    EXPECT_EQ(log->redo(), 0);
    EXPECT_EQ(count(), 5);
}

TEST_F(ProjectHistory, ASaveEmptiesTheHistory)
{
    log->beginBatch();
    addFloor("a");
    log->endBatch();
    log->setBatchUndo(true);
    prompt.saveNames << docs("STKT/prj/h.stkt");
    ASSERT_TRUE(project().save());
    EXPECT_EQ(log->undo(), -1);
    EXPECT_EQ(log->redo(), -1);
    EXPECT_EQ(count(), 3);
}

TEST(ProjectLogName, NamesFollowThePathWithinTheFileNameLimit)
{
    STKTCCommandLog* log = STKTCCommandLog::instance(TBLModel(), false);
    struct Case {
        QString path;
        QString name;
    };
    const Case cases[] = {
        {"C:/Users/u/Documents/STKT/prj/a.stkt", "C___Users_u_Documents_STKT_prj_a.log"},
        {"/home/u/prj/noext", "_home_u_prj_noext.log"},
        {"/home/u/prj/a.b.stkt", "_home_u_prj_a.b.log"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(STKTCCommandLog::encodedLogName(log->logFileName(c.path)), c.name) << c.path.toStdString();

    const QString deep = "/data/" + QString(300, u'x') + "/工程.stkt";
    const QString other = "/other/" + QString(300, u'x') + "/工程.stkt";
    const QString a = STKTCCommandLog::encodedLogName(log->logFileName(deep));
    const QString b = STKTCCommandLog::encodedLogName(log->logFileName(other));
    EXPECT_LE(a.toUtf8().size(), 255);
    EXPECT_TRUE(a.endsWith("_工程.log"));
    EXPECT_NE(a, b);
}

// A changed project closed without saving is freed by the close: neither the last
// command logged nor the grid's records keep it alive, so that the next project's
// first edit does not pay for freeing it.
TEST_F(ProjectHistory, AProjectClosedUnsavedIsFreedByTheClose)
{
    addFloor("a");
    ITBLModel* closed = project().getProjectModel().interfacePtr();
    closed->AddRef();
    floors = TBLTable();
    prompt.answers << STKTCPrompt::No;
    ASSERT_TRUE(project().close());
    EXPECT_EQ(closed->Release(), 0u);
}

namespace {

// The log's folder on a small file system of its own, mounted before the history
// opens its file there.
class FullLogDisk : public ProjectHistory
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(docs("STKT/log")));
        disk.reset(new SmallFileSystem(docs("STKT/log"), 256));
        if (!disk->isMounted())
            GTEST_SKIP() << "no file system of its own can be mounted here: " << disk->error().toStdString();
        ProjectHistory::SetUp();
    }
    void TearDown() override
    {
        ProjectHistory::TearDown();
        disk.reset();
    }

    QStringList refusals() const { return undoLogRefusals(prompt.warnings); }
    int untilRefused(const std::function<void()>& command)
    {
        return runUntilRefused(command, [this] { return !refusals().isEmpty(); });
    }
    void freeTheDisk() { ASSERT_TRUE(QFile::remove(docs("STKT/log/filler"))); }

    std::unique_ptr<SmallFileSystem> disk;
};

}

// A batch of a dialog or of the element list that meets the full disk ends whole and
// is told once in Chinese; the history, which no longer holds it, undoes nothing,
// and with room again the next batch is one step.
TEST_F(FullLogDisk, ABatchThatMeetsTheFullDiskEndsWholeAndUndoTakesNothingBack)
{
    const struct {
        const char* name;
        std::function<void(const std::function<void()>&)> run;
    } kinds[] = {
        {"dialog batch", [this](const std::function<void()>& body) { const STKTCEditBatch batch(&project()); body(); }},
        {"batch scope", [this](const std::function<void()>& body) { const STKTCBatchScope batch(log); body(); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        prompt.warnings.clear();
        addFloor("before");
        ASSERT_TRUE(disk->fill());
        int before = 0;
        const int ran = untilRefused([&] {
            before = count();
            kind.run([&] {
                for (int i = 0; i < 5; ++i)
                    addFloor(QStringLiteral("f%1").arg(i));
            });
        });
        ASSERT_GT(ran, 0);
        EXPECT_EQ(count(), before + 5);
        const QStringList told = refusals();
        ASSERT_EQ(told.size(), 1) << prompt.warnings.join('\n').toStdString();
        EXPECT_TRUE(told.first().startsWith(QStringLiteral("磁盘已满"))) << told.first().toStdString();
        EXPECT_EQ(prompt.warnings.size(), 1) << prompt.warnings.join('\n').toStdString();

        const int now = count();
        EXPECT_FALSE(log->canUndo());
        project().undo();
        EXPECT_EQ(count(), now);
        EXPECT_EQ(prompt.warnings.size(), 1) << prompt.warnings.join('\n').toStdString();

        freeTheDisk();
        kind.run([&] {
            addFloor("x");
            addFloor("y");
        });
        project().undo();
        EXPECT_EQ(count(), now);
        EXPECT_FALSE(log->canUndo());
        EXPECT_EQ(prompt.warnings.size(), 1) << prompt.warnings.join('\n').toStdString();
    }
}

// A project opened while the disk is full opens with its Chinese message only, its
// edits work without a history, and one made with room again is undone alone.
TEST_F(FullLogDisk, AProjectOpenedOnTheFullDiskEditsWithoutHistoryUntilThereIsRoom)
{
    ASSERT_TRUE(disk->fill());
    prompt.answers << STKTCPrompt::No;
    project().newProj();
    ASSERT_TRUE(project().isLoaded());
    log = STKTCCommandLog::instance(project().getProjectModel(), false);
    floors = project().getProjectModel().findTable("Floor", "DB");
    EXPECT_EQ(refusals().size(), 1);
    EXPECT_EQ(prompt.warnings.size(), 1) << prompt.warnings.join('\n').toStdString();

    addFloor("a");
    EXPECT_EQ(count(), 3);
    project().undo();
    EXPECT_EQ(count(), 3);

    freeTheDisk();
    addFloor("b");
    project().undo();
    EXPECT_EQ(count(), 3);
    EXPECT_FALSE(log->canUndo());
    EXPECT_EQ(prompt.warnings.size(), 1) << prompt.warnings.join('\n').toStdString();
}

// Writes a batch logs only at its end (sums written last) that the full disk refuses
// leave no stale undo button: the controls hear that the history is gone.
TEST_F(FullLogDisk, TheUndoControlsFollowAHistoryDroppedAtTheEndOfABatch)
{
    bool undoShown = false;
    QObject::connect(&project(), &STKTCProject::syncUndoRedoAction, &project(),
                     [&](TBLFileCommandLog* shown) { undoShown = shown && shown->canUndo(); });
    addFloor("before");
    ASSERT_TRUE(undoShown);
    ASSERT_TRUE(disk->fill());
    const int ran = untilRefused([&] {
        const STKTCBatchScope batch(log);
        for (int i = 0; i < 5; ++i) {
            const TBLRecord r = floors.newRecord();
            r.setAsString("Name", QStringLiteral("s%1").arg(i));
            floors.append(r);
        }
    });
    ASSERT_GT(ran, 0);
    EXPECT_FALSE(log->canUndo());
    EXPECT_FALSE(undoShown);
}
