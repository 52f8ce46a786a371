// Engine commands kept in a command-log file: the log's walks over real
// commands, checked through the file's header and the model's content, a
// project edited, saved, undone and redone, and damaged log files.

#include <QFile>
#include <QtEndian>

#include <functional>
#include <iterator>
#include <memory>

#include "CommandFixture.h"
#include "TBLFileCommandLog.h"
#include "TBXException.h"

namespace {

// The log file begins with three little-endian 32-bit numbers, 12 bytes in all. savedMark and
// position are offsets from the start of the file, so in an empty log both are 12; gap is a length
// in bytes.
struct Header {
    quint32 savedMark = 0;
    quint32 position = 0;
    quint32 gap = 0;
    bool operator==(const Header& o) const
    {
        return savedMark == o.savedMark && position == o.position && gap == o.gap;
    }
};

// GoogleTest finds this through the argument's namespace and prints the three numbers in a failure
// in place of raw bytes.
void PrintTo(const Header& h, std::ostream* os)
{
    *os << "{" << h.savedMark << ", " << h.position << ", " << h.gap << "}";
}

// Gives an empty array when the file cannot be opened. headerOf then returns zeros, which differ
// from the 12, 12, 0 of a fresh log, so a missing file does not pass for an empty one.
QByteArray fileBytes(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Header headerOf(const QString& name)
{
    const QByteArray b = fileBytes(name);
    Header h;
    if (b.size() >= 12) {
        h.savedMark = qFromLittleEndian<quint32>(b.constData());
        h.position = qFromLittleEndian<quint32>(b.constData() + 4);
        h.gap = qFromLittleEndian<quint32>(b.constData() + 8);
    }
    return h;
}

// Where the data of the last record starts.
int lastData(const QByteArray& b)
{
    // A record is its length, its data and the length once more, so the last four bytes of the
    // file lead back to the data. With one record of 50 data bytes the file has 12 + 4 + 50 + 4 =
    // 70 bytes, and 70 - 4 - 50 = 16. The file has to end with a complete record.
    return b.size() - 4 - int(qFromLittleEndian<quint32>(b.constData() + b.size() - 4));
}

// A project with its log file, and the content after each logged step.
class LoggedProject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder "log" does not exist yet; the log has to create it for the file to appear.
        fileName = dir.filePath("log/p.log");
        log = std::make_unique<TBLFileCommandLog>(fileName, TBLModel(m.model.get()));
        // Entry 0 is the untouched project, so entry n is the content after the nth step.
        states << contentOf(m.model.get());
    }

    // Makes one change, logs it as one command and returns the position.
    quint32 step(const std::function<void()>& change)
    {
        // The change has to run before the take, which collects everything it recorded into one
        // command. The returned position is the offset just behind the new record. Contents are
        // only ever added to states, also after an undo, so its indexes count steps made and not
        // records left in the log.
        change();
        log->addCommand(TBLCommand(m.model->takeCommand(), TBLAdoptTag()));
        states << contentOf(m.model.get());
        return log->position();
    }

    // Three commands: a field write, a deletion, a move.
    void threeSteps()
    {
        // Step 3 works on what step 2 left: with record 2 deleted the order is 1, 3, and the move
        // swaps the two.
        p1 = step([&] { m.byId(1)->setAsInteger("Qty", 10); });
        p2 = step([&] { m.element->deleteRecord(m.byId(2).get()); });
        p3 = step([&] { m.element->moveRecord(0, 1); });
    }

    QString content() { return contentOf(m.model.get()); }
    Header header() const { return headerOf(fileName); }

    // Members are destroyed in reverse order, so the log goes before the model it works on and
    // before the directory that holds its file.
    QTemporaryDir dir;
    ProjectModel m;
    QString fileName;
    std::unique_ptr<TBLFileCommandLog> log;
    QStringList states;
    quint32 p1 = 0, p2 = 0, p3 = 0;
};

} // namespace

TEST_F(LoggedProject, FreshLogIsTheBareHeader)
{
    EXPECT_EQ(header(), (Header{12, 12, 0}));
    EXPECT_EQ(fileBytes(fileName).size(), 12);
    EXPECT_FALSE(log->canUndo());
    EXPECT_FALSE(log->canRedo());
    EXPECT_FALSE(log->isModified());
    // -1 is the answer when there is nothing to undo.
    EXPECT_EQ(log->undo(), -1);
    EXPECT_EQ(content(), states.at(0));
}

