// The engine's change commands on their own: what is recorded, undo and redo,
// a command that no longer fits its model, and the stream form.

#include <QBuffer>
#include <QDataStream>

#include "CommandFixture.h"
#include "GIStreamImpl.h"
#include "TBXException.h"
#include "XPRInterfaces.h"

namespace {

// The result is empty when nothing was recorded since the last take, which the tests check through
// Ref's bool conversion. A take also ends the current recording, so calling it between edits
// splits them into separate commands.
Ref<ITBLCommand> take(TestModel& m)
{
    return Ref<ITBLCommand>(m.model->takeCommand());
}

// A memory stream for the tests, released with its holder.
struct MemoryStream {
    QBuffer buffer;
    GIStreamImpl* impl;
    explicit MemoryStream(const QByteArray& bytes = QByteArray())
    {
        // The data has to be set before opening, since QBuffer ignores setData() while it is open.
        // After opening, reading and writing start at position 0.
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadWrite);
        impl = new GIStreamImpl(&buffer);
        // This is the reference the destructor gives back. The destructor body runs before the
        // buffer member is destroyed, so the device is still there during that release.
        impl->AddRef();
    }
    ~MemoryStream() { impl->Release(); }
};

// Gives the command's whole stream form, the two identifier bytes included, or an empty array when
// the command does not offer the persist interface.
QByteArray saved(ITBLCommand* c)
{
    void* face = nullptr;
    if (c->QueryInterface(IID_ITBLPersistStream, &face) != S_OK)
        return QByteArray();
    Ref<ITBLPersistStream> p(static_cast<ITBLPersistStream*>(face));
    MemoryStream s;
    p->save(s.impl);
    return s.buffer.data();
}

// Counts refresh notices. It lives on the test's stack, so AddRef and Release return fixed numbers
// and nothing is ever deleted through them; the test has to keep it alive as long as the evaluator
// may call it.
class RefreshCounter : public ITBLEvaluatorRefreshValueEvent
{
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_ITBLEvaluatorRefreshValueEvent) {
            *out = static_cast<ITBLEvaluatorRefreshValueEvent*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    void evaluatorRefreshValue(ITBLExprEvaluator*) override { ++calls; }
    int calls = 0;
};

} // namespace

TEST(ChangeCommands, RecordedOnlyForProjectsInRunMode)
{
    struct Case {
        int kind;
        int mode;
        bool recorded;
    };
    const Case cases[] = {{tbl::ModelPlain, tbl::ModeRun, false},
                          {tbl::ModelProject, tbl::ModeDesign, false},
                          {tbl::ModelProject, tbl::ModeContentCopy, false},
                          {tbl::ModelProject, tbl::ModeRun, true}};
    for (const Case& c : cases) {
        TestModel m(c.kind);
        Ref<ITBLTable> t = m.addTable("T", {{"A", tbl::FieldData, tbl::DataInt32}});
        m.append(t.get(), {1});
        // Drops whatever building the table and appending the row recorded. The next take then
        // answers for the single write made after the mode switch.
        Ref<ITBLCommand>(m.model->takeCommand());
        m.model->setMode(c.mode);
        Ref<ITBLRecord> r = t->record(0);
        r->setAsInteger("A", 2);
        EXPECT_EQ(bool(take(m)), c.recorded) << c.kind << "/" << c.mode;
        EXPECT_FALSE(take(m)) << "a taken command starts a new one";
    }
}

// The three kinds of edit share one take at the end, so a failure says that at least one of them
// was recorded, not which.
TEST(ChangeCommands, SchemaEditsTagsAndSingleRecordTablesAreNotRecorded)
{
    ProjectModel m;
    Ref<ITBLTableSchema> s = m.element->tableSchema();
    Ref<ITBLFieldSchemas> fs = s->fieldSchemas();
    // The added field schema is not needed further; the temporary Ref just releases the reference
    // that add() handed out.
    Ref<ITBLFieldSchema>(fs->add(tbl::FieldData));
    Ref<ITBLRecord> r = m.element->record(0);
    r->setTag(7);
    m.addTable("Settings", {{"A", tbl::FieldData, tbl::DataText}}, tbl::TableSingleRecord);
    EXPECT_FALSE(take(m));
}

