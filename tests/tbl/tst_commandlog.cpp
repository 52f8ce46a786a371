/*
 * Tests an undo and redo log kept on a QIODevice, mostly through the bytes it leaves there: a
 * 12-byte header of three little-endian words (saved mark, position, gap), then records framed by
 * their lengths. Fake commands write into the slots of a shared Document, whose counters and flags
 * also make saving, undoing or creating a command fail on demand. Short step scripts drive the
 * log, and the tests compare header, document values and the log's answers after them. Later tests
 * damage the bytes, make the device refuse reads or writes, use an unattached log, and reopen a
 * log file.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QRegExp>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <QtEndian>

#include <functional>

#include "TBLCommandLog.h"
#include "TBLFileCommandLog.h"
#include "TBXException.h"

namespace {

// The data the fake commands change, and what the tests make them do.
struct Document {
    // Three slots, all zero at the start, so the expected lists in the tests have three entries in
    // slot order.
    QVector<int> values = QVector<int>(3, 0);
    // Counts down: each save throws and takes one off until it reaches zero.
    int saveFailures = 0;
    // Counts attempts, including those that throw, which is how the retry tests know how often the
    // log tried.
    int saves = 0;
    // The identifier createCommand answers with null. The scripts use no negative identifier, so
    // -1 matches none.
    int unknownId = -1;
    bool failUndo = false;
};

// Writes the low bytes of the value first, so a smaller count cuts off the high ones: 300 with two
// bytes is written as 2C 01. The count must be 1 to 4, the size of the local array.
void writeInt(IStream* stream, qint32 value, int bytes = 4)
{
    char data[4];
    qToLittleEndian<qint32>(value, data);
    stream->Write(data, ULONG(bytes), nullptr);
}

// The array starts zeroed and the read count is not looked at, so a short read gives a smaller
// number instead of random bytes.
qint32 readInt(IStream* stream)
{
    char data[4] = {0, 0, 0, 0};
    stream->Read(data, 4, nullptr);
    return qFromLittleEndian<qint32>(data);
}

// Sets one value of the document; saves its identifier, slot, old and new value.
class FakeCommand final : public ITBLCommand, public ITBLPersistStream
{
public:
    // The caller passes the old value, because the command does not read the document itself.
    // Commands made by FakeModel get just the document and identifier here, and load fills in the
    // rest.
    FakeCommand(Document* doc, int id, int slot = 0, int oldValue = 0, int newValue = 0, bool persists = true)
        : m_doc(doc), m_id(id), m_slot(slot), m_old(oldValue), m_new(newValue), m_persists(persists)
    {
    }

    // A command built with persists = false refuses the stream interface here; that is how the
    // tests present a command that cannot save itself. The count goes up only when a pointer is
    // handed out.
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_ITBLCommand)
            *out = static_cast<ITBLCommand*>(this);
        else if (iid == IID_ITBLPersistStream && m_persists)
            *out = static_cast<ITBLPersistStream*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_count; }
    ULONG Release() override
    {
        // The new count is kept in a local because the member no longer exists after delete this.
        const ULONG left = --m_count;
        if (left == 0)
            delete this;
        return left;
    }

    void undo() override
    {
        // Throws before the slot is touched, so a failed undo leaves the document as it was.
        if (m_doc->failUndo)
            throw TBLException(QStringLiteral("undo failed"));
        m_doc->values[m_slot] = m_old;
    }
    void redo() override { m_doc->values[m_slot] = m_new; }
    int32_t commandId() override { return m_id; }
    QString undoCaption() override { return QStringLiteral("Undo ") + caption(); }
    QString redoCaption() override { return QStringLiteral("Redo ") + caption(); }
    void setText(const QString&) override {}
    QString text() override { return caption(); }

    // Writes 2 bytes of identifier and three 4-byte numbers, 2 + 12 = 14 in all. The offsets and
    // sizes expected throughout the tests rest on this length.
    void save(IStream* stream) override
    {
        // Counted before the failure check, so a refused attempt shows in saves too. The throw
        // comes before the first byte is written.
        ++m_doc->saves;
        if (m_doc->saveFailures > 0) {
            --m_doc->saveFailures;
            throw TBLException(QStringLiteral("save failed"));
        }
        writeInt(stream, m_id, 2);
        writeInt(stream, m_slot);
        writeInt(stream, m_old);
        writeInt(stream, m_new);
    }
    // Reads the numbers in the order save wrote them, but not the identifier: the stream must
    // already stand behind those two bytes, which are needed earlier to choose the command to
    // create.
    void load(IStream* stream) override
    {
        m_slot = readInt(stream);
        m_old = readInt(stream);
        m_new = readInt(stream);
    }

private:
    // Built from the slot and the new value, for undo and redo alike: a1=2 gives "s1=2" in both
    // directions.
    QString caption() const { return QStringLiteral("s%1=%2").arg(m_slot).arg(m_new); }

    // Not owned. The tests reset the document by assigning to it, so this address stays good.
    Document* m_doc;
    int m_id;
    int m_slot;
    int m_old;
    int m_new;
    bool m_persists;
    // Starts at 1 for whoever created the object, so it lives until that reference is released as
    // well.
    ULONG m_count = 1;
};

// Only createCommand matters to the log.
class FakeModel final : public ITBLModel
{
public:
    explicit FakeModel(Document* doc) : m_doc(doc) {}

    // Hands out the pointer without counting, which fits the constant answers of AddRef and
    // Release: the model belongs to a test and must outlive the handles made from it.
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_ITBLModel) {
            *out = static_cast<ITBLModel*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    // The new command has slot and values of zero until it is loaded. Null stands for an
    // identifier the model does not know.
    ITBLCommand* createCommand(int32_t commandId) override
    {
        if (commandId == m_doc->unknownId)
            return nullptr;
        return new FakeCommand(m_doc, commandId);
    }

    ITBLDatabase* createDatabase(const QString&, const QString&) override { return nullptr; }
    void addDatabase(ITBLDatabase*) override {}
    ITBLDatabase* databaseByName(const QString&) override { return nullptr; }
    int32_t databaseCount() override { return 0; }
    ITBLDatabase* database(int32_t) override { return nullptr; }
    ITBLTable* findTable(const QString&, const QString&) override { return nullptr; }
    ITBLTable* tableByDatabase(const QString&, const QString&) override { return nullptr; }
    ITBLCommand* takeCommand() override { return nullptr; }
    void beginUpdate() override {}
    void endUpdate() override {}
    IXPREngine* expressionEngine() override { return nullptr; }
    int32_t mode() override { return 2; }
    void setMode(int32_t) override {}
    QString name() override { return QString(); }
    int32_t kind() override { return 1; }
    void removeDatabase(int32_t) override {}
    int64_t changeCount() override { return 0; }

private:
    Document* m_doc;
};

// A buffer whose writes or reads can be made to fail.
class FlakyBuffer : public QBuffer
{
public:
    // The number of coming writes to refuse, so 1 fails a single write and lets the next one
    // through.
    int failWrites = 0;
    bool failReads = false;
    int reads = 0;

protected:
    // A refused write stores nothing and returns -1, the error value of QIODevice, so the bytes
    // already in the buffer stay as they are.
    qint64 writeData(const char* data, qint64 size) override
    {
        if (failWrites > 0) {
            --failWrites;
            return -1;
        }
        return QBuffer::writeData(data, size);
    }
    qint64 readData(char* data, qint64 size) override
    {
        // Counts refused reads too, so a zero means that the device was not even asked.
        ++reads;
        return failReads ? -1 : QBuffer::readData(data, size);
    }
};

// The offset is in bytes and is not checked, so the caller must know that at least four bytes
// follow it.
quint32 word(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// Calling data() on a QByteArray first detaches it from other copies, so changing a copy taken
// from a device leaves the device alone.
void putWord(QByteArray& bytes, int at, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + at);
}

// Global because a Qt message handler is a plain function and cannot carry state of its own.
QString lastWarning;
void catchWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        lastWarning = text;
}

// Runs a script of steps: "a1=5" sets value 1 to 5 and logs it (":9" after it
// gives the command identifier 9), "u" undoes, "r" redoes, "c" commits (and
// notes the values in committed), "x" clears. Answers what the last undo or
// redo returned.
int runScript(Document& doc, TBLCustomCommandLog& log, const QString& script, QVector<int>* committed = nullptr)
{
    // Stays 0 for a script without "u" or "r"; the header test uses 0 to mean that there is no
    // result to compare.
    int result = 0;
    for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (step.startsWith(QLatin1Char('a'))) {
            // The leading letter is dropped first, so "a1=7:6" splits into slot 1, value 7 and
            // identifier 6.
            const QStringList parts = step.mid(1).split(QRegExp(QStringLiteral("[=:]")));
            const int slot = parts[0].toInt();
            const int value = parts[1].toInt();
            // Unless a script says otherwise, commands carry 7, which is why so many tests expect
            // 7 from undo and redo.
            const int id = parts.size() > 2 ? parts[2].toInt() : 7;
            // The old value has to be taken before the next line overwrites the slot, or undo
            // would restore the new value.
            TBLCommand c = tblAdopt<TBLCommand>(new FakeCommand(&doc, id, slot, doc.values[slot], value));
            // The log records a change that has already been made and does not make it itself. If
            // addCommand then throws, the slot keeps the new value.
            doc.values[slot] = value;
            log.addCommand(c);
        } else if (step == QLatin1String("u")) {
            result = log.undo();
        } else if (step == QLatin1String("r")) {
            result = log.redo();
        } else if (step == QLatin1String("c")) {
            // The values are noted after the commit, so they are the data that belong to the new
            // saved mark.
            log.commit();
            if (committed)
                *committed = doc.values;
        } else if (step == QLatin1String("x")) {
            log.clear();
        }
    }
    return result;
}

// Each record of a fake command is 14 data bytes framed by two lengths: 22 bytes.
class CommandLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buffer.open(QIODevice::ReadWrite);
        log.attach(&buffer, TBLModel(&model), false);
    }

    // Builds a command without changing the document, unlike an "a" step, so a test can offer it
    // to the log and still find the old values afterwards.
    TBLCommand command(int slot, int value, int id = 7)
    {
        return tblAdopt<TBLCommand>(new FakeCommand(&doc, id, slot, doc.values[slot], value));
    }

    // A second log over a buffer whose reads and writes the test controls.
    void attachFlaky()
    {
        flaky.open(QIODevice::ReadWrite);
        flakyLog.attach(&flaky, TBLModel(&model), false);
    }

    int run(const QString& script) { return runScript(doc, log, script, &committed); }
    int run(TBLCustomCommandLog& target, const QString& script) { return runScript(doc, target, script, &committed); }

    // Mark and position are byte offsets, each normally at the end of a record, so n commands in a
    // plain history give 12 + 22n. The ASSERT leaves just this helper on failure, which is enough
    // to keep word from reading beyond a short array.
    void expectHeader(const QByteArray& bytes, quint32 savedMark, quint32 position, quint32 gap, int size)
    {
        ASSERT_GE(bytes.size(), 12);
        EXPECT_EQ(word(bytes, 0), savedMark);
        EXPECT_EQ(word(bytes, 4), position);
        EXPECT_EQ(word(bytes, 8), gap);
        EXPECT_EQ(bytes.size(), size);
    }
    // A fresh log has its mark and position right behind the header, at 12, and holds nothing
    // else.
    void expectEmpty(TBLCustomCommandLog& target, const QByteArray& bytes)
    {
        expectHeader(bytes, 12, 12, 0, 12);
        EXPECT_FALSE(target.canUndo());
        EXPECT_FALSE(target.canRedo());
        EXPECT_FALSE(target.isModified());
    }

    // Members are destroyed in reverse order, so each log goes before the device and the model it
    // is attached to. Keep the logs declared after both.
    Document doc;
    QVector<int> committed = QVector<int>(3, 0);
    FakeModel model {&doc};
    QBuffer buffer;
    TBLCustomCommandLog log;
    FlakyBuffer flaky;
    TBLCustomCommandLog flakyLog;
};

// Undo and redo with nothing to do answer -1 and leave the bytes untouched, which the second check
// of the header confirms.
TEST_F(CommandLogTest, EmptyDeviceBecomesFreshLog)
{
    expectEmpty(log, buffer.data());
    EXPECT_EQ(log.position(), 12u);
    EXPECT_EQ(log.undo(), -1);
    EXPECT_EQ(log.redo(), -1);
    expectEmpty(log, buffer.data());
}

// What one step of a history should leave behind. The size is that of the whole device, so undone
// records still on it count. A result of 0 is not compared.
struct HeaderStep {
    const char* script;
    int result;
    quint32 savedMark, position, gap;
    int size;
    QVector<int> values;
    bool canUndo, canRedo;
};

// Each list is one history; every step is checked through the device's bytes.
TEST_F(CommandLogTest, HeaderFollowsEveryStep)
{
    // In the third history three records end at 34, 56 and 78. After a commit at 78 and two undos
    // the position is 34; the next command goes behind the mark, to 100, and the gap is 78 - 34 =
    // 44. Undoing it returns to 78, and the next undo skips the gap to 34 and ends at 12. A commit
    // at 100 takes those 44 bytes out, leaving 56. With the position at 12 instead, a new command
    // makes the gap 78 - 12 = 66.
    const QVector<QVector<HeaderStep>> histories = {
        {   // linear history, commit in the middle
            {"a0=1", 0, 12, 34, 0, 34, {1, 0, 0}, true, false},
            {"a1=2 a2=3", 0, 12, 78, 0, 78, {1, 2, 3}, true, false},
            {"u", 7, 12, 56, 0, 78, {1, 2, 0}, true, true},
            {"u", 7, 12, 34, 0, 78, {1, 0, 0}, true, true},
            {"r", 7, 12, 56, 0, 78, {1, 2, 0}, true, true},
            {"c", 0, 56, 56, 0, 78, {1, 2, 0}, true, true},
            {"u", 7, 56, 34, 0, 78, {1, 0, 0}, true, true},
            {"r r", 7, 56, 78, 0, 78, {1, 2, 3}, true, false},
            {"r", -1, 56, 78, 0, 78, {1, 2, 3}, true, false},
            {"u u u", 7, 56, 12, 0, 78, {0, 0, 0}, false, true},
            {"u", -1, 56, 12, 0, 78, {0, 0, 0}, false, true},
        },
        {   // a new command replaces the undone one, and drops what follows
            {"a0=1 a1=2 a2=3 u a2=9", 0, 12, 78, 0, 78, {1, 2, 9}, true, false},
            {"u u a1=5", 0, 12, 56, 0, 56, {1, 5, 0}, true, false},
            {"u", 7, 12, 34, 0, 56, {1, 0, 0}, true, true},
        },
        {   // undoing past the saved mark keeps those records as the gap
            {"a0=1 a1=2 a2=3 c u u", 7, 78, 34, 0, 78, {1, 0, 0}, true, true},
            {"a1=7", 0, 78, 100, 44, 100, {1, 7, 0}, true, false},
            {"u", 7, 78, 78, 44, 100, {1, 0, 0}, true, true},
            {"u", 7, 78, 12, 44, 100, {0, 0, 0}, false, true},
            {"u", -1, 78, 12, 44, 100, {0, 0, 0}, false, true},
            {"r", 7, 78, 34, 44, 100, {1, 0, 0}, true, true},
            {"r", 7, 78, 100, 44, 100, {1, 7, 0}, true, false},
            {"r", -1, 78, 100, 44, 100, {1, 7, 0}, true, false},
            {"u a2=8", 0, 78, 100, 44, 100, {1, 0, 8}, true, false},
            {"u u", 7, 78, 12, 44, 100, {0, 0, 0}, false, true},
        },
        {   // commit closes the gap; the position after the mark moves with it
            {"a0=1 a1=2 a2=3 c u u a1=7 c", 0, 56, 56, 0, 56, {1, 7, 0}, true, false},
            {"u", 7, 56, 34, 0, 56, {1, 0, 0}, true, true},
            {"u", 7, 56, 12, 0, 56, {0, 0, 0}, false, true},
        },
        {   // commit with the position before the mark leaves it there
            {"a0=1 a1=2 a2=3 c u u a1=7 u u c", 0, 12, 12, 0, 56, {0, 0, 0}, false, true},
            {"r", 7, 12, 34, 0, 56, {1, 0, 0}, true, true},
            {"r", 7, 12, 56, 0, 56, {1, 7, 0}, true, false},
        },
        {   // a second command below the mark widens the gap
            {"a0=1 a1=2 a2=3 c u u a1=7 u u a0=5", 0, 78, 100, 66, 100, {5, 0, 0}, true, false},
            {"u", 7, 78, 78, 66, 100, {0, 0, 0}, false, true},
            {"u", -1, 78, 78, 66, 100, {0, 0, 0}, false, true},
            {"r", 7, 78, 100, 66, 100, {5, 0, 0}, true, false},
        },
        {   // clear empties the device
            {"a0=1 a1=2 u x", 0, 12, 12, 0, 12, {1, 0, 0}, false, false},
            {"a2=4", 0, 12, 34, 0, 34, {1, 0, 4}, true, false},
        },
    };
    for (int h = 0; h < histories.size(); ++h) {
        // The document is assigned to, not replaced, because the model holds its address. Emptying
        // the buffer before attaching makes the log start afresh.
        doc = Document();
        buffer.buffer().clear();
        log.attach(&buffer, TBLModel(&model), false);
        for (const HeaderStep& step : histories[h]) {
            SCOPED_TRACE(testing::Message() << "history " << h << ", step " << step.script);
            // Steps of one history build on each other, so every expectation depends on the
            // scripts above it in the same list.
            const int result = run(step.script);
            if (step.result != 0) {
                EXPECT_EQ(result, step.result);
            }
            expectHeader(buffer.data(), step.savedMark, step.position, step.gap, step.size);
            EXPECT_EQ(doc.values, step.values);
            EXPECT_EQ(log.canUndo(), step.canUndo);
            EXPECT_EQ(log.canRedo(), step.canRedo);
            EXPECT_EQ(log.position(), step.position);
            EXPECT_EQ(log.isModified(), step.position != step.savedMark);
        }
    }
}

// Uses three different identifiers to show that each record brings back its own command, newest
// first on undo and oldest first on redo.
TEST_F(CommandLogTest, RecordsAreReadBackAsTheCommandsTheyHold)
{
    run("a0=1:9 a1=2:300 a2=3:7");
    const QByteArray bytes = buffer.data();
    // The first record begins at 12: its length, 14 bytes of data from 16, then the same length
    // again at 30. The second copy lets the log find the start of a record from its end when
    // undoing.
    EXPECT_EQ(word(bytes, 12), 14u);
    EXPECT_EQ(word(bytes, 12 + 4 + 14), 14u);
    EXPECT_EQ(quint8(bytes[16]), 9);
    // The second record lies 22 bytes further on, so its identifier is at 38 and 39: 0x2C + (0x01
    // << 8) = 300. An identifier above 255 shows that both bytes are kept.
    EXPECT_EQ(quint8(bytes[16 + 22]) | (quint8(bytes[17 + 22]) << 8), 300);

    EXPECT_EQ(log.undo(), 7);
    EXPECT_EQ(log.undo(), 300);
    EXPECT_EQ(log.undo(), 9);
    EXPECT_EQ(doc.values, QVector<int>({0, 0, 0}));
    EXPECT_EQ(log.redo(), 9);
    EXPECT_EQ(log.redo(), 300);
    EXPECT_EQ(doc.values, QVector<int>({1, 2, 0}));
}

// The commit sets the mark at 34, and rollback undoes from 78 back to it. After two redos
// undoTo(56) takes back one record; undoTo(0) names an offset below the first record and stops at
// 12, where nothing is left to undo.
TEST_F(CommandLogTest, RollbackAndUndoToStopAtTheirMark)
{
    run("a0=1 c a1=2 a2=3");
    log.rollback();
    EXPECT_EQ(log.position(), 34u);
    EXPECT_EQ(doc.values, QVector<int>({1, 0, 0}));
    run("r r");
    log.undoTo(56);
    EXPECT_EQ(log.position(), 56u);
    log.undoTo(0);
    EXPECT_EQ(log.position(), 12u);
    EXPECT_EQ(doc.values, QVector<int>({0, 0, 0}));
}

// The undo flag chooses between undoCaption and redoCaption; maxCount is the upper limit passed to
// it.
struct CaptionCase {
    const char* script;
    bool undo;
    int maxCount;
    QStringList captions;
};

// The captions must follow the live history across a gap: after a1=7 replaces two undone commands,
// undo lists s1=7 and then s0=1, leaving out the kept s1=2 and s2=3.
TEST_F(CommandLogTest, CaptionsListNearestFirstAndKeepThePosition)
{
    const QVector<CaptionCase> cases = {
        {"a0=1", true, 2, {"Undo s0=1"}},
        {"a0=1 a1=2 a2=3", true, 2, {"Undo s2=3", "Undo s1=2"}},
        {"a0=1 a1=2 a2=3 u u u", false, 5, {"Redo s0=1", "Redo s1=2", "Redo s2=3"}},
        {"a0=1 a1=2 a2=3", false, 5, {}},
        {"a0=1 a1=2", true, 0, {}},
        {"a0=1 a1=2 a2=3 c u u a1=7", true, 5, {"Undo s1=7", "Undo s0=1"}},
        {"a0=1 a1=2 a2=3 c u u a1=7 u u", false, 5, {"Redo s0=1", "Redo s1=7"}},
    };
    for (const CaptionCase& c : cases) {
        SCOPED_TRACE(c.script);
        doc = Document();
        buffer.buffer().clear();
        log.attach(&buffer, TBLModel(&model), false);
        run(c.script);
        const unsigned position = log.position();
        const QVector<int> values = doc.values;
        // The old entry must be gone afterwards even where no caption is found, so the list is
        // replaced and not added to.
        QStringList captions {"stale"};
        const int count = c.undo ? log.undoCaption(c.maxCount, captions) : log.redoCaption(c.maxCount, captions);
        EXPECT_EQ(count, c.captions.size());
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(log.position(), position);
        // The header on the device is compared as well as the position in memory, since listing
        // captions must not leave either one moved.
        EXPECT_EQ(word(buffer.data(), 4), position);
        EXPECT_EQ(doc.values, values);
    }
}

// Replaying from the data as last committed reaches the data as logged.
TEST_F(CommandLogTest, VisitBringsSavedDataToTheLoggedPosition)
{
    // The scripts cover a position behind the mark, before it, on it and across a gap, and a log
    // without any commit.
    const char* scripts[] = {
        "a0=1 a1=2 c a2=3",
        "a0=1 a1=2 a2=3 c u",
        "a0=1 a1=2 a2=3 c u u u",
        "a0=1 a1=2 a2=3 c u u a1=7",
        "a0=1 a1=2 a2=3 c u u a1=7 u u",
        "a0=1 a1=2",
        "a0=1 c",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        doc = Document();
        // Scripts without a "c" never set this, so it has to start as the untouched document.
        committed = doc.values;
        buffer.buffer().clear();
        log.attach(&buffer, TBLModel(&model), false);
        run(script);
        const QVector<int> logged = doc.values;
        const QByteArray header = buffer.data().left(12);
        // Puts the data back to the last commit while the log stays ahead or behind. For "a0=1
        // a1=2 c a2=3" that is 1, 2, 0, and the visit has to redo a2=3 to reach 1, 2, 3.
        doc.values = committed;
        log.visitCommands();
        EXPECT_EQ(doc.values, logged);
        EXPECT_EQ(buffer.data().left(12), header);
        EXPECT_EQ(log.position(), word(header, 4));
    }
}

// Notes the caption of each command it is given and changes no data, so the test sees the order
// and direction of the visit alone.
class RecordingVisitor : public ITBLVisitCommandProc
{
public:
    void visit(const TBLModel&, const TBLCommand& command, bool redo) override
    {
        steps << (redo ? command.redoCaption() : command.undoCaption());
    }
    QStringList steps;
};

// With the mark at 78, the gap 44 and the position 100, the records ending at 78 and 56 are undone
// first, newest first. Then the record from 78 to 100 is redone.
TEST_F(CommandLogTest, VisitUndoesTheGapThenRedoesPastTheMark)
{
    run("a0=1 a1=2 a2=3 c u u a1=7");
    RecordingVisitor visitor;
    log.visit(&visitor);
    EXPECT_EQ(visitor.steps, QStringList({"Undo s2=3", "Undo s1=2", "Redo s1=7"}));
    EXPECT_EQ(log.position(), 100u);
}

// One way of changing the bytes of a sound log, and whether attaching must then reject them.
struct Damage {
    const char* what;
    const char* script;
    std::function<void(QByteArray&)> change;
    bool damaged;
};

TEST_F(CommandLogTest, AttachClearsADamagedLog)
{
    const char* linear = "a0=1 a1=2 a2=3 u"; // 12, 56, 0; records end at 34, 56, 78
    const char* gapped = "a0=1 a1=2 a2=3 c u u a1=7"; // 78, 100, 44
    // Each change breaks one rule. In the linear log 40 falls between the record ends 34 and 56.
    // In the gapped one the gap must begin on a record end at or behind 12: 78 - 70 = 8 lies in
    // the header, 78 - 40 = 38 inside a record, and position 56 lies in the kept stretch from 34
    // to 78. Writing 15 at 30 alters the closing length of the first record. For the empty record
    // both lengths are 0, so comparing the copies would not reject it.
    const QVector<Damage> cases = {
        {"intact", linear, [](QByteArray&) {}, false},
        {"intact with gap", gapped, [](QByteArray&) {}, false},
        {"short header", linear, [](QByteArray& b) { b.resize(5); }, true},
        {"cut inside a record", linear, [](QByteArray& b) { b.resize(70); }, true},
        {"stray bytes after the records", linear, [](QByteArray& b) { b.append("abc"); }, true},
        {"position past the end", linear, [](QByteArray& b) { putWord(b, 4, 1000); }, true},
        {"position inside the header", linear, [](QByteArray& b) { putWord(b, 4, 4); }, true},
        {"position inside a record", linear, [](QByteArray& b) { putWord(b, 4, 40); }, true},
        {"saved mark past the end", linear, [](QByteArray& b) { putWord(b, 0, 500); }, true},
        {"gap larger than the saved mark", gapped, [](QByteArray& b) { putWord(b, 8, 90); }, true},
        {"gap reaching into the header", gapped, [](QByteArray& b) { putWord(b, 8, 70); }, true},
        {"gap start inside a record", gapped, [](QByteArray& b) { putWord(b, 8, 40); }, true},
        {"position inside the kept region", gapped, [](QByteArray& b) { putWord(b, 4, 56); }, true},
        {"length copies differ", linear, [](QByteArray& b) { putWord(b, 30, 15); }, true},
        {"huge length", linear, [](QByteArray& b) { putWord(b, 12, 0xFFFFFF00u); }, true},
        {"empty record", linear, [](QByteArray& b) { putWord(b, 12, 0); putWord(b, 16, 0); }, true},
    };
    // The handler is global to the process, so the previous one is put back at the end of the
    // test.
    const QtMessageHandler previous = qInstallMessageHandler(catchWarning);
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        doc = Document();
        buffer.buffer().clear();
        log.attach(&buffer, TBLModel(&model), false);
        run(c.script);
        QByteArray bytes = buffer.data();
        c.change(bytes);

        // The damaged bytes go to a device and log of their own; the fixture's log serves just to
        // produce a sound starting point.
        QBuffer device;
        device.setData(bytes);
        device.open(QIODevice::ReadWrite);
        TBLCustomCommandLog reopened;
        lastWarning.clear();
        reopened.attach(&device, TBLModel(&model), false);
        if (c.damaged) {
            EXPECT_TRUE(lastWarning.contains(QLatin1String("damaged")));
            expectEmpty(reopened, device.data());
            // After clearing, the log must be usable at once: the next command lands at 12 and
            // ends at 34 as in a new one.
            EXPECT_EQ(reopened.undo(), -1);
            run(reopened, "a0=4");
            expectHeader(device.data(), 12, 34, 0, 34);
        } else {
            EXPECT_TRUE(lastWarning.isEmpty());
            // Attaching to a sound log must not rewrite anything.
            EXPECT_EQ(device.data(), bytes);
            EXPECT_EQ(reopened.position(), word(bytes, 4));
            EXPECT_TRUE(reopened.canUndo());
        }
    }
    qInstallMessageHandler(previous);
}

TEST_F(CommandLogTest, ReadingADamagedRecordClearsTheLog)
{
    struct Case {
        const char* what;
        bool undo;
        int at;
        quint32 value;
    };
    // After the script the position is 56: record 2 ends there, record 3 starts there.
    const Case cases[] = {
        {"length before the position runs past the start", true, 52, 0x7FFFFFFFu},
        {"length before the position too small", true, 52, 1},
        {"lengths of the record before differ", true, 52, 10},
        {"length after the position runs past the end", false, 56, 200},
        {"lengths of the record after differ", false, 56, 15},
    };
    const QtMessageHandler previous = qInstallMessageHandler(catchWarning);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc = Document();
        buffer.buffer().clear();
        log.attach(&buffer, TBLModel(&model), false);
        run("a0=1 a1=2 a2=3 u");
        // Changes the device in place while the log is attached. The check made on attaching is
        // already over, so the damage can be noticed just when the record is read.
        putWord(buffer.buffer(), c.at, c.value);
        const QVector<int> values = doc.values;
        lastWarning.clear();
        try {
            c.undo ? log.undo() : log.redo();
            ADD_FAILURE() << "no exception";
        } catch (const TBLException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Command Log File Is Damaged"));
        }
        EXPECT_FALSE(lastWarning.isEmpty());
        expectEmpty(log, buffer.data());
        // A damaged record must not be applied, not even in part.
        EXPECT_EQ(doc.values, values);
    }
    qInstallMessageHandler(previous);
}

// The script leaves the position at 78 with a gap of 44, so the next undo concerns a0=1, which
// ends at 34.
TEST_F(CommandLogTest, CommandThatCannotBeUndoneLeavesThePosition)
{
    // Undo from 100 steps over the gap to 34 before it reads.
    run("a0=1 a1=2 a2=3 c u u a1=7:6 u");
    const struct {
        bool unknown;
        bool failUndo;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        doc.unknownId = c.unknown ? 7 : -1;
        doc.failUndo = c.failUndo;
        // Once the command cannot be created and once its undo throws. Either way the step over
        // the gap must be taken back, so the position is 78 again.
        EXPECT_THROW(log.undo(), TBLException);
        EXPECT_EQ(log.position(), 78u);
        EXPECT_EQ(word(buffer.data(), 4), 78u);
        EXPECT_EQ(doc.values, QVector<int>({1, 0, 0}));
    }
    // With the obstacles removed the same undo succeeds, so the failed attempts did not harm the
    // record.
    doc.unknownId = -1;
    doc.failUndo = false;
    EXPECT_EQ(log.undo(), 7);
    EXPECT_EQ(log.position(), 12u);
    EXPECT_EQ(doc.values, QVector<int>({0, 0, 0}));
}

// The refusal must come before the log changes, so bytes and position are the same as before the
// call.
TEST_F(CommandLogTest, CommandThatCannotSaveItselfIsRefused)
{
    run("a0=1");
    const QByteArray before = buffer.data();
    TBLCommand c = tblAdopt<TBLCommand>(new FakeCommand(&doc, 7, 1, 0, 5, false));
    EXPECT_THROW(log.addCommand(c), TBLException);
    EXPECT_EQ(buffer.data(), before);
    EXPECT_EQ(log.position(), 34u);
}

TEST_F(CommandLogTest, FailedSavesAreRetriedFromTheBackup)
{
    run("a0=1 a1=2 u");
    // The script's own two saves are taken out of the count, leaving those of the next command.
    doc.saves = 0;
    doc.saveFailures = 2;
    run("a2=3");
    // Two failures and one success. The size of 56 shows that the new record replaced the undone
    // one and that the failed attempts left no bytes behind.
    EXPECT_EQ(doc.saves, 3);
    expectHeader(buffer.data(), 12, 56, 0, 56);
    EXPECT_EQ(log.undo(), 7);
    EXPECT_EQ(doc.values, QVector<int>({1, 0, 0}));
}

TEST_F(CommandLogTest, SixFailedSavesLeaveTheLogAsItWas)
{
    // The failed add would have dropped the undone record, or opened a gap.
    const char* scripts[] = {"a0=1 a1=2 u", "a0=1 a1=2 c u"};
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        doc = Document();
        buffer.buffer().clear();
        log.attach(&buffer, TBLModel(&model), false);
        run(script);
        const QByteArray before = buffer.data();
        // Far more failures than the log makes attempts, so every one of them fails.
        doc.saveFailures = 100;
        EXPECT_THROW(log.addCommand(command(2, 3)), TBLException);
        // Two saves from the script and six attempts for the refused command.
        EXPECT_EQ(doc.saves, 2 + 6);
        EXPECT_EQ(buffer.data(), before);
        EXPECT_TRUE(log.canRedo());
        // The undone record is still there and still works, although the attempts were made at its
        // place.
        EXPECT_EQ(log.redo(), 7);
        EXPECT_EQ(doc.values, QVector<int>({1, 2, 0}));
        doc.saveFailures = 0;
        run("a2=3");
        // After the redo the position is 56 in both scripts, so the new record ends at 78 and no
        // gap is needed, whether the mark is 12 or 56.
        expectHeader(buffer.data(), word(before, 0), 78, 0, 78);
    }
}

TEST_F(CommandLogTest, FailedDeviceWriteIsRetriedFromTheBackup)
{
    attachFlaky();
    run(flakyLog, "a0=1");
    // The first write made for the next command is refused; the retry then finds a working device.
    flaky.failWrites = 1;
    run(flakyLog, "a1=2");
    expectHeader(flaky.data(), 12, 56, 0, 56);
    // The second record starts at 34 with a whole length word, so nothing of the broken attempt is
    // left in front of it.
    EXPECT_EQ(word(flaky.data(), 34), 14u);
    EXPECT_EQ(flakyLog.undo(), 7);
    EXPECT_EQ(flakyLog.undo(), 7);
    EXPECT_EQ(doc.values, QVector<int>({0, 0, 0}));
}

TEST_F(CommandLogTest, WithoutACompleteBackupOneAttemptIsMade)
{
    attachFlaky();
    // The undone record is what the backup has to read from the device.
    run(flakyLog, "a0=1 a1=2 u");
    flaky.failReads = true;
    doc.saves = 0;
    // Just one failure: a second attempt would have succeeded, so the exception proves that none
    // was made. Retrying needs the old bytes to go back to, and the refused reads kept the log
    // from getting them.
    doc.saveFailures = 1;
    EXPECT_THROW(flakyLog.addCommand(command(1, 2)), TBLException);
    EXPECT_EQ(doc.saves, 1);
    flaky.failReads = false;
    expectHeader(flaky.data(), 12, 34, 0, 56);
    // The undone record survives the failed attempt and can be redone.
    EXPECT_EQ(flakyLog.redo(), 7);
}

// An empty device that cannot take the header (a full disk) still attaches as a
// fresh log; while it stays full a command is refused, and the first one it takes
// comes behind a whole header.
TEST_F(CommandLogTest, AnEmptyDeviceThatCannotTakeTheHeaderIsAFreshLogAllTheSame)
{
    // Opened here and not through attachFlaky, because the write failure has to be set between
    // opening and attaching.
    flaky.open(QIODevice::ReadWrite);
    flaky.failWrites = 1;
    ASSERT_NO_THROW(flakyLog.attach(&flaky, TBLModel(&model), false));
    EXPECT_EQ(flaky.data().size(), 0);
    EXPECT_FALSE(flakyLog.canUndo());
    EXPECT_FALSE(flakyLog.canRedo());
    flaky.failWrites = 1000;
    // The refused step has already set slot 0 to 1, which is why the values at the end of the test
    // are 1, 0, 0.
    EXPECT_THROW(run(flakyLog, "a0=1"), TBLException);
    EXPECT_EQ(flaky.data().size(), 0);
    flaky.failWrites = 0;
    run(flakyLog, "a1=2");
    expectHeader(flaky.data(), 12, 34, 0, 34);
    EXPECT_EQ(flakyLog.undo(), 7);
    EXPECT_EQ(doc.values, QVector<int>({1, 0, 0}));
}

// The log knows its header and size: a command added at the end reads nothing
// back, however long the log is, and the bytes are still those of a sound log.
TEST_F(CommandLogTest, AddingAtTheEndReadsNothingBack)
{
    // Two records remain, as a2=3 takes the place of the undone a1=2, so the position is 56 and at
    // the end of the device.
    attachFlaky();
    run(flakyLog, "a0=1 a1=2 u a2=3");
    flaky.reads = 0;
    for (int i = 0; i < 50; ++i)
        flakyLog.addCommand(command(i % 3, i));
    EXPECT_EQ(flaky.reads, 0);
    // Two records from the script and fifty from the loop: 12 + 52 * 22 = 1156 bytes.
    expectHeader(flaky.data(), 12, 12 + 52 * 22, 0, 12 + 52 * 22);
    // A second log reads the device from the start and would clear it if the bytes written without
    // reading back did not fit together.
    TBLCustomCommandLog reopened;
    reopened.attach(&flaky, TBLModel(&model), false);
    EXPECT_EQ(reopened.position(), 12u + 52 * 22);
    EXPECT_TRUE(reopened.canUndo());
}

// This log is never attached. Queries still answer, with a position of 0 where an empty attached
// log has 12.
TEST(CommandLogInactive, OperationsOtherThanQueriesRaise)
{
    Document doc;
    TBLCustomCommandLog log;
    EXPECT_FALSE(log.canUndo());
    EXPECT_FALSE(log.canRedo());
    EXPECT_FALSE(log.isModified());
    EXPECT_EQ(log.position(), 0u);
    // A null command is accepted without an exception even here, so it must be dismissed before
    // the log looks for its device.
    log.addCommand(TBLCommand());

    QStringList captions;
    const std::function<void()> operations[] = {
        [&] { log.addCommand(tblAdopt<TBLCommand>(new FakeCommand(&doc, 7, 0, 0, 1))); },
        [&] { log.undo(); },
        [&] { log.redo(); },
        [&] { log.undoCaption(3, captions); },
        [&] { log.redoCaption(3, captions); },
        [&] { log.clear(); },
        [&] { log.commit(); },
        [&] { log.rollback(); },
        [&] { log.undoTo(0); },
        [&] { log.visitCommands(); },
    };
    int i = 0;
    for (const auto& operation : operations) {
        // The index in the trace tells which operation failed, since the lambdas have no names.
        SCOPED_TRACE(i++);
        try {
            operation();
            ADD_FAILURE() << "no exception";
        } catch (const TBLException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Command Log File Operation Is Not Allowed"));
            EXPECT_EQ(e.code(), -1);
        }
    }
}

// The state a reopened log must show, and the values after one redo on it. Where nothing can be
// redone they equal the values the script left.
struct Reopen {
    const char* script;
    quint32 position;
    bool canUndo, canRedo;
    int size;
    QVector<int> afterRedo;
};

TEST(FileCommandLog, ReopenedFileContinuesWhereItStood)
{
    const QVector<Reopen> cases = {
        {"a0=1 a1=2 a2=3 u", 56, true, true, 78, {1, 2, 3}},
        {"a0=1 a1=2 a2=3 u u a1=5", 56, true, false, 56, {1, 5, 0}},
        {"a0=1 a1=2 a2=3 c u u a1=7 c", 56, true, false, 56, {1, 7, 0}},
        {"a0=1 a1=2 u x", 12, false, false, 12, {1, 0, 0}},
        {"", 12, false, false, 12, {0, 0, 0}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const Reopen& c : cases) {
        SCOPED_TRACE(c.script);
        // The folders in this path do not exist yet, so the log has to create them before it can
        // open the file.
        const QString name = dir.path() + QStringLiteral("/log%1/sub/project.log").arg(n++);
        Document doc;
        FakeModel model(&doc);
        {
            TBLFileCommandLog log(name, TBLModel(&model));
            EXPECT_EQ(log.fileName(), name);
            runScript(doc, log, QString::fromLatin1(c.script));
            // Another reader sees the header as it stands while the log is open.
            QFile reader(name);
            // The bytes are read through a second handle before the log is closed, so what it has
            // written must not be waiting in a buffer of its own.
            ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
            const QByteArray bytes = reader.readAll();
            EXPECT_EQ(bytes.size(), c.size);
            ASSERT_GE(bytes.size(), 12);
            EXPECT_EQ(word(bytes, 4), c.position);
        }
        QFile file(name);
        EXPECT_EQ(file.size(), c.size);

        // The first log is closed by the end of the block above. The document carries on, so in
        // the first case redo applies a2=3 to 1, 2, 0 and gives 1, 2, 3.
        TBLFileCommandLog log(name, TBLModel(&model));
        EXPECT_EQ(log.position(), c.position);
        EXPECT_EQ(log.canUndo(), c.canUndo);
        EXPECT_EQ(log.canRedo(), c.canRedo);
        log.redo();
        EXPECT_EQ(doc.values, c.afterRedo);
    }
}

// Opening a folder as a file fails, and the constructor reports this by throwing instead of
// leaving an inactive log.
TEST(FileCommandLog, UnopenableFileRaises)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Document doc;
    FakeModel model(&doc);
    // A folder where the file should be.
    EXPECT_THROW(TBLFileCommandLog(dir.path(), TBLModel(&model)), TBLException);
}

}
