#ifndef TBLENGINE_VIEW_H
#define TBLENGINE_VIEW_H

#include <QSet>
#include <QVector>
#include <memory>

#include "RefCounted.h"

namespace tblengine {

class Table;
class Record;

// Decides view membership. Filters made from expression texts plug in here.
class RecordFilter
{
public:
    virtual ~RecordFilter() = default;
    virtual bool matches(Record* record) = 0;
    // Appends the records of source that match, in their order.
    virtual void select(const QVector<Record*>& source, QVector<Record*>& out)
    {
        for (Record* r : source)
            if (matches(r))
                out.append(r);
    }
    // Whether a change of that field can change the answer for the same record.
    virtual bool readsField(int index) const = 0;
};

// Compiles a filter text in the table's context; null for an empty text.
std::unique_ptr<RecordFilter> compileFilter(Table* table, const QString& text);

// Matches records whose field equals a value (detail views).
class KeyFilter : public RecordFilter
{
public:
    KeyFilter(int field, const QVariant& value, std::unique_ptr<RecordFilter> more)
        : m_field(field), m_value(value), m_more(std::move(more)) {}
    bool matches(Record* record) override;
    bool readsField(int index) const override { return index == m_field || (m_more && m_more->readsField(index)); }
    int field() const { return m_field; }
    const QVariant& value() const { return m_value; }
    bool isPlain() const { return !m_more; }
    // Made from a filter text, which is compiled again after schema changes.
    // Such a filter's further part is the whole condition, the equality included.
    bool isFromText() const { return m_fromText; }
    void setFromText(bool on) { m_fromText = on; }
private:
    bool m_fromText = false;
    int m_field;
    QVariant m_value;
    std::unique_ptr<RecordFilter> m_more;
};

class ObserverList final : public RefCounted<ITBLViewObserverList>
{
public:
    explicit ObserverList(ITBLView* view) : m_view(view) {}
    ~ObserverList() override;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    bool contains(ITBLViewObserver* observer) override { return m_observers.contains(observer); }
    void add(ITBLViewObserver* observer) override;
    void remove(ITBLViewObserver* observer) override;

    ITBLView* view() const { return m_view; }
    void detach() { m_view = nullptr; }
    bool isEmpty() const { return m_observers.isEmpty(); }
    const QVector<ITBLViewObserver*>& observers() const { return m_observers; }

    // Calls f for every observer registered now and still registered when its turn comes.
    template <class F>
    void dispatch(F f)
    {
        if (m_observers.isEmpty() || !m_view)
            return;
        const HeldRefs<ITBLViewObserver> snap(m_observers);
        for (ITBLViewObserver* o : snap.items)
            if (m_observers.contains(o))
                f(o, m_view);
    }
    // The record at index left the view: told with the record to the observers
    // that answer for it, as recordDeleted to the others, in one dispatch.
    void dispatchLeft(int index, ITBLRecord* record);

private:
    ITBLView* m_view;
    QVector<ITBLViewObserver*> m_observers;
    // Beside each observer its face for records leaving, or null; one reference each.
    QVector<ITBLRecordLeftViewEvent*> m_leftFaces;
};

// Sort keys of a sort text: a field index, or one of the pseudo fields.
struct SortKey {
    enum { Tag = -1, Id = -2, Index = -3 };
    int field;
    bool descending;
};
QVector<SortKey> parseSortText(Table* table, const QString& text);
void sortRecords(Table* table, QVector<Record*>& records, const QVector<SortKey>& keys);
int compareByKey(Table* table, Record* a, Record* b, const SortKey& key);

class View final : public RefCounted<ITBLView, ITBLRecordList, ITBLList>
{
public:
    View(Table* table, View* parent, const QString& filterText, std::unique_ptr<RecordFilter> filter);
    ~View() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;

    // ITBLView
    int32_t recordCount() override { return m_records.size(); }
    ITBLRecord* record(int32_t index) override;
    IUnknown* rowObject(int32_t index) override;
    void sort(const QString& sortText) override;
    ITBLView* createSubView(const QString& filter, IUnknown* owner) override;
    ITBLTable* table() override;
    QString filterText() override { return m_filterText; }
    void setFilter(const QString& filter) override;
    ITBLViewObserverList* observerList() override { return addRef(m_observers); }

    // ITBLRecordList
    void add(ITBLRecord* record) override;
    int32_t indexOf(const QVariant& value, int32_t from) override;
    int32_t count() override { return m_records.size(); }

    // ITBLList
    IUnknown* item(int32_t index) override;

    // Engine side, called by the table in creation order of the views
    bool holds(Record* r) const;
    int placeInserted(Record* r);
    int takeRemoved(Record* r);
    // The same for many records, given in table order; the answers are the
    // view positions they held (removed, with the records there appended to
    // taken) or hold now (inserted), ascending.
    QVector<int> takeRemovedMany(const QVector<Record*>& records, QVector<Record*>& taken);
    QVector<int> placeInsertedMany(const QVector<Record*>& records);
    void relocate(Record* r, int* from, int* to);
    int retest(Record* r, int field, bool* inserted);
    void rebuild();
    void notifyReset();
    ObserverList* observers() const { return m_observers; }
    bool readsField(int index) const;
    // A sort key of this view changed value: positions no longer follow it.
    void keyChanged(int field);
    void filterChanged();
    View* parentView() const { return m_parent; }
    const QVector<Record*>& records() const { return m_records; }

private:
    bool allRecords() const { return !m_filter && !m_filterBroken && (!m_parent || m_parent->allRecords()); }
    bool parentHolds(Record* r) const;
    bool accepts(Record* r);
    int positionFor(Record* r) const;
    int find(Record* r) const;
    void applySort();
    // Leaves the table and drops what the view holds.
    void release();

    Table* m_table;
    View* m_parent;
    QString m_filterText;
    std::unique_ptr<RecordFilter> m_filter;
    bool m_filterBroken = false;
    QVector<Record*> m_records;
    QSet<Record*>& members() const;
    mutable QSet<Record*> m_members;
    mutable bool m_membersStale = false;
    QVector<SortKey> m_sortKeys;
    bool m_sorted = false;
    bool m_sortIntact = false;
    ObserverList* m_observers;
};

// A free list of records, holding a reference to each.
class RecordList final : public RefCounted<ITBLRecordList, ITBLList>
{
public:
    ~RecordList() override;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    void add(ITBLRecord* record) override;
    int32_t indexOf(const QVariant& value, int32_t from) override;
    int32_t count() override { return m_records.size(); }
    ITBLRecord* record(int32_t index) override;
    IUnknown* item(int32_t index) override;

    void append(Record* r);

private:
    QVector<ITBLRecord*> m_records;
};

// A list of borrowed engine objects, each held with a reference.
class ObjectList final : public RefCounted<ITBLList>
{
public:
    ~ObjectList() override;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    int32_t count() override { return m_items.size(); }
    IUnknown* item(int32_t index) override;
    void append(IUnknown* item);
private:
    QVector<IUnknown*> m_items;
};

} // namespace tblengine

#endif