// Each change kind, undone and redone, gives back the model exactly.
TEST(ChangeCommands, UndoAndRedoRestoreEveryKindOfChange)
{
    // Each edit runs on a fresh ProjectModel, whose Element records have the ids 1 to 3 with Qty 1
    // to 3 and Weight 1.5 to 4.5. The names serve the failure messages.
    const std::pair<const char*, std::function<void(ProjectModel&)>> edits[] = {
        {"field writes", [](ProjectModel& m) {
             m.byId(1)->setAsString("Name", "changed");
             m.byId(2)->setNull("Weight", true);
             m.byId(2)->setAsInteger("Qty", 42);
             // Writes the same field a second time: undo has to get back to the original 2, not to
             // the 42 in between.
             m.byId(2)->setAsInteger("Qty", 43);
         }},
        {"insert", [](ProjectModel& m) {
             Ref<ITBLRecord> r = m.element->newRecord();
             r->setAsString("Name", "new");
             // Tags are not part of the dump, so the content comparison below says nothing about
             // them; the test on deleted records checks a tag directly.
             r->setTag(5);
             m.element->insertRecord(1, r.get());
         }},
        {"delete", [](ProjectModel& m) {
             m.byId(2)->setTag(9);
             m.element->deleteRecord(m.byId(2).get());
         }},
        {"move", [](ProjectModel& m) { m.element->moveRecord(0, 2); }},
        {"sort", [](ProjectModel& m) { m.element->sortByField("Weight"); m.element->sort("Qty Desc"); }},
        {"clear", [](ProjectModel& m) { m.floor->clear(); }},
        {"copy", [](ProjectModel& m) { m.floor->copyRecords(m.element.get()); }},
        {"mixed", [](ProjectModel& m) {
             // Later steps depend on earlier ones. With record 1 gone the order is 2, 3, and the
             // move swaps it to 3, 2, so the indexes fit only if undo runs through the changes
             // backwards. The last write comes after its record was appended and has to be taken
             // back together with it.
             m.element->deleteRecord(m.byId(1).get());
             m.byId(3)->setAsString("Name", "x");
             m.element->moveRecord(1, 0);
             Ref<ITBLRecord> r = m.element->newRecord();
             m.element->append(r.get());
             r->setAsFloat("Weight", 2.5);
         }},
    };
    for (const auto& edit : edits) {
        ProjectModel m;
        // Taken through contentOf because the id counters do not go back on undo; a full dump
        // would differ after the insert cases.
        const QString before = contentOf(m.model.get());
        edit.second(m);
        const QString after = contentOf(m.model.get());
        Ref<ITBLCommand> c = take(m);
        ASSERT_TRUE(c) << edit.first;
        c->undo();
        EXPECT_EQ(contentOf(m.model.get()), before) << edit.first;
        c->redo();
        EXPECT_EQ(contentOf(m.model.get()), after) << edit.first;
        // A second undo shows that redo leaves the command fit to be undone again.
        c->undo();
        EXPECT_EQ(contentOf(m.model.get()), before) << edit.first;
        EXPECT_FALSE(take(m)) << edit.first << ": applying a command records nothing";
    }
}

// The view is created before the deletion, so its count has to follow by itself: 3 records, 2
// after the deletion, 3 again after the undo.
TEST(ChangeCommands, DeletedRecordComesBackWithItsIdTagAndValuesInLiveViews)
{
    ProjectModel m;
    Ref<ITBLView> view = m.element->createView("", nullptr);
    Ref<ITBLRecord> r = m.byId(2);
    r->setTag(11);
    const QString values = contentOf(m.model.get());
    m.element->deleteRecord(r.get());
    EXPECT_EQ(view->recordCount(), 2);
    Ref<ITBLCommand> c = take(m);
    c->undo();
    EXPECT_EQ(view->recordCount(), 3);
    // Index 1 is the place record 2 had before it was deleted, so this checks the position as well
    // as the id.
    Ref<ITBLRecord> back = m.element->record(1);
    EXPECT_EQ(back->id(), 2);
    EXPECT_EQ(back->tag(), 11);
    EXPECT_EQ(contentOf(m.model.get()), values);
    // Three records were added, so the next id is 4. It stays 4, because the undo brings back id 2
    // and does not draw a new one.
    EXPECT_EQ(m.element->nextID().toInt(), 4);
}

