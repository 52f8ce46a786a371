#include "Command.h"

#include <QSet>

#include "CommandEntry.h"
#include "Errors.h"
#include "Model.h"
#include "Record.h"
#include "RefCounted.h"
#include "Schema.h"
#include "Table.h"
#include "Values.h"

namespace tblengine {

// What a model keeps for its change commands.
class CommandStore
{
public:
    QVector<ChangeEntry> pending;
    // Entries no longer pending, so that a take leaves the count as it was.
    qint64 gone = 0;
    int paused = 0;
};

namespace {

CommandStore* storeOf(Model* m)
{
    CommandStore*& s = m->commandStore();
    if (!s)
        s = new CommandStore;
    return s;
}

// The store a change of this table goes to, or null when it is not recorded.
CommandStore* recordingStore(Table* t)
{
    Model* m = t ? t->modelImpl() : nullptr;
    if (!m || m->kind() != tbl::ModelProject || m->mode() != tbl::ModeRun)
        return nullptr;
    Database* d = t->databaseImpl();
    if (!d || !d->isListed() || d->modelImpl() != m)
        return nullptr;
    CommandStore* s = storeOf(m);
    return s->paused > 0 ? nullptr : s;
}

ChangeEntry entryFor(Table* t, int kind)
{
    ChangeEntry e;
    e.kind = kind;
    e.database = t->databaseImpl()->name();
    e.table = t->name();
    return e;
}

QVector<int> typesOf(Table* t)
{
    QVector<int> types(t->schema()->size());
    for (int i = 0; i < types.size(); ++i)
        types[i] = t->schema()->at(i)->props().dataType;
    return types;
}

RowImage imageOf(Record* r, int position)
{
    RowImage row;
    row.position = position;
    row.tag = r->tag();
    row.values = r->values();
    return row;
}

QVector<int> idsOf(const QVector<Record*>& records)
{
    QVector<int> ids(records.size());
    for (int i = 0; i < records.size(); ++i)
        ids[i] = records.at(i)->id();
    return ids;
}

// Raised while applying an entry, before the entry changed anything.
struct Mismatch {
    QString what;
};

// Applies entries to a model through the ordinary change paths, so views,
// observers and field events follow as for any other change.
class Applier
{
public:
    explicit Applier(Model* m) : m_model(m) {}

    void run(const ChangeEntry& e, bool undo)
    {
        Table* t = table(e);
        switch (e.kind) {
        case ChangeEntry::FieldSet: setField(t, e, undo); break;
        case ChangeEntry::Insert: undo ? removeRow(t, e.rows.at(0)) : restoreRows(t, e); break;
        case ChangeEntry::Delete: undo ? restoreRows(t, e) : removeRow(t, e.rows.at(0)); break;
        case ChangeEntry::Move: move(t, e, undo); break;
        case ChangeEntry::Reorder: reorder(t, undo ? e.orderBefore : e.orderAfter); break;
        case ChangeEntry::Clear: undo ? restoreRows(t, e) : t->clear(); break;
        default: throw Mismatch{msg("unknown change %1", QString::number(e.kind))};
        }
    }

    // How many entries from i on, in the order they are applied, change single
    // records of one table as entry i does; keeps(earlier, later), given the
    // positions of two neighbours in recorded order, says whether they may go
    // in one batch.
    template <typename Keeps>
    static int singleRecordRun(const QVector<ChangeEntry>& entries, int i, bool undo, Keeps&& keeps)
    {
        const ChangeEntry& e = entries.at(i);
        if (e.rows.size() != 1)
            return 1;
        const int step = undo ? -1 : 1;
        int run = 1;
        for (int x = i + step; x >= 0 && x < entries.size(); x += step, ++run) {
            const ChangeEntry& f = entries.at(x);
            if (f.kind != e.kind || f.rows.size() != 1 || f.table != e.table || f.database != e.database
                || f.types != e.types)
                break;
            const ChangeEntry& earlier = undo ? f : entries.at(x - 1);
            const ChangeEntry& later = undo ? entries.at(x + 1) : f;
            if (!keeps(earlier.rows.at(0).position, later.rows.at(0).position))
                break;
        }
        return run;
    }