TEST_F(LoggedProject, RecordsHoldTheCommandIdentifierFirst)
{
    threeSteps();
    const QByteArray b = fileBytes(fileName);
    ASSERT_GT(b.size(), 18);
    // The first record starts at 12 and has a four-byte length on either side of its data, so it
    // ends at 12 + 8 + data length, which is the position after the first step. Its data starts at
    // 16 with the identifier.
    EXPECT_EQ(qFromLittleEndian<quint32>(b.constData() + 12) + 8 + 12, p1);
    EXPECT_EQ(b.mid(16, 2), QByteArray("\x01\x00", 2));
    // Nothing was committed, so the saved mark still stands at the bare header while the position
    // is at the end of the file.
    EXPECT_EQ(header(), (Header{12, p3, 0}));
    EXPECT_EQ(quint32(b.size()), p3);
}

TEST_F(LoggedProject, UndoAndRedoWalkTheCommandsAndWriteThePosition)
{
    threeSteps();
    struct Move {
        bool undo;
        int result;
        int state;
        quint32 position;
    };
    // Each row gives the direction, the result, the index into states and the position expected in
    // the file. The walk runs against both ends on purpose: there the result is -1 and neither
    // content nor position changes.
    const Move moves[] = {{true, 1, 2, p2}, {true, 1, 1, p1}, {false, 1, 2, p2}, {true, 1, 1, p1},
                          {true, 1, 0, 12}, {true, -1, 0, 12}, {false, 1, 1, p1}, {false, 1, 2, p2},
                          {false, 1, 3, p3}, {false, -1, 3, p3}};
    for (const Move& mv : moves) {
        EXPECT_EQ(mv.undo ? log->undo() : log->redo(), mv.result);
        EXPECT_EQ(content(), states.at(mv.state));
        EXPECT_EQ(header(), (Header{12, mv.position, 0}));
    }
}

TEST_F(LoggedProject, NewCommandAfterAnUndoDropsTheUndoneRecord)
{
    threeSteps();
    log->undo();
    // The undo moved the position back to p2, so the new record is written there, over the undone
    // third one.
    const quint32 p4 = step([&] { m.byId(3)->setAsString("Name", "new"); });
    EXPECT_FALSE(log->canRedo());
    EXPECT_EQ(header(), (Header{12, p4, 0}));
    EXPECT_EQ(quint32(fileBytes(fileName).size()), p4) << "dropped records are cut off the file";
    EXPECT_EQ(log->undo(), 1);
    EXPECT_EQ(content(), states.at(2));
    EXPECT_EQ(log->undo(), 1);
    EXPECT_EQ(content(), states.at(1));
    EXPECT_EQ(log->redo(), 1);
    EXPECT_EQ(log->redo(), 1);
    // The new command was the fourth step, hence entry 4. Entry 3, the undone move, can no longer
    // be reached.
    EXPECT_EQ(content(), states.at(4));
}

// Commit, two undos, a new command: the undone records stay before the saved
// mark as the gap, and the walks step over it.
TEST_F(LoggedProject, GapKeepsTheSavedRecordsAndWalksStepOverIt)
{
    threeSteps();
    log->commit();
    EXPECT_EQ(header(), (Header{p3, p3, 0}));
    log->undo();
    log->undo();
    EXPECT_EQ(content(), states.at(1));
    // With p1 = 100, p2 = 150 and p3 = 190, the two undos put the position at 100. Records 2 and 3
    // lie before the saved mark and stay, so the new one is written from 190 on and the gap is 190
    // - 100 = 90 bytes.
    const quint32 p4 = step([&] { m.byId(3)->setAsInteger("Qty", 33); });
    EXPECT_EQ(header(), (Header{p3, p4, p3 - p1}));

    EXPECT_EQ(log->undo(), 1);
    EXPECT_EQ(content(), states.at(1)) << "the new command undone";
    // The position stops behind the gap, at the start of the record just undone, not at p1.
    EXPECT_EQ(header().position, p3);
    // This undo has to go back from p3 over the gap to p1 before it finds the first record, and
    // then ends at its start, 12.
    EXPECT_EQ(log->undo(), 1);
    EXPECT_EQ(content(), states.at(0)) << "the gap stepped over";
    EXPECT_EQ(header().position, 12u);
    EXPECT_EQ(log->redo(), 1);
    EXPECT_EQ(content(), states.at(1));
    EXPECT_EQ(log->redo(), 1);
    EXPECT_EQ(content(), states.at(4)) << "redo stepped over the gap";
    EXPECT_EQ(header(), (Header{p3, p4, p3 - p1}));
}