// Floor is changed before Element, so the captions have to name Floor even though the command
// covers both tables. A text that was set replaces both captions, and a command without changes
// has no table to name.
TEST(ChangeCommands, CaptionsNameTheFirstTableUnlessATextIsSet)
{
    ProjectModel m;
    m.floor->moveRecord(0, 1);
    m.byId(1)->setAsInteger("Qty", 5);
    Ref<ITBLCommand> c = take(m);
    EXPECT_EQ(c->commandId(), tbl::RecordChangeCommand);
    EXPECT_EQ(c->undoCaption(), "Undo Floor");
    EXPECT_EQ(c->redoCaption(), "Redo Floor");
    c->setText("Paste");
    EXPECT_EQ(c->undoCaption(), "Paste");
    EXPECT_EQ(c->redoCaption(), "Paste");
    EXPECT_EQ(c->text(), "Paste");
    Ref<ITBLCommand> empty(m.model->createCommand(tbl::RecordChangeCommand));
    EXPECT_EQ(empty->undoCaption(), "Undo");
    try {
        Ref<ITBLCommand>(m.model->createCommand(2));
        // Reached only if createCommand returns; the expected path is the catch below.
        ADD_FAILURE() << "identifier 2 accepted";
    } catch (const TBLException& e) {
        EXPECT_EQ(e.message(), "Unknown command identifier 2");
    }
}

// The entries applied before the one that does not fit are put back.
TEST(ChangeCommands, CommandThatNoLongerFitsLeavesTheModelAsItWas)
{
    ProjectModel m;
    // The order of the two writes matters. Undo starts with the later one and sets record 1 from
    // 10 back to 1, then finds record 2 missing, so it has to return record 1 to 10 before it
    // throws. Written the other way round, undo would fail at once and there would be nothing to
    // put back.
    m.byId(2)->setAsInteger("Qty", 20);
    m.byId(1)->setAsInteger("Qty", 10);
    Ref<ITBLCommand> c = take(m);
    m.element->deleteRecord(m.byId(2).get());
    // Taken as a command of its own, so that the deletion can be undone separately further down.
    Ref<ITBLCommand> deletion = take(m);
    const QString now = contentOf(m.model.get());
    try {
        c->undo();
        ADD_FAILURE() << "undo of a missing record succeeded";
    } catch (const TBLException& e) {
        EXPECT_TRUE(e.message().startsWith("Command does not match the model: ")) << e.message().toStdString();
    }
    EXPECT_EQ(contentOf(m.model.get()), now);
    // Neither the failed undo nor putting its changes back may be recorded as a new change.
    EXPECT_FALSE(take(m));
    // Brings record 2 back, after which the refused command fits the model again. It has to come
    // before c->undo(), and the original values 1 and 2 show that the failed attempt did not use
    // the command up.
    deletion->undo();
    c->undo();
    EXPECT_EQ(m.byId(1)->asInteger("Qty"), 1);
    EXPECT_EQ(m.byId(2)->asInteger("Qty"), 2);
}

// The write to record 3 is still untaken when the first command is undone. The undo may neither
// swallow it nor mix its own change into it, so the next take has to give a command that turns 30
// back into 3.
TEST(ChangeCommands, ChangesPendingDuringUndoStayPending)
{
    ProjectModel m;
    m.byId(1)->setAsInteger("Qty", 10);
    Ref<ITBLCommand> first = take(m);
    m.byId(3)->setAsInteger("Qty", 30);
    first->undo();
    Ref<ITBLCommand> second = take(m);
    ASSERT_TRUE(second);
    second->undo();
    EXPECT_EQ(m.byId(1)->asInteger("Qty"), 1);
    EXPECT_EQ(m.byId(3)->asInteger("Qty"), 3);
}

TEST(ChangeCommands, LoadingAProjectDropsWhatWasPending)
{
    QTemporaryDir dir;
    ProjectModel m;
    const QString file = dir.filePath("p.stkt");
    m.save(file);
    // This write is still pending when the load replaces the content. A command made from it
    // afterwards would describe a state the model no longer has.
    m.byId(1)->setAsInteger("Qty", 10);
    m.load(file);
    EXPECT_FALSE(take(m));
}