    // A run of deletions: all of them when done, when undone those whose
    // positions never fell (a batch deletion records them front to back).
    int deletionRun(const QVector<ChangeEntry>& entries, int i, bool undo) const
    {
        if (entries.at(i).kind != ChangeEntry::Delete)
            return 1;
        return singleRecordRun(entries, i, undo, [undo](int earlier, int later) { return !undo || earlier <= later; });
    }

    // The run of deletions entries[first..first+count) (in recorded order), done or undone at once.
    void runDeletions(const QVector<ChangeEntry>& entries, int first, int count, bool undo)
    {
        Table* t = table(entries.at(first));
        QSet<int> ids;
        for (int j = 0; j < count; ++j) {
            const int id = idOf(entries.at(first + j).rows.at(0));
            if (ids.contains(id))
                throw Mismatch{msg("record %1 of table [%2] is deleted twice", QString::number(id), t->name())};
            ids.insert(id);
        }
        if (!undo) {
            removeRun(t, entries, first, count);
            return;
        }
        // Deleted front to back: the j-th went from where it was told plus the j before it.
        restoreRun(t, entries, first, count, 1);
    }

    // A run of insertions, each past the one recorded before it (as a batch
    // insertion records them).
    int insertionRun(const QVector<ChangeEntry>& entries, int i, bool undo) const
    {
        if (entries.at(i).kind != ChangeEntry::Insert)
            return 1;
        return singleRecordRun(entries, i, undo, [](int earlier, int later) { return earlier < later; });
    }

    // The run of insertions entries[first..first+count) (in recorded order),
    // done or undone at once. Each lies past the ones before it, so the
    // positions recorded are those the records hold when all are in.
    void runInsertions(const QVector<ChangeEntry>& entries, int first, int count, bool undo)
    {
        Table* t = table(entries.at(first));
        if (undo)
            removeRun(t, entries, first, count);
        else
            restoreRun(t, entries, first, count, 0);
    }

    // The records of entries[first..first+count), removed at once.
    static void removeRun(Table* t, const QVector<ChangeEntry>& entries, int first, int count)
    {
        QVector<Record*> records;
        records.reserve(count);
        for (int j = 0; j < count; ++j)
            records.append(record(t, idOf(entries.at(first + j).rows.at(0))));
        t->removeRecords(records);
    }

    // The records of entries[first..first+count) put back at once, the j-th at
    // its recorded position plus j * shift, positions that rise.
    static void restoreRun(Table* t, const QVector<ChangeEntry>& entries, int first, int count, int shift)
    {
        const ChangeEntry& e = entries.at(first);
        TableSchema* s = t->schema();
        if (s->size() != e.types.size())
            throw Mismatch{msg("the fields of table [%1] changed", t->name())};
        const int count0 = t->recordCount();
        QSet<int> ids;
        for (int j = 0; j < count; ++j) {
            const RowImage& row = entries.at(first + j).rows.at(0);
            const int at = row.position + j * shift;
            if (row.values.size() != e.types.size() || t->byId(idOf(row)) || ids.contains(idOf(row)) || at < 0
                || at > count0 + j)
                throw Mismatch{msg("record %1 of table [%2] cannot be put back", QString::number(idOf(row)), t->name())};
            ids.insert(idOf(row));
        }
        QVector<QPair<int, Record*>> placed;
        placed.reserve(count);
        struct Rel {
            QVector<QPair<int, Record*>>& p;
            ~Rel() { for (const auto& x : p) x.second->Release(); }
        } rel{placed};
        for (int j = 0; j < count; ++j) {
            const RowImage& row = entries.at(first + j).rows.at(0);
            auto* r = new Record(t, idOf(row), 0);
            placed.append({row.position + j * shift, r});
            r->setValues(convertedRow(s, e.types, row));
            r->setTag(row.tag);
        }
        t->restoreRecords(placed);
    }

private:
    static QVector<QVariant> convertedRow(TableSchema* s, const QVector<int>& types, const RowImage& row)
    {
        QVector<QVariant> values(row.values.size());
        for (int i = 0; i < values.size(); ++i)
            values[i] = converted(types.at(i), row.values.at(i), s->at(i)->props().dataType);
        values[0] = QVariant(idOf(row));
        return values;
    }

