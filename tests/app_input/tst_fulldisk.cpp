// The undo log's disk runs full under the input table: every command still ends
// whole, the user is told once in Chinese, and undo takes back nothing the log lost.
#include "WidgetFixture.h"

#include <QFile>

#include <functional>

#include "STKTCElementListWidget.h"
#include "STKTInputColumns.h"
#include "SmallFileSystem.h"
#include "UndoLogRefusals.h"

namespace {

class FullLogDiskTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        // Mounted before the table opens its log there.
        logFolder = documents.path() + QStringLiteral("/Documents/STKT/log");
        ASSERT_TRUE(QDir().mkpath(logFolder));
        disk.reset(new SmallFileSystem(logFolder, 256));
        if (!disk->isMounted())
            GTEST_SKIP() << "no file system of its own can be mounted here: " << disk->error().toStdString();
        WidgetTest::SetUp();
    }
    void TearDown() override
    {
        if (widget)
            WidgetTest::TearDown();
        disk.reset();
    }

    QStringList state() const { return tableContents({table("Detail"), table("Element")}); }
    QStringList refusals() const { return undoLogRefusals(prompt.messages); }
    int untilRefused(const std::function<void()>& command)
    {
        return runUntilRefused(command, [this] { return HasFatalFailure() || !refusals().isEmpty(); });
    }
    void expectToldOnce()
    {
        const QStringList told = refusals();
        ASSERT_EQ(told.size(), 1) << prompt.messages.join('\n').toStdString();
        EXPECT_TRUE(told.first().startsWith(QStringLiteral("磁盘已满"))) << told.first().toStdString();
        EXPECT_EQ(prompt.messages.size(), 1) << prompt.messages.join('\n').toStdString();
    }
    bool editorOpen() const
    {
        for (QLineEdit* e : grid()->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return true;
        return false;
    }
    int detailCount() const
    {
        return table("Detail").createView(QStringLiteral("ElementID = %1").arg(element.id())).recordCount();
    }
    void freeTheDisk() { ASSERT_TRUE(QFile::remove(logFolder + QStringLiteral("/filler"))); }

    QString logFolder;
    std::unique_ptr<SmallFileSystem> disk;
};

}

// A typed length whose log write fails is the length with its weight and the
// element's sum, the editor closed; undo then takes back neither it nor an older
// edit, and with room again the next edit is undone alone.
TEST_F(FullLogDiskTest, ATypedLengthIsWholeAndUndoTakesBackOnlyWhatTheLogHolds)
{
    const QList<TBLRecord> rows = plateRows(2);
    ASSERT_TRUE(typeInGrid(rows[0], InputColumn::Length, "2000"));
    ASSERT_TRUE(refusals().isEmpty()) << prompt.messages.join('\n').toStdString();
    const double perMillimetre = rows[0].asFloat("SumWeight") / 2000;
    ASSERT_GT(perMillimetre, 0);

    ASSERT_TRUE(disk->fill());
    QString typed;
    int n = 0;
    double rowBefore = 0;
    double elementBefore = 0;
    const int ran = untilRefused([&] {
        typed = QString::number(1000 + 10 * ++n);
        rowBefore = rows[1].asFloat("SumWeight");
        elementBefore = element.asFloat("SumWeight");
        ASSERT_TRUE(typeInGrid(rows[1], InputColumn::Length, typed));
    });
    ASSERT_GT(ran, 0);
    expectToldOnce();
    EXPECT_FALSE(editorOpen());
    EXPECT_EQ(rows[1].asFloat("Length"), typed.toDouble());
    EXPECT_NEAR(rows[1].asFloat("SumWeight"), perMillimetre * typed.toDouble(), 1e-3);
    EXPECT_NEAR(element.asFloat("SumWeight") - elementBefore, rows[1].asFloat("SumWeight") - rowBefore, 1e-3);
    EXPECT_EQ(rows[0].asFloat("Length"), 2000.0);

    const QStringList whole = state();
    project->undo();
    EXPECT_TRUE(state() == whole);

    freeTheDisk();
    ASSERT_TRUE(typeInGrid(rows[1], InputColumn::Length, "3000"));
    EXPECT_NEAR(rows[1].asFloat("SumWeight"), perMillimetre * 3000, 1e-3);
    project->undo();
    EXPECT_TRUE(state() == whole);
    EXPECT_EQ(prompt.messages.size(), 1) << prompt.messages.join('\n').toStdString();
}