TEST_F(LoggedProject, CommitClosesTheGap)
{
    threeSteps();
    log->commit();
    log->undo();
    log->undo();
    const quint32 p4 = step([&] { m.byId(3)->setAsInteger("Qty", 33); });
    log->commit();
    // Commit takes the undone records out of the file, so all behind them moves down by the gap.
    // With p1 = 100, p3 = 190 and p4 = 240 the new end is 240 - 90 = 150, and saved mark and
    // position both stand there.
    const quint32 end = p4 - (p3 - p1);
    EXPECT_EQ(header(), (Header{end, end, 0}));
    EXPECT_EQ(quint32(fileBytes(fileName).size()), end);
    EXPECT_FALSE(log->isModified());
    EXPECT_EQ(log->undo(), 1);
    EXPECT_EQ(content(), states.at(1));
    EXPECT_EQ(log->undo(), 1);
    EXPECT_EQ(content(), states.at(0));
    // Only the first and the fourth step are left in the file, so a third undo finds nothing.
    EXPECT_EQ(log->undo(), -1);
}

TEST_F(LoggedProject, CaptionsLeaveThePositionAlone)
{
    p1 = step([&] { m.byId(1)->setAsInteger("Qty", 10); });
    QStringList captions;
    // Up to two captions are asked for but one command is there, so the result is 1. Finding
    // captions means walking the records, yet neither the position in memory nor the one in the
    // file may move.
    EXPECT_EQ(log->undoCaption(2, captions), 1);
    EXPECT_EQ(captions, QStringList{"Undo Element"});
    EXPECT_EQ(log->position(), p1);
    EXPECT_EQ(header().position, p1);
    EXPECT_EQ(log->redoCaption(2, captions), 0);
    EXPECT_EQ(log->redo(), -1);
    EXPECT_EQ(content(), states.at(1));
}

// Edits of every kind, the project saved, the log reopened: undoing all of
// them gives back the loaded project, redoing all gives the saved one, ids
// included.
TEST(ProjectHistory, EditSaveUndoRedoRestoresValuesAndIds)
{
    QTemporaryDir dir;
    const QString original = dir.filePath("prj/a.stkt");
    const QString edited = dir.filePath("prj/b.stkt");
    {
        // The fixture serves only to write a project file. The model under test is loaded from
        // that file, so its history starts from loaded content.
        ProjectModel fixture;
        QDir().mkpath(dir.filePath("prj"));
        fixture.save(original);
    }
    TestModel m(tbl::ModelProject);
    ASSERT_EQ(m.load(original), tbl::Loaded);
    EXPECT_FALSE(Ref<ITBLCommand>(m.model->takeCommand()));
    const QString loaded = contentOf(m.model.get());
    const QString logName = dir.filePath("log/a.log");
    // The tables are looked up after the load, so they belong to the loaded content.
    Ref<ITBLTable> element = m.model->findTable("Element", "DB");
    Ref<ITBLTable> floor = m.model->findTable("Floor", "DB");

    const std::function<void()> edits[] = {
        [&] { Ref<ITBLRecord>(element->recordByID(1))->setAsString("Name", "改"); },
        [&] { Ref<ITBLRecord>(element->recordByID(3))->setAsVariant("Made", QVariant()); },
        [&] {
            Ref<ITBLRecord> r = element->newRecord();
            r->setAsInteger("Qty", 7);
            element->insertRecord(0, r.get());
            // Written after the insertion but before the take, so this value and the new record
            // share one command and one undo.
            r->setAsFloat("Weight", 0.25);
        },
        [&] { element->deleteRecord(Ref<ITBLRecord>(element->recordByID(2)).get()); },
        [&] { element->moveRecord(2, 0); },
        [&] { element->sortByField("Qty"); },
        [&] { floor->clear(); },
    };
    {
        // The inner scope destroys the log before it is opened again, so the second one can know
        // the history only from the file.
        TBLFileCommandLog log(logName, TBLModel(m.model.get()));
        for (const auto& edit : edits) {
            edit();
            log.addCommand(TBLCommand(m.model->takeCommand(), TBLAdoptTag()));
        }
        m.save(edited);
    }
    TestModel saved(tbl::ModelProject);
    ASSERT_EQ(saved.load(edited), tbl::Loaded);
    const QString editedContent = contentOf(saved.model.get());
    // Checks the saved file before any undo, so that a later difference points to the log and not
    // to saving.
    ASSERT_EQ(contentOf(m.model.get()), editedContent);

    // Works on the edited model, whose content has to match the position stored in the file for
    // the undos to fit.
    TBLFileCommandLog reopened(logName, TBLModel(m.model.get()));
    int undone = 0;
    while (reopened.canUndo()) {
        EXPECT_EQ(reopened.undo(), 1);
        ++undone;
    }
    EXPECT_EQ(undone, int(std::size(edits)));
    EXPECT_EQ(contentOf(m.model.get()), loaded);
    while (reopened.canRedo())
        EXPECT_EQ(reopened.redo(), 1);
    EXPECT_EQ(contentOf(m.model.get()), editedContent);
    // The full dump, unlike contentOf, includes the id counters: after all the undos and redos
    // they have to equal those of the saved project.
    EXPECT_EQ(dumpModel(m.model.get()), dumpModel(saved.model.get()));
}

