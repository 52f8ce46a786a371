/*
 * Keeps user-chosen cell colours as table records and supplies background and text colours to the
 * grid. The store owns an event object and registers it with the data source; when asked for a
 * background, the event looks the cell up in the store, while text colours come from the record
 * itself. Look-ups go through two hashes that are rebuilt from the table when an observer has
 * marked them stale. Edits write to the table and not to the hashes, so they reach the look-ups
 * through that observer.
 */
#include "STKTCCellColorStore.h"

#include <algorithm>

#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTInputColumns.h"
#include "GInterfaceObject.h"
#include "TBLField.h"
#include "TBLFieldSchema.h"
#include "TBLTableSchema.h"
#include "tblengine/guids.h"
#include "TBLGridDataSource.h"
#include "TBLView.h"

namespace {

// Both values are plain integers, so they need no quoting in the filter.
QString colorFilter(int recordId, int recordType)
{
    return QStringLiteral("(RecordID = %1)and(RecordType = %2)").arg(recordId).arg(recordType);
}

// For record 7, type 0, column 4 this gives "(RecordID = 7)and(RecordType = 0)and(Coloum = 4)".
// The spelling "Coloum" is the field's name in the table and must stay the same wherever it is
// used.
QString cellFilter(int recordId, int recordType, int column)
{
    return colorFilter(recordId, recordType) + QStringLiteral("and(Coloum = %1)").arg(column);
}

// A formula that no longer gives its default: not a number, or another number.
bool differs(const QString& formula, const QString& reference)
{
    bool ok = false;
    const double value = formula.toDouble(&ok);
    // Compared as numbers, so "12.50" equals "12.5", while an expression such as "3*4" does not
    // parse and counts as different. A reference that is no number reads as 0.
    return !ok || value != reference.toDouble();
}

}

STKTCQueryColorEvent::STKTCQueryColorEvent(const TBLTable& table, STKTCCellColorStore* store,
                                           STKTCMainFormIntf* mainForm)
    : m_table(table), m_store(store), m_mainForm(mainForm)
{
}

void STKTCQueryColorEvent::queryCellAttribute(TBLCustomRowNode* node, int col, const TBLField& field,
                                              const TBLRecord& record, int role, QVariant& value, bool& handled)
{
    queryAttribute(node, col, field, record, role, value, handled);
}

// These are the roles 8 and 9 that queryAttribute() tests as plain numbers; the two must be kept
// in agreement.
bool STKTCQueryColorEvent::mayAnswer(int role) const
{
    return role == Qt::BackgroundRole || role == Qt::ForegroundRole;
}

// Writes value only when it has a colour to give and otherwise leaves it as it came. The handled
// flag is never touched.
void STKTCQueryColorEvent::queryAttribute(TBLCustomRowNode*, int column, const TBLField& field,
                                          const TBLRecord& record, int kind, QVariant& value, bool&)
{
    if (record.isNull() || m_table.isNull())
        return;
    const int type = STKTCCellColorStore::recordTypeOf(record);
    // Qt::BackgroundRole. An invalid colour means the cell has none stored, so the background
    // stays as it was.
    if (kind == 8) {
        const QColor colour = m_store ? m_store->cellColor(record.id(), type, column) : QColor();
        if (colour.isValid())
            value = colour;
        return;
    }
    // Qt::ForegroundRole from here on; element rows get no special text colour.
    if (kind != 9 || type == 1)
        return;
    // Set before the formula check, so red replaces blue in a weight or area cell of a split plate
    // whose formula differs.
    if (record.asInteger(QStringLiteral("pID")) > 0)
        value = QColor(0, 170, 255);
    QString formulaField;
    int part = 0;
    switch (column) {
    case InputColumn::Weight:
        formulaField = field.isNull() ? QStringLiteral("Weight") : field.fieldName();
        break;
    // A total has no formula of its own here: it turns red along with the single weight.
    case InputColumn::SumWeight:
        formulaField = QStringLiteral("Weight");
        break;
    case InputColumn::Area:
        formulaField = field.isNull() ? QStringLiteral("Area") : field.fieldName();
        part = 1;
        break;
    case InputColumn::SumArea:
        formulaField = QStringLiteral("Area");
        part = 1;
        break;
    default:
        return;
    }
    const QString formula = record.asString(formulaField + QStringLiteral("Formula"));
    // Weight comes first and area second: "12.5;0.8" gives 12.5 for part 0 and 0.8 for part 1.
    // Without exactly two parts the reference is empty, so a formula that is not zero shows red.
    const QStringList defaults = record.asString(QStringLiteral("DefaultValue")).split(QLatin1Char(';'));
    const QString reference = defaults.size() == 2 ? defaults.at(part) : QString();
    if (!formula.isEmpty() && differs(formula, reference))
        value = QColor(255, 0, 0);
}