// A burst of typing on the full disk is told once: the room the emptied log
// makes is soon taken again, and its failures then are the same full disk. Once
// space was freed, the next time the disk runs full is told again.
TEST_F(FullLogDiskTest, ABurstOfTypingOnTheFullDiskIsToldOncePerFullDisk)
{
    const QList<TBLRecord> rows = plateRows(1);
    ASSERT_TRUE(disk->fill());
    int n = 0;
    const auto typeOne = [&] { ASSERT_TRUE(typeInGrid(rows[0], InputColumn::Length, QString::number(1000 + ++n))); };
    ASSERT_GT(untilRefused(typeOne), 0);
    // Far more than the emptied log's room takes.
    for (int i = 0; i < 150 && !HasFatalFailure(); ++i)
        typeOne();
    EXPECT_EQ(refusals().size(), 1) << prompt.messages.join('\n').toStdString();
    EXPECT_EQ(rows[0].asFloat("Length"), double(1000 + n));

    freeTheDisk();
    typeOne();
    ASSERT_TRUE(disk->fill());
    prompt.messages.clear();
    ASSERT_GT(untilRefused(typeOne), 0);
    expectToldOnce();
}

// Delete, cut and paste that meet the full disk each end whole; the undo after
// one takes all of it back or nothing, never a part, nor a command before it.
TEST_F(FullLogDiskTest, DeleteCutAndPasteEndWholeOnTheFullDisk)
{
    STKTCElementListWidget list(mainForm.get());
    mainForm->notifyStateListeners(0, 1, 1);
    const QList<TBLRecord> rows = plateRows(30);
    const struct {
        const char* name;
        // Runs the command once; answers how many rows it should leave.
        std::function<int()> run;
    } commands[] = {
        {"paste",
         [&] {
             const int before = detailCount();
             selectRows(rows.mid(0, 10));
             widget->clickCopy();
             selectRows({rows[0]});
             widget->clickPaste();
             return before + 10;
         }},
        {"cut",
         [&] {
             const int before = detailCount();
             selectRows({lastDetail()});
             widget->clickCut();
             return before - 1;
         }},
        {"delete",
         [&] {
             const int before = detailCount();
             const TBLView all = table("Detail").createView(QStringLiteral("ElementID = %1").arg(element.id()));
             QList<TBLRecord> some;
             for (int i = 1; i <= 8 && i < all.recordCount(); ++i)
                 some << all.record(i);
             selectRows(some);
             widget->deleteRows();
             return before - some.size();
         }},
    };
    int typed = 1000;
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        // An edit logged with room again ends the full disk told before.
        ASSERT_TRUE(typeInGrid(rows[0], InputColumn::Length, QString::number(++typed)));
        prompt.messages.clear();
        mainForm->notifyStateListeners(5, 1, 1);
        ASSERT_TRUE(disk->fill());
        int expected = 0;
        QStringList before;
        const int ran = untilRefused([&] {
            before = state();
            expected = command.run();
        });
        ASSERT_GT(ran, 0);
        expectToldOnce();
        EXPECT_EQ(detailCount(), expected);
        const QStringList whole = state();
        project->undo();
        EXPECT_TRUE(state() == whole || state() == before) << detailCount() << " rows after the undo";
        EXPECT_EQ(prompt.messages.size(), 1) << prompt.messages.join('\n').toStdString();
        freeTheDisk();
    }
}