// Framing damage is found when the file is opened: the log starts afresh.
// Damage inside a well-framed record is found when it is read: the undo is
// refused and neither the model nor the position moves.
TEST(DamagedCommandLog, IsRefusedWithoutTouchingTheModel)
{
    // damage changes the file's bytes in place; clearedAtOpen tells whether opening has to notice
    // it or only the later undo.
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> damage;
        bool clearedAtOpen;
    };
    // The first six rows break the framing: 7 bytes are less than the header, 14 end two bytes
    // into the first length, and position 13 is one byte into the first record, where no record
    // ends. The other three keep both lengths intact and change a byte of the last record's data,
    // so opening the file does not notice.
    const Case cases[] = {
        {"cut inside the header", [](QByteArray& b) { b.truncate(7); }, true},
        {"cut inside a length", [](QByteArray& b) { b.truncate(14); }, true},
        {"last record cut short", [](QByteArray& b) { b.chop(1); }, true},
        {"length copies differ", [](QByteArray& b) { b[b.size() - 4] = char(b.at(b.size() - 4) + 1); }, true},
        {"position past the end", [](QByteArray& b) { qToLittleEndian<quint32>(b.size() + 8, b.data() + 4); }, true},
        {"position inside a record", [](QByteArray& b) { qToLittleEndian<quint32>(13, b.data() + 4); }, true},
        {"entry count damaged", [](QByteArray& b) { b[lastData(b) + 13] = char(5); }, false},
        {"format version damaged", [](QByteArray& b) { b[lastData(b) + 3] = char(9); }, false},
        {"command identifier damaged", [](QByteArray& b) { b[lastData(b)] = char(2); }, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString name = dir.filePath("p.log");
        ProjectModel m;
        {
            // The scope ends the log before its bytes are read. Two records are written, so a
            // sound one lies before the damaged last one; the undo must not fall back to it.
            TBLFileCommandLog log(name, TBLModel(m.model.get()));
            m.byId(1)->setAsInteger("Qty", 10);
            log.addCommand(TBLCommand(m.model->takeCommand(), TBLAdoptTag()));
            m.byId(2)->setAsString("Name", "two");
            log.addCommand(TBLCommand(m.model->takeCommand(), TBLAdoptTag()));
        }
        QByteArray bytes = fileBytes(name);
        c.damage(bytes);
        {
            // The file is closed at the end of this block, which writes the bytes out before the
            // log opens it.
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        // Holds both edits. They have to survive even where the log is emptied, since dropping the
        // history must not change the project.
        const QString before = contentOf(m.model.get());
        TBLFileCommandLog log(name, TBLModel(m.model.get()));
        if (c.clearedAtOpen) {
            EXPECT_EQ(headerOf(name), (Header{12, 12, 0})) << c.name;
            EXPECT_EQ(fileBytes(name).size(), 12) << c.name;
            EXPECT_FALSE(log.canUndo()) << c.name;
            EXPECT_EQ(log.undo(), -1) << c.name;
        } else {
            const quint32 position = log.position();
            // Unreadable data throws, in contrast to the -1 for an empty history, and the position
            // has to stay the same in memory and in the file.
            EXPECT_THROW(log.undo(), TBLException) << c.name;
            EXPECT_EQ(log.position(), position) << c.name;
            EXPECT_EQ(headerOf(name).position, position) << c.name;
        }
        EXPECT_EQ(contentOf(m.model.get()), before) << c.name;
    }
}