// The change count says whether anything was recorded between two moments,
// whoever took the commands in between; undo, redo and loads add nothing.
TEST(ChangeCommands, TheChangeCountGrowsWithRecordedChangesOnly)
{
    QTemporaryDir dir;
    ProjectModel m;
    const QString file = dir.filePath("p.stkt");
    m.save(file);
    const int64_t start = m.model->changeCount();
    m.byId(1)->setAsInteger("Qty", 10);
    const int64_t changed = m.model->changeCount();
    // Asks only for growth, so the test does not depend on how much one write adds to the count.
    EXPECT_GT(changed, start);
    Ref<ITBLCommand> c = take(m);
    EXPECT_EQ(m.model->changeCount(), changed) << "a take leaves the count";
    c->undo();
    c->redo();
    EXPECT_EQ(m.model->changeCount(), changed) << "undo and redo are no new change";
    m.load(file);
    // Read anew after the load, so the two checks that follow do not depend on what loading does
    // to the number.
    const int64_t loaded = m.model->changeCount();
    EXPECT_FALSE(take(m));
    EXPECT_EQ(m.model->changeCount(), loaded);
    m.model->setMode(tbl::ModeDesign);
    m.byId(1)->setAsInteger("Qty", 11);
    EXPECT_EQ(m.model->changeCount(), loaded) << "design mode records nothing";
}

// The stream form: the identifier first, then data that loads back into an
// equal command; every cut or extended copy of it is refused.
TEST(ChangeCommands, StreamFormLoadsBackAndRefusesDamagedData)
{
    ProjectModel m;
    const QString before = contentOf(m.model.get());
    // The edits touch both tables and include a deletion, a text outside ASCII, a sort and a
    // clear, so the stream has to carry several kinds of entry.
    m.element->deleteRecord(m.byId(2).get());
    m.byId(1)->setAsString("Name", "变更");
    m.element->sortByField("Weight");
    m.floor->clear();
    Ref<ITBLCommand> c = take(m);
    c->setText("Edit");
    const QByteArray bytes = saved(c.get());
    ASSERT_GE(bytes.size(), 2);
    EXPECT_EQ(bytes.left(2), QByteArray("\x01\x00", 2));

    Ref<ITBLCommand> copy(m.model->createCommand(tbl::RecordChangeCommand));
    // p and copy are two references to the same command, so loading through p fills copy.
    Ref<ITBLPersistStream> p = Ref<ITBLCommand>(copy).as<ITBLPersistStream>(IID_ITBLPersistStream);
    {
        MemoryStream s(bytes);
        // Loading starts behind the two identifier bytes. Whoever reads a stream needs them first,
        // to know which command to create.
        s.buffer.seek(2);
        p->load(s.impl);
    }
    EXPECT_EQ(copy->text(), "Edit");
    EXPECT_EQ(saved(copy.get()), bytes);
    // The copy is undone in place of the original: the loaded data alone has to be enough to
    // restore the model.
    copy->undo();
    EXPECT_EQ(contentOf(m.model.get()), before);

    // Runs from cut 2, where no data follows the identifier, up to the full length. There one zero
    // byte is added, so the last round checks that load also refuses data left over behind a
    // complete command.
    for (int cut = 2; cut <= bytes.size(); ++cut) {
        QByteArray damaged = bytes.left(cut);
        if (cut == bytes.size())
            damaged += '\0';
        MemoryStream s(damaged);
        s.buffer.seek(2);
        try {
            p->load(s.impl);
            ADD_FAILURE() << "damaged data of length " << cut << " loaded";
        } catch (const TBLException& e) {
            EXPECT_EQ(e.message(), "Command data is damaged");
        }
    }
    EXPECT_EQ(copy->text(), "Edit") << "a refused load keeps the command";
}