    Table* table(const ChangeEntry& e) const
    {
        Table* t = m_model->tableIn(e.database, e.table);
        if (!t)
            throw Mismatch{msg("table [%1] of database [%2] is missing", e.table, e.database)};
        return t;
    }

    static Record* record(Table* t, int id)
    {
        Record* r = t->byId(id);
        if (!r)
            throw Mismatch{msg("record %1 of table [%2] is missing", QString::number(id), t->name())};
        return r;
    }

    static QVariant converted(int fromType, const QVariant& v, int toType)
    {
        QVariant out;
        if (fromType == toType)
            return v;
        if (!convertStored(fromType, v, toType, &out))
            return QVariant();
        return out;
    }

    static void setField(Table* t, const ChangeEntry& e, bool undo)
    {
        Record* r = record(t, e.id);
        TableSchema* s = t->schema();
        int index = e.field;
        if (index <= 0 || index >= s->size()
            || s->at(index)->props().name.compare(e.fieldName, Qt::CaseInsensitive) != 0)
            index = s->find(e.fieldName);
        if (index <= 0)
            throw Mismatch{msg("field [%1] of table [%2] is missing", e.fieldName, t->name())};
        const QVariant& v = undo ? e.before : e.after;
        r->write(index, converted(e.dataType, v, s->at(index)->props().dataType));
    }

    static int idOf(const RowImage& row)
    {
        return row.values.isEmpty() ? 0 : row.values.at(0).toInt();
    }

    static void removeRow(Table* t, const RowImage& row)
    {
        t->deleteRecord(record(t, idOf(row)));
    }

    // Puts records back with their ids, tags and values, each at its position.
    static void restoreRows(Table* t, const ChangeEntry& e)
    {
        TableSchema* s = t->schema();
        if (s->size() != e.types.size())
            throw Mismatch{msg("the fields of table [%1] changed", t->name())};
        int count = t->recordCount();
        for (const RowImage& row : e.rows) {
            if (row.values.size() != e.types.size() || t->byId(idOf(row)) || row.position < 0
                || row.position > count++)
                throw Mismatch{msg("record %1 of table [%2] cannot be put back", QString::number(idOf(row)), t->name())};
        }
        for (const RowImage& row : e.rows) {
            auto* r = new Record(t, idOf(row), 0);
            r->setValues(convertedRow(s, e.types, row));
            r->setTag(row.tag);
            struct Rel { Record* r; ~Rel() { r->Release(); } } rel{r};
            t->insertRecord(row.position, r);
        }
    }

    static void move(Table* t, const ChangeEntry& e, bool undo)
    {
        const int from = undo ? e.to : e.from;
        const int to = undo ? e.from : e.to;
        const int n = t->recordCount();
        if (from < 0 || from >= n || to < 0 || to >= n || t->recordAt(from)->id() != e.id)
            throw Mismatch{msg("record %1 of table [%2] is not where it was moved", QString::number(e.id), t->name())};
        t->moveRecord(from, to);
    }

    static void reorder(Table* t, const QVector<int>& ids)
    {
        QVector<Record*> order(ids.size());
        QSet<int> seen;
        for (int i = 0; i < ids.size(); ++i) {
            order[i] = t->byId(ids.at(i));
            if (!order[i] || seen.contains(ids.at(i)))
                throw Mismatch{msg("the records of table [%1] changed", t->name())};
            seen.insert(ids.at(i));
        }
        if (order.size() != t->recordCount())
            throw Mismatch{msg("the records of table [%1] changed", t->name())};
        t->applyOrder(order);
    }

    Model* m_model;
};

// The record-change command: the entries of one step of user changes.
class ChangeCommand final : public RefCounted<ITBLCommand, ITBLPersistStream>
{
public:
    ChangeCommand(Model* m, QVector<ChangeEntry> entries) : m_model(m), m_entries(std::move(entries))
    {
        m_model->AddRef();
    }
    ~ChangeCommand() override { m_model->Release(); }

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_ITBLCommand)
            return answer(static_cast<ITBLCommand*>(this), out);
        if (iid == IID_ITBLPersistStream)
            return answer(static_cast<ITBLPersistStream*>(this), out);
        return noInterface(out);
    }