// Marks the gathered colours stale on every change of the table.
class STKTCCellColorStore::Watch : public GNoRefInterfaceObject, public ITBLViewObserver
{
public:
    explicit Watch(const TBLTable& table) : m_table(table)
    {
        if (!m_table.isNull())
            TBLView(m_table).observerList().add(this);
    }
    // The observer list was given a bare pointer to this object, so it must be taken out before
    // the object goes.
    ~Watch() override
    {
        if (!m_table.isNull())
            TBLView(m_table).observerList().remove(this);
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        return GNoRefInterfaceObject::QueryInterface(iid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override
    {
        // The cast matters: with two base classes the observer part has its own address, and the
        // caller will use the pointer as an ITBLViewObserver.
        if (out && iid == IID_ITBLViewObserver) {
            *out = static_cast<ITBLViewObserver*>(this);
            return S_OK;
        }
        return GNoRefInterfaceObject::queryInterface(iid, out);
    }
    void recordInserted(ITBLView*, int32_t) override { stale = true; }
    void recordDeleted(ITBLView*, int32_t) override { stale = true; }
    void recordMoved(ITBLView*, int32_t, int32_t) override {}
    void fieldUpdated(ITBLView*, ITBLField*) override { stale = true; }
    void reset(ITBLView*) override { stale = true; }
    void schemaChanged(ITBLView*) override { stale = true; }
    void beginUpdate() override {}
    void endUpdate() override {}

    // Starts true so that the first look-up gathers the records already in the table.
    bool stale = true;

private:
    TBLTable m_table;
};

STKTCCellColorStore::STKTCCellColorStore(const TBLTable& cellColorTable, TBLGridDataSource* dataSource,
                                         STKTCMainFormIntf* mainForm)
    : m_event(new STKTCQueryColorEvent(cellColorTable, this, mainForm)),
      m_dataSource(dataSource),
      m_mainForm(mainForm),
      m_table(cellColorTable),
      m_watch(new Watch(cellColorTable))
{
    // Does nothing while the data source is null; setDataSource() registers the event later.
    registerEvent(true);
}

STKTCCellColorStore::~STKTCCellColorStore()
{
    // The data source outlives the store; it must not call a deleted event.
    registerEvent(false);
    delete m_event;
}

namespace {

// Packs the ID into the upper 32 bits, the type into the next 8 and the column into the low 24. ID
// 5, type 1, column 3 gives 0x0000000501000003. The casts to unsigned keep a negative value from
// spreading its sign into the other parts.
quint64 cellKey(int id, int type, int column)
{
    return (quint64(quint32(id)) << 32) | (quint64(quint32(type) & 0xff) << 24) | (quint32(column) & 0xffffff);
}

// Uses the highest column value as a mark for the whole record. These keys go into m_coloured
// only, so they cannot clash with cell keys in m_colors.
quint64 recordKey(int id, int type)
{
    return cellKey(id, type, 0xffffff);
}

}

// Rebuilds both hashes in one pass, and only when stale. It reads m_table without a null test, so
// callers must make that test first.
void STKTCCellColorStore::gather() const
{
    if (!m_watch->stale)
        return;
    m_colors.clear();
    m_coloured.clear();
    const TBLFieldSchemas fields = m_table.tableSchema().fieldSchemas();
    // The field positions are found once per rebuild, which spares a search by name for each
    // record.
    const int idAt = fields.indexOf(QStringLiteral("RecordID"));
    const int typeAt = fields.indexOf(QStringLiteral("RecordType"));
    const int columnAt = fields.indexOf(QStringLiteral("Coloum"));
    const int red = fields.indexOf(QStringLiteral("red"));
    const int green = fields.indexOf(QStringLiteral("green"));
    const int blue = fields.indexOf(QStringLiteral("blue"));
    // The first record of a cell is its colour, as the filtered view's first.
    for (int i = 0; i < m_table.recordCount(); ++i) {
        const TBLRecord c = m_table.record(i);
        const int id = c.asIntegerAt(idAt);
        const int type = c.asIntegerAt(typeAt);
        const quint64 k = cellKey(id, type, c.asIntegerAt(columnAt));
        m_coloured.insert(recordKey(id, type));
        if (!m_colors.contains(k))
            m_colors.insert(k, QColor(c.asIntegerAt(red), c.asIntegerAt(green), c.asIntegerAt(blue)));
    }
    m_watch->stale = false;
}

QColor STKTCCellColorStore::cellColor(int recordId, int recordType, int column) const
{
    if (m_table.isNull())
        return QColor();
    gather();
    return m_colors.value(cellKey(recordId, recordType, column));
}

bool STKTCCellColorStore::hasColors(int recordId, int recordType) const
{
    if (m_table.isNull())
        return false;
    gather();
    return m_coloured.contains(recordKey(recordId, recordType));
}

// Removes the event before adding it, so repeated calls with true leave a single entry.
void STKTCCellColorStore::registerEvent(bool on)
{
    if (!m_dataSource)
        return;
    auto& events = m_dataSource->queryCellAttributeEvents;
    events.erase(std::remove(events.begin(), events.end(), m_event), events.end());
    if (on)
        events.push_back(m_event);
}

// The old data source must still exist here, or be null, because the event is first taken out of
// its list.
void STKTCCellColorStore::setDataSource(TBLGridDataSource* dataSource)
{
    registerEvent(false);
    m_dataSource = dataSource;
    registerEvent(true);
}

// Decides by the name of the first field alone, so a record with no fields, or with another first
// field, counts as a detail row. Moving ElementID from first place in the element table would
// break this.
int STKTCCellColorStore::recordTypeOf(const TBLRecord& record)
{
    return record.fieldCount() > 0 && record.field(0).fieldName() == QLatin1String("ElementID") ? 1 : 0;
}

void STKTCCellColorStore::setModified()
{
    if (STKTCProject* project = m_mainForm ? m_mainForm->getProject() : nullptr)
        project->setModified(QString(), QString());
}

QList<TBLRecord> STKTCCellColorStore::colorsOf(int recordId, int recordType) const
{
    if (m_table.isNull())
        return QList<TBLRecord>();
    return m_table.createView(colorFilter(recordId, recordType)).records();
}

// Treats each cell on its own: white deletes its record, another colour updates the record found
// or appends a new one. Null records are skipped.
void STKTCCellColorStore::storeColor(const QColor& colour, const QList<QPair<TBLRecord, int>>& cells)
{
    const bool white = colour.red() == 255 && colour.green() == 255 && colour.blue() == 255;
    for (const auto& cell : cells) {
        const TBLRecord& rec = cell.first;
        if (rec.isNull())
            continue;
        const int type = recordTypeOf(rec);
        const TBLView view = m_table.createView(cellFilter(rec.id(), type, cell.second));
        if (white) {
            if (view.recordCount() > 0)
                m_table.deleteRecord(view.record(0));
            setModified();
            continue;
        }
        // Updating in place keeps the cell at one record, which matters because look-ups take the
        // first one they meet.
        if (view.recordCount() > 0) {
            const TBLRecord c = view.record(0);
            c.setAsInteger(QStringLiteral("red"), colour.red());
            c.setAsInteger(QStringLiteral("blue"), colour.blue());
            c.setAsInteger(QStringLiteral("green"), colour.green());
            // A new colour is a change to save and to undo like any other.
            setModified();
            continue;
        }
        const TBLRecord c = m_table.newRecord();
        c.setAsInteger(QStringLiteral("RecordID"), rec.id());
        c.setAsInteger(QStringLiteral("RecordType"), type);
        c.setAsInteger(QStringLiteral("Coloum"), cell.second);
        c.setAsInteger(QStringLiteral("red"), colour.red());
        c.setAsInteger(QStringLiteral("blue"), colour.blue());
        c.setAsInteger(QStringLiteral("green"), colour.green());
        m_table.append(c);
        setModified();
    }
}

void STKTCCellColorStore::removeColors(int recordId, int recordType)
{
    // The loop runs over a list of records taken beforehand, so deleting from the table does not
    // disturb it.
    for (const TBLRecord& c : colorsOf(recordId, recordType)) {
        m_table.deleteRecord(c);
        setModified();
    }
}

void STKTCCellColorStore::moveColors(int oldRecordId, int newRecordId, int recordType)
{
    // Each record stops matching the old ID's filter once rewritten; the list gathered beforehand
    // still reaches them all. Colours already stored under the new ID are left in place.
    for (const TBLRecord& c : colorsOf(oldRecordId, recordType)) {
        c.setAsInteger(QStringLiteral("RecordID"), newRecordId);
        setModified();
    }
}

void STKTCCellColorStore::copyColors(int sourceRecordId, int targetRecordId, int recordType)
{
    // Most rows have no colour: no view is opened for them.
    if (!hasColors(sourceRecordId, recordType))
        return;
    for (const TBLRecord& source : colorsOf(sourceRecordId, recordType)) {
        const TBLRecord c = m_table.newRecord();
        c.setAsInteger(QStringLiteral("RecordID"), targetRecordId);
        c.setAsInteger(QStringLiteral("RecordType"), recordType);
        // Copies by position, relying on the column and the three colour fields standing at index
        // 3 or later. RecordID and RecordType are set by name above because the target's ID
        // differs.
        for (int i = 3; i < source.fieldCount(); ++i)
            c.field(i).setAsInteger(source.field(i).asInteger());
        m_table.append(c);
        setModified();
    }
}