TEST(ChangeCommands, UndoAndRedoRefreshEvaluatorsOnce)
{
    ProjectModel m;
    // Declared before the evaluator, so it is destroyed after it and the evaluator does not
    // outlive its listener.
    RefreshCounter h;
    Ref<ITBLExprEvaluator> ev = m.element->createEvaluator("sum(Qty)");
    ev->addEvent(&h, nullptr);
    m.byId(1)->setAsInteger("Qty", 10);
    m.byId(2)->setAsInteger("Qty", 20);
    m.element->deleteRecord(m.byId(3).get());
    Ref<ITBLCommand> c = take(m);
    // The edits themselves may have caused refreshes, so counting starts again just before the
    // undo.
    h.calls = 0;
    c->undo();
    // Three changes are taken back with a single notice. The sum is 1 + 2 + 3 = 6 after the undo,
    // and 10 + 20 = 30 after the redo, with record 3 gone.
    EXPECT_EQ(h.calls, 1);
    EXPECT_EQ(Ref<IXPRData>(ev->value())->asInteger(), 6);
    c->redo();
    EXPECT_EQ(h.calls, 2);
    EXPECT_EQ(Ref<IXPRData>(ev->value())->asInteger(), 30);
}

namespace {

// The data of a command that set the variant field "Any" of Element record 1
// from the value whose stream form is given to null.
QByteArray variantFieldSet(const QByteArray& variantForm)
{
    // The two identifier bytes are left out, which is why the test below loads from position 0
    // without a seek.
    return QByteArray::fromHex("0101000000030000000001010000000101000000030400000044004200030e00000045006c00"
                               "65006d0065006e00740001010000000109000000030600000041006e007900010c000000")
        + QByteArray(1, '\x0b') + variantForm + QByteArray(1, '\0');
}

// Version and byte order are pinned because QDataStream otherwise writes big-endian and in the
// newest format of the Qt in use, so the bytes would not match the command's stream form.
QByteArray streamForm(const QVariant& v)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_15);
    s.setByteOrder(QDataStream::LittleEndian);
    s << v;
    return b;
}

} // namespace

// Variant values are read with their nesting and counts checked against the
// bytes there are: sound values load, hostile ones are damage.
TEST(ChangeCommands, VariantValuesInStreamsAreBounded)
{
    QByteArray nested;
    // Each pass adds nine bytes that open one more list, so the value is 40000 levels deep in some
    // 360 KB. A reader that recursed without a limit would need a stack frame for each level.
    for (int i = 0; i < 40000; ++i)
        nested += QByteArray::fromHex("090000000001000000");
    nested += QByteArray::fromHex("0000000000");
    const std::pair<const char*, QByteArray> cases[] = {
        // a list claiming 0x7fffffff texts: once an escaping std::bad_alloc
        {"huge string list", QByteArray::fromHex("0b00000000ffffff7f")},
        {"huge variant list", QByteArray::fromHex("0900000000ffffff7f")},
        {"huge map", QByteArray::fromHex("0800000000ffffff7f")},
        {"40000 nested lists", nested},
        {"a type that is no field value", QByteArray::fromHex("0004000000")},
        {"cut text", QByteArray::fromHex("0a0000000008000000410042")},
    };
    ProjectModel m;
    Ref<ITBLCommand> c(m.model->createCommand(tbl::RecordChangeCommand));
    Ref<ITBLPersistStream> p = Ref<ITBLCommand>(c).as<ITBLPersistStream>(IID_ITBLPersistStream);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.first);
        MemoryStream s(variantFieldSet(k.second));
        try {
            p->load(s.impl);
            ADD_FAILURE() << "loaded";
        } catch (const TBLException& e) {
            EXPECT_EQ(e.message(), "Command data is damaged");
        }
    }
    // Lists, a map, an invalid value and a 64-bit number together show that the bounds do not turn
    // away ordinary nested values.
    const QVariant sound = QVariantList{QStringList{"a", "中"}, QVariantMap{{"k", 1.5}}, QDateTime(QDate(2024, 1, 2), QTime(3, 4)),
                                        QVariant(), QByteArray("x"), qlonglong(7)};
    MemoryStream s(variantFieldSet(streamForm(sound)));
    p->load(s.impl);
    // The loaded command says the field went from this value to null, so undoing it writes the
    // value into record 1, whose field held the list x, y until now.
    c->undo();
    EXPECT_EQ(m.byId(1)->asVariant("Any"), sound);
}