    void undo() override { apply(true); }
    void redo() override { apply(false); }
    int32_t commandId() override { return RecordChangeCommandId; }
    QString undoCaption() override { return caption(msg("Undo")); }
    QString redoCaption() override { return caption(msg("Redo")); }
    void setText(const QString& text) override { m_text = text; }
    QString text() override { return m_text; }

    void save(IStream* stream) override;
    void load(IStream* stream) override;

private:
    QString caption(const QString& verb) const
    {
        if (!m_text.isEmpty())
            return m_text;
        return m_entries.isEmpty() ? verb : verb + QLatin1Char(' ') + m_entries.first().table;
    }

    void apply(bool undo);

    Model* m_model;
    QString m_text;
    QVector<ChangeEntry> m_entries;
};

// The runs taken at once here are read from the entries alone: they rely on a
// batch (Table::forgetRemoved, Table::adoptInserted) recording its records front
// to back, deletions each at the position it had then, insertions each at the one
// it holds afterwards. Recorded in another order, a batch would be undone and
// redone a record at a time, each shifting the whole table and its views.
void ChangeCommand::apply(bool undo)
{
    changes::Pause pause(m_model);
    UpdateBracket bracket(m_model);
    Applier applier(m_model);
    const int n = m_entries.size();
    QVector<int> done;
    try {
        for (int k = 0; k < n;) {
            const int i = undo ? n - 1 - k : k;
            const auto took = [&](int run) {
                for (int x = 0; x < run; ++x)
                    done.append(undo ? i - x : i + x);
                k += run;
            };
            // Many deletions of one table, as a delete of many rows records them, go at once.
            const int run = applier.deletionRun(m_entries, i, undo);
            if (run > 1) {
                applier.runDeletions(m_entries, undo ? i - run + 1 : i, run, undo);
                took(run);
                continue;
            }
            // So do many insertions, as a paste records them.
            const int inserted = applier.insertionRun(m_entries, i, undo);
            if (inserted > 1) {
                applier.runInsertions(m_entries, undo ? i - inserted + 1 : i, inserted, undo);
                took(inserted);
                continue;
            }
            applier.run(m_entries.at(i), undo);
            done.append(i);
            ++k;
        }
    } catch (const Mismatch& mismatch) {
        // Put back what this call changed, so the model is as before it.
        for (int k = done.size() - 1; k >= 0; --k) {
            try {
                applier.run(m_entries.at(done.at(k)), !undo);
            } catch (...) {
            }
        }
        fail(msg("Command does not match the model: %1", mismatch.what));
    }
}

[[noreturn]] void failDamaged()
{
    fail(msg("Command data is damaged"));
}

void ChangeCommand::save(IStream* stream)
{
    if (!stream)
        fail(msg("No stream given"));
    // The identifier and the data go in as two writes: a large command is not
    // copied once more only to put two bytes before it.
    const quint16 id = RecordChangeCommandId;
    const char idBytes[2] = {char(id & 0xff), char(id >> 8)};
    const QByteArray data = encodeCommand(m_text, m_entries);
    auto put = [stream](const char* bytes, ULONG size) {
        ULONG written = 0;
        return stream->Write(bytes, size, &written) == S_OK && written == size;
    };
    if (!put(idBytes, 2) || !put(data.constData(), ULONG(data.size())))
        fail(msg("Command data cannot be written"));
}

// Reads the rest of the stream; every read must deliver what it was asked for.
void ChangeCommand::load(IStream* stream)
{
    if (!stream)
        fail(msg("No stream given"));
    STATSTG stat{};
    ULARGE_INTEGER here{};
    LARGE_INTEGER zero{};
    if (stream->Stat(&stat, STATFLAG_NONAME) != S_OK || stream->Seek(zero, STREAM_SEEK_CUR, &here) != S_OK
        || here.QuadPart > stat.cbSize.QuadPart || stat.cbSize.QuadPart - here.QuadPart > quint64(INT32_MAX))
        failDamaged();
    QByteArray data(int(stat.cbSize.QuadPart - here.QuadPart), Qt::Uninitialized);
    ULONG got = 0;
    if (!data.isEmpty()) {
        const HRESULT hr = stream->Read(data.data(), ULONG(data.size()), &got);
        if (hr != S_OK || got != ULONG(data.size()))
            failDamaged();
    }
    QString text;
    QVector<ChangeEntry> entries;
    if (!decodeCommand(data, &text, &entries))
        failDamaged();
    m_text = text;
    m_entries = entries;
}

} // namespace

namespace changes {

void fieldWritten(Table* t, Record* r, int index, const QVariant& before, const QVariant& after)
{
    CommandStore* s = recordingStore(t);
    if (!s)
        return;
    const FieldProps& p = t->schema()->at(index)->props();
    if (p.fieldType == tbl::FieldCalculated || p.fieldType == tbl::FieldSummary
        || p.fieldType == tbl::FieldNestedTable)
        return;
    ChangeEntry e = entryFor(t, ChangeEntry::FieldSet);
    e.id = r->id();
    e.field = index;
    e.fieldName = p.name;
    e.dataType = p.dataType;
    e.before = before;
    e.after = after;
    s->pending.append(std::move(e));
}

namespace {

// An insert or a delete keeps the whole record, so that either can be undone.
void recordChanged(ChangeEntry::Kind kind, Table* t, Record* r, int position)
{
    CommandStore* s = recordingStore(t);
    if (!s)
        return;
    ChangeEntry e = entryFor(t, kind);
    e.types = typesOf(t);
    e.rows.append(imageOf(r, position));
    s->pending.append(std::move(e));
}

} // namespace

void recordInserted(Table* t, Record* r, int position)
{
    recordChanged(ChangeEntry::Insert, t, r, position);
}

void recordDeleted(Table* t, Record* r, int position)
{
    recordChanged(ChangeEntry::Delete, t, r, position);
}

void recordMoved(Table* t, int from, int to, int id)
{
    CommandStore* s = recordingStore(t);
    if (!s)
        return;
    ChangeEntry e = entryFor(t, ChangeEntry::Move);
    e.from = from;
    e.to = to;
    e.id = id;
    s->pending.append(std::move(e));
}

void tableReordered(Table* t, const QVector<Record*>& before, const QVector<Record*>& after)
{
    CommandStore* s = recordingStore(t);
    if (!s)
        return;
    ChangeEntry e = entryFor(t, ChangeEntry::Reorder);
    e.orderBefore = idsOf(before);
    e.orderAfter = idsOf(after);
    s->pending.append(std::move(e));
}

void tableCleared(Table* t, const QVector<Record*>& records)
{
    CommandStore* s = recordingStore(t);
    if (!s || records.isEmpty())
        return;
    ChangeEntry e = entryFor(t, ChangeEntry::Clear);
    e.types = typesOf(t);
    e.rows.reserve(records.size());
    for (int i = 0; i < records.size(); ++i)
        e.rows.append(imageOf(records.at(i), i));
    s->pending.append(std::move(e));
}

ITBLCommand* takePending(Model* m)
{
    CommandStore* s = m->commandStore();
    if (!s || s->pending.isEmpty())
        return nullptr;
    QVector<ChangeEntry> entries;
    entries.swap(s->pending);
    s->gone += entries.size();
    // The next command is most likely the size of this one: its list need
    // not grow from empty again (a few rows' worth at most stays reserved).
    s->pending.reserve(qMin(entries.size(), 64));
    return new ChangeCommand(m, std::move(entries));
}

void discardPending(Model* m)
{
    if (CommandStore* s = m->commandStore()) {
        s->gone += s->pending.size();
        s->pending.clear();
    }
}

qint64 countOf(Model* m)
{
    const CommandStore* s = m->commandStore();
    return s ? s->gone + s->pending.size() : 0;
}

ITBLCommand* createCommand(Model* m, int32_t commandId)
{
    if (commandId != RecordChangeCommandId)
        fail(msg("Unknown command identifier %1", QString::number(commandId)));
    return new ChangeCommand(m, {});
}

void destroyStore(CommandStore* store)
{
    delete store;
}

Pause::Pause(Model* m) : m_model(m)
{
    if (m_model)
        ++storeOf(m_model)->paused;
}

Pause::~Pause()
{
    if (m_model)
        --storeOf(m_model)->paused;
}

} // namespace changes

} // namespace tblengine
