/*
 * Keeps the weights and areas of detail rows in step with their size, length and count, and
 * carries them up into element sums and the status line's totals. The setters write a chosen
 * plate, section or ball to the first selected row and figure it there or through recalcRow, which
 * picks a rule by the kind of size. After recalcRow has written a row, the row's element is summed
 * again and the shown totals move by the difference. SumsWatch observes both tables and notes
 * which elements have changed, so that a whole pass is needed only when it has lost track or the
 * floor or element type is another. sizeKind carries the kind of size from a setter to the next
 * recalculation and must be set before it.
 */
#include "STKTCInputTableRows.h"

#include <QHash>
#include <QPair>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSet>
#include <QVariant>

#include <cmath>
#include <limits>
#include <utility>

#include "STKTCCellColorStore.h"
#include "STKTCDetailLookup.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTCStateListener.h"
#include "STKTCTableChoice.h"
#include "STKTCTableDataManager.h"
#include "STKTInputColumns.h"
#include "TBLField.h"
#include "TBLFieldSchema.h"
#include "TBLFieldSlot.h"
#include "TBLModel.h"
#include "TBLTableSchema.h"
#include "TBLView.h"
#include "TBLViewObserverObject.h"

namespace {

// Indexed by column minus InputColumn::Size, so the names must stand in the order of the three
// grid columns.
const char* const viewFields[] = {"Size", "Length", "Count"};

// A field of the records of one table during a pass over them: its position is
// found once, as each read by name would find it; reads go by name where the
// table has no such field, so that they raise as before.
class PassField
{
public:
    // A null table gives position -1, which sends the reads by name. The position is found once,
    // so a PassField must not outlive a change of the table's fields.
    PassField(const TBLTable& table, const QString& name)
        : m_name(name), m_at(table.isNull() ? -1 : table.tableSchema().fieldSchemas().indexOf(name))
    {
    }
    int asInteger(const TBLRecord& rec) const { return m_at >= 0 ? rec.asIntegerAt(m_at) : rec.asInteger(m_name); }
    double asFloat(const TBLRecord& rec) const { return m_at >= 0 ? rec.asFloatAt(m_at) : rec.asFloat(m_name); }

private:
    QString m_name;
    int m_at;
};

// Tells the two kinds of record apart by the first field alone. Detail rows have an ElementID
// field too, so asking whether the field exists would not do.
bool isElementRow(const TBLRecord& rec)
{
    return rec.fieldCount() > 0 && rec.field(0).fieldName() == QLatin1String("ElementID");
}

}

// The slots for fields of the tables handled here, so that repeated reads and writes need no
// search by name. Count, SumWeight and SumArea exist in both the detail and the element table and
// have a slot for each, so a pass that alternates between the tables does not use one slot for
// both.
struct STKTCInputTableRows::FieldSlots
{
    TBLFieldSlot size{QStringLiteral("Size")};
    TBLFieldSlot length{QStringLiteral("Length")};
    TBLFieldSlot lengthFormula{QStringLiteral("LengthFormula")};
    TBLFieldSlot count{QStringLiteral("Count")};
    TBLFieldSlot weight{QStringLiteral("Weight")};
    TBLFieldSlot sumWeight{QStringLiteral("SumWeight")};
    TBLFieldSlot area{QStringLiteral("Area")};
    TBLFieldSlot sumArea{QStringLiteral("SumArea")};
    TBLFieldSlot weightFormula{QStringLiteral("WeightFormula")};
    TBLFieldSlot areaFormula{QStringLiteral("AreaFormula")};
    TBLFieldSlot defaultValue{QStringLiteral("DefaultValue")};
    TBLFieldSlot weightPerM{QStringLiteral("WeightPerM")};
    TBLFieldSlot areaPerM{QStringLiteral("AreaOfPerMeter")};
    // ProjectInfo's value field.
    TBLFieldSlot value{QStringLiteral("Value")};
    // The element fields the sums pass reads and writes.
    TBLFieldSlot elementCount{QStringLiteral("Count")};
    TBLFieldSlot elementSumWeight{QStringLiteral("SumWeight")};
    TBLFieldSlot elementSumArea{QStringLiteral("SumArea")};
    TBLFieldSlot elementTypeName{QStringLiteral("ElementTypeName")};
};

// Which elements' sums may be out of date: those whose rows or fields were
// written since they were last summed. An engine observer, so that an undo's
// changes count as any other; where the element of a change is not known (a
// record gone unnamed, a row given to another element), every element is.
class STKTCInputTableRows::SumsWatch : public TBLViewObserverObject
{
public:
    // Watching two null tables takes this object off both observer lists, so that neither is left
    // with a pointer to it.
    ~SumsWatch() override { watch(TBLTable(), TBLTable()); }
    // Watches these tables from now on; another table is a change of everything.
    void watch(const TBLTable& elements, const TBLTable& details)
    {
        // updateElementSums() calls this every time; for the same two tables it must return here,
        // or the noteAll() below would turn each call into a whole pass.
        if (elements.interfacePtr() == m_elements.interfacePtr() && details.interfacePtr() == m_details.interfacePtr())
            return;
        // Leaves the former tables before they are replaced, while they can still be reached
        // through the members.
        for (const TBLTable& table : {m_elements, m_details})
            if (!table.isNull())
                TBLView(table).observerList().remove(this);
        m_elements = elements;
        m_details = details;
        // The position found in the former detail table says nothing about the new one.
        m_elementId.clear();
        for (const TBLTable& table : {m_elements, m_details})
            if (!table.isNull())
                TBLView(table).observerList().add(this);
        noteAll();
    }

    void recordInserted(ITBLView* view, int32_t index) override { noteRecord(view, index); }
    // Only an index arrives here and the record it stood for is gone, so its ElementID cannot be
    // read.
    void recordDeleted(ITBLView*, int32_t) override { noteAll(); }
    // Here the record itself is handed over, so a row that leaves marks just its own element.
    void recordLeft(ITBLView* view, int32_t, const TBLRecord& record) override
    {
        if (ownWrites || all)
            return;
        if (record.isNull())
            return noteAll();
        noteOf(view, record);
    }
    void recordMoved(ITBLView* view, int32_t, int32_t to) override { noteRecord(view, to); }
    void fieldUpdated(ITBLView* view, ITBLField* field) override
    {
        // Once everything is marked there is nothing to add, so the record is not even looked up.
        if (ownWrites || all || !field)
            return;
        const TBLRecord record = TBLField(field).record();
        if (record.isNull())
            return;
        // A change that is not in the detail view is in the element table, where the record's own
        // ID is the element's.
        if (view != viewOf(m_details))
            return note(record.id());
        const int at = m_elementId.indexIn(m_details);
        // A row given to another element changes one no longer known.
        if (at < 0 || field->fieldIndex() == at)
            return noteAll();
        note(record.asIntegerAt(at));
    }
    void reset(ITBLView*) override { noteAll(); }
    void schemaChanged(ITBLView*) override { noteAll(); }

    // The element was summed from its rows as they are now.
    void summed(int id)
    {
        // Forgetting the last noted element matters as much as removing it: if element 7 is
        // changed, summed and changed again, note(7) would otherwise return early and the second
        // change would be lost.
        touched.remove(id);
        m_last = noElement;
    }
    void summedAll()
    {
        // Called at the end of a whole pass, when the shown elements and the touched ones that are
        // not shown have been summed.
        touched.clear();
        all = false;
        m_last = noElement;
    }

    QSet<int> touched;
    // True from the start, so the first updateElementSums() makes a whole pass.
    bool all = true;
    // Set while the sums write an element's own sums.
    bool ownWrites = false;

private:
    // The smallest int stands for "none", so that IDs such as 0 or -1 can still be noted.
    static constexpr int noElement = std::numeric_limits<int>::min();
    // Past this many elements one whole pass costs less than each on its own.
    static constexpr int manyElements = 256;

    static ITBLView* viewOf(const TBLTable& table)
    {
        // Gives the table's view as the observer calls name it, so that a changed view can be
        // matched to its table by pointer.
        return table.isNull() ? nullptr : static_cast<ITBLView*>(table.interfacePtr());
    }
    void noteRecord(ITBLView* view, int index)
    {
        if (ownWrites || all)
            return;
        // These two tables are the ones watched, so a view that is not the element table's is the
        // detail table's.
        noteOf(view, view == viewOf(m_elements) ? m_elements.record(index) : m_details.record(index));
    }
    // The element of a record of either table: the element itself, or a row's own.
    void noteOf(ITBLView* view, const TBLRecord& record)
    {
        if (view == viewOf(m_elements))
            return note(record.id());
        const int at = m_elementId.indexIn(m_details);
        // Without an ElementID field the row's element cannot be known, so every element counts as
        // changed.
        if (at < 0)
            return noteAll();
        note(record.asIntegerAt(at));
    }
    void note(int id)
    {
        // A pass over many rows writes one element's rows one after another.
        if (ownWrites || all || id == m_last)
            return;
        // Set before the size check, because noteAll() resets it. The 257th different element
        // makes noteAll() drop the list in favour of a whole pass.
        m_last = id;
        touched.insert(id);
        if (touched.size() > manyElements)
            noteAll();
    }
    void noteAll()
    {
        // What the sums write themselves must not mark anything, or each summing would call for
        // another.
        if (ownWrites)
            return;
        all = true;
        touched.clear();
        m_last = noElement;
    }

    TBLTable m_elements;
    TBLTable m_details;
    // Found again after the detail table's fields change, as every slot is.
    TBLFieldSlot m_elementId{QStringLiteral("ElementID")};
    int m_last = noElement;
};

STKTCInputTableRows::STKTCInputTableRows(STKTCMainFormIntf* mainForm)
    : m_mainForm(mainForm)
    , m_choice(STKTCTableChoice::of(mainForm))
    , m_dataManager(new STKTCTableDataManager(mainForm, this))
    , m_fieldSlots(new FieldSlots)
    , m_sumsWatch(new SumsWatch)
{
    // projectTable() reads members, so the store is made in the body, once they are set. It gets
    // the table as it is at construction, a null one when there is no project.
    m_colorStore.reset(new STKTCCellColorStore(projectTable(QStringLiteral("CellColor")), nullptr, mainForm));
}

// Defined here because FieldSlots and SumsWatch are complete types only in this source, and
// deleting them needs that.
STKTCInputTableRows::~STKTCInputTableRows() = default;

int STKTCInputTableRows::currentFloorId() const
{
    return m_choice->floorId();
}

int STKTCInputTableRows::currentElementType() const
{
    return m_choice->elementType();
}

QList<TBLRecord> STKTCInputTableRows::getSelectedRecords() const
{
    // Held rows take the place of the selection while there are any; whatever goes through
    // firstSelected() or recalcDetail() then works on them.
    return m_held.isEmpty() ? m_selected : m_held;
}

QString STKTCInputTableRows::displayText(const TBLRecord& record, int column) const
{
    // Guards the index into viewFields below; columns outside Size to Count have no text here.
    if (column < InputColumn::Size || column > InputColumn::Count)
        return QString();
    const QString field = QString::fromLatin1(viewFields[column - InputColumn::Size]);
    // The detail grid shows an empty count as 0.
    if (column == InputColumn::Count && record.isNull(field))
        return QStringLiteral("0");
    return record.asString(field);
}

void STKTCInputTableRows::addRow(int)
{
}

// Gives a null table when there is no main form or no project, so callers test isNull() before
// they read.
TBLTable STKTCInputTableRows::projectTable(const QString& name) const
{
    STKTCProject* project = m_mainForm ? m_mainForm->getProject() : nullptr;
    return project ? m_projectTables.find(project->projectModel(), name) : TBLTable();
}

TBLTable STKTCInputTableRows::sysTable(const QString& name) const
{
    STKTCProject* project = m_mainForm ? m_mainForm->getProject() : nullptr;
    return project ? m_sysTables.find(project->sysInfoModel(), name) : TBLTable();
}

namespace {

// The two functions below return references and need an object that lives on when there is no
// project; a temporary would be gone by the time the caller used it.
const TBLModel noModel;

const TBLModel& projectModelOf(STKTCMainFormIntf* mainForm)
{
    STKTCProject* project = mainForm ? mainForm->getProject() : nullptr;
    return project ? project->projectModel() : noModel;
}

const TBLModel& sysInfoModelOf(STKTCMainFormIntf* mainForm)
{
    STKTCProject* project = mainForm ? mainForm->getProject() : nullptr;
    return project ? project->sysInfoModel() : noModel;
}

}

// The model is asked for on each call, so the lookup is made in the project that is open now and
// not in one seen earlier.
TBLTable STKTCInputTableRows::detailTable() const
{
    return m_detailTable.find(projectModelOf(m_mainForm), "Detail");
}

// Returned by reference from the lookup member. Copy the table, as updateElementSums() does, to
// hold on to it through a longer pass.
const TBLTable& STKTCInputTableRows::elementTable() const
{
    return m_elementTable.find(projectModelOf(m_mainForm), "Element");
}

const TBLTable& STKTCInputTableRows::elementTypeTable() const
{
    return m_elementTypeTable.find(sysInfoModelOf(m_mainForm), "ElementTypeDict");
}

const TBLTable& STKTCInputTableRows::customSectionTable() const
{
    return m_customSectionTable.find(projectModelOf(m_mainForm), "CustomHotRolledSection");
}

bool STKTCInputTableRows::isPanelRow(TBLRecordSlots& row) const
{
    // Without a project there are no elements: no row is a panel's.
    STKTCProject* project = m_mainForm ? m_mainForm->getProject() : nullptr;
    return project
           && m_dataManager->isPanelRow(row, m_elementTable.find(project->projectModel(), "Element"),
                                        m_elementTypeTable.find(project->sysInfoModel(), "ElementTypeDict"));
}

TBLRecord STKTCInputTableRows::firstSelected() const
{
    // An empty selection gives a null record, which callers must test for before writing.
    const QList<TBLRecord> records = getSelectedRecords();
    return records.isEmpty() ? TBLRecord() : records.first();
}

void STKTCInputTableRows::setModified()
{
    if (STKTCProject* project = m_mainForm ? m_mainForm->getProject() : nullptr)
        project->setModified(QString(), QString());
}

void STKTCInputTableRows::refilter()
{
    // While a hold is on, the request is only remembered. However many come in, the holder that
    // brings the count back to 0 runs one refilter for all of them.
    if (m_refilterHolds > 0) {
        m_refilterPending = true;
        return;
    }
    if (m_mainForm)
        m_mainForm->notifyStateListeners(StateElementTypeSelected, QVariant(currentFloorId()),
                                         QVariant(currentElementType()));
}

void STKTCInputTableRows::writeDefaultValue(const TBLRecord& rec)
{
    // Joins the stored texts of Weight and Area with a semicolon, so a row reading 12.5 and 0.4
    // gets "12.5;0.4". Callers must have written the new unit values first, or the default would
    // keep the old ones.
    rec.setAsString(QStringLiteral("DefaultValue"),
                    rec.asString(QStringLiteral("Weight")) + QLatin1Char(';') + rec.asString(QStringLiteral("Area")));
}

void STKTCInputTableRows::removeColors(int recordId, int recordType)
{
    m_colorStore->removeColors(recordId, recordType);
}

void STKTCInputTableRows::setSteelPlate(QString strNorm)
{
    // With 0, recalcRow takes the size for a plate if it begins with a digit; a 2 left from a
    // section would send it to the per-metre rule.
    sizeKind = 0;
    QStringList parts = strNorm.split(QLatin1Char('*'));
    // Each number of a size such as "10*200" is rounded on its own and the parts are joined again
    // with the star. A part that is no number is read as 0.
    for (QString& part : parts)
        part = STKTCTableDataManager::roundToText(float(part.toDouble()));
    const TBLRecord rec = firstSelected();
    if (!rec.isNull()) {
        rec.setAsString(QStringLiteral("Size"), parts.join(QLatin1Char('*')));
        recalcDetail();
        // The unit values now come from the new size, so formulas belonging to the former ones go,
        // and the figures become the row's default.
        rec.clearValue(QStringLiteral("AreaFormula"), 1);
        rec.clearValue(QStringLiteral("WeightFormula"), 1);
        writeDefaultValue(rec);
        setModified();
    }
    refilter();
}

void STKTCInputTableRows::applySection(const TBLTable& table, const QString& idField, int id, bool shorten)
{
    // Kind 2 makes recalcRow use the per-metre rule even for a section whose name begins with a
    // digit.
    sizeKind = 2;
    // The filter is built from the ID field's name and the number, such as "SectionInfoDictID ==
    // 12". No match leaves the row as it is, but the refilter below still runs.
    const TBLView view = table.isNull() ? TBLView() : table.createView(QStringLiteral("%1 == %2").arg(idField).arg(id));
    const TBLRecord rec = firstSelected();
    if (!view.isNull() && view.recordCount() > 0 && !rec.isNull())
        writeSection(rec, view.record(0), shorten, getSelectedRecords().size() == 1);
    refilter();
}

// Writes the section's name and per-metre values to the row and, if asked to weigh, derives its
// figures from them. sizeKind must be 2 on entry, as both callers see to, since recalcRow chooses
// its rule by it.
void STKTCInputTableRows::writeSection(const TBLRecord& rec, const TBLRecord& section, bool shorten, bool weigh)
{
    QString norm = section.asString(QStringLiteral("Norm"));
    const double wpm = section.asFloat(QStringLiteral("WeightPerM"));
    const double apm = section.asFloat(QStringLiteral("AreaOfPerMeter"));
    // Cuts the name to its first word. With a closing bracket the first and last characters go
    // first, so "[AB1 200]" becomes "AB1 200" and then "AB1". For types 6 and 10 the first two
    // characters are joined to the second word instead, which gives "AB200".
    if (shorten) {
        if (norm.contains(QLatin1Char(']')))
            norm = norm.mid(1, norm.size() - 2);
        QString head = norm.section(QLatin1Char(' '), 0, 0);
        const int type = STKTCTableDataManager::getHotRolledType(norm);
        if (type == 6 || type == 10)
            head = head.left(2) + norm.section(QLatin1Char(' '), 1, 1);
        norm = head;
    }
    rec.setAsString(QStringLiteral("Size"), norm);
    // The per-metre values have to be in the row before recalcRow runs, as its per-metre rule
    // reads them from there.
    rec.setAsFloat(QStringLiteral("WeightPerM"), wpm);
    rec.setAsFloat(QStringLiteral("AreaOfPerMeter"), apm);
    // A new section gives new unit values: none typed for the old one stays.
    rec.clearValue(QStringLiteral("AreaFormula"), 1);
    rec.clearValue(QStringLiteral("WeightFormula"), 1);
    // Nothing typed is kept across a change of section, so no mark from an earlier recalculation
    // may stay.
    m_keptTyped = KeptTyped();
    if (weigh)
        recalcRow(rec);
    rec.clearValue(QStringLiteral("AreaFormula"), 1);
    rec.clearValue(QStringLiteral("WeightFormula"), 1);
    writeDefaultValue(rec);
    setModified();
}

// Finds the top-level rows whose Size names this section. Both texts go through the same two
// cleaning steps before they are compared, and the whole detail table is searched, not just the
// floor on show.
QList<TBLRecord> STKTCInputTableRows::customSectionRows(const QString& norm) const
{
    QString cleaned = norm;
    STKTCTableDataManager::removeSpaces(cleaned);
    STKTCTableDataManager::trimToUpper(cleaned);
    QList<TBLRecord> rows;
    const TBLTable details = detailTable();
    // A name that is empty after cleaning matches nothing; the test in the loop's condition then
    // gives an empty list.
    for (int i = 0; !cleaned.isEmpty() && !details.isNull() && i < details.recordCount(); ++i) {
        const TBLRecord rec = details.record(i);
        QString size = rec.asString(QStringLiteral("Size"));
        // A pID other than 0 marks a split plate, which belongs to its parent row and has a plate
        // size of its own. An empty pID reads as 0, so the row counts as top-level.
        if (rec.asString(QStringLiteral("pID")).toInt() != 0 || size.isEmpty())
            continue;
        STKTCTableDataManager::removeSpaces(size);
        STKTCTableDataManager::trimToUpper(size);
        if (size == cleaned)
            rows << rec;
    }
    return rows;
}

int STKTCInputTableRows::refigureCustomSectionRows(const QString& norm, int customSectionId)
{
    // The rows are gathered before the first write, because writeSection changes Size, the very
    // field they are found by.
    const QList<TBLRecord> rows = customSectionRows(norm);
    if (rows.isEmpty())
        return 0;
    // The texts a refigured row is judged by: taken before and after, they let the result count
    // the rows that really changed and not all that were visited.
    const auto figures = [](const TBLRecord& rec) {
        QStringList out;
        for (const char* f : {"Size", "WeightPerM", "AreaOfPerMeter", "Weight", "SumWeight", "Area", "SumArea"})
            out << rec.asString(QLatin1String(f));
        return out;
    };
    // Rows of every floor: their texts are the records', not the grid's.
    const bool recordTexts = std::exchange(m_recordTexts, true);
    // Holds back refilters for the whole loop. The guard undoes this on every way out, and runs a
    // held-back refilter only when no outer hold is left.
    ++m_refilterHolds;
    const auto restore = qScopeGuard([&] {
        m_recordTexts = recordTexts;
        if (--m_refilterHolds == 0 && std::exchange(m_refilterPending, false))
            refilter();
    });
    // Declared after the guard and so destroyed before it: the reports are let go before the guard
    // can refilter.
    const HeldCellReports reports(this);
    // If the custom section is not found the record is null, the loop does not run and the result
    // is 0.
    const TBLRecord section = customSectionTable().recordByID(customSectionId);
    int changed = 0;
    for (int i = 0; !section.isNull() && i < rows.size(); ++i) {
        const QStringList before = figures(rows.at(i));
        // Set again for each row, because recalcRow puts sizeKind back to -1 after the per-metre
        // rule.
        sizeKind = 2;
        writeSection(rows.at(i), section, false, true);
        if (figures(rows.at(i)) != before)
            ++changed;
    }
    return changed;
}

void STKTCInputTableRows::setHotRolledSteelSection(int nSectionId)
{
    applySection(sysTable(QStringLiteral("SectionInfoDict")), QStringLiteral("SectionInfoDictID"), nSectionId, true);
}

void STKTCInputTableRows::setCustiomHotRolledSteelSection(int nCustomSectionId)
{
    // Custom names are written whole, without shortening, so that customSectionRows can later find
    // these rows by comparing Size with the section's name.
    applySection(projectTable(QStringLiteral("CustomHotRolledSection")), QStringLiteral("CustomHotRolledSectionID"),
                 nCustomSectionId, false);
}

// Writes one plate of a built-up section as a child row of the selected detail. A child that
// already has this plate's type name is written over, otherwise a new one is inserted. Children
// whose type is not in oNameList are deleted first, while an empty list deletes none.
void STKTCInputTableRows::addWeldSteelPlate(QString strName, QString strNorm, int nCount, int nSectionTypeID,
                                            int isUpPlane, QStringList oNameList, int nLength1, int nLength2)
{
    sizeKind = 1;
    const TBLTable details = detailTable();
    const TBLRecord parent = firstSelected();
    // Children belong to a selected top-level detail; without one nothing changes.
    if (!parent.isNull() && !isElementRow(parent) && parent.asString(QStringLiteral("pID")).toInt() == 0) {
        TBLRecord target;
        QList<TBLRecord> doomed;
        for (const TBLRecord& child : STKTCDetailLookup::splitPlates(details, parent)) {
            const QString type = child.asString(QStringLiteral("DetailTypeName"));
            if (type == strName)
                target = child;
            if (!oNameList.isEmpty() && !oNameList.contains(type))
                doomed << child;
        }
        // Deleting waits until the walk over the children is over, so the table is not changed
        // under that loop.
        for (const TBLRecord& child : doomed) {
            // The plate to be written over may itself be among the rows to delete. It is then
            // forgotten, so that a new row is made instead of writing to a deleted one.
            if (!target.isNull() && child.id() == target.id())
                target = TBLRecord();
            // Colours are kept apart from the row and by its ID, so they are removed while the
            // child still gives that ID.
            removeColors(child.id(), 0);
            details.deleteRecord(child);
        }

        // The plate's count covers all the parent's pieces: a parent count of 3 with 2 plates each
        // gives 6.
        const int count = parent.asInteger(QStringLiteral("Count")) * nCount;
        // A new record is filled completely before it joins the table further down, where
        // isUpPlane sets its place: 0 puts it directly below the parent, 1 a row lower.
        const bool isNew = target.isNull();
        if (isNew)
            target = details.newRecord();
        double length = parent.asFloat(QStringLiteral("Length"));
        // The tapered section splits into two lengths here: the parent takes nLength1 and the
        // plate nLength2, where other plates take the parent's length.
        if (nSectionTypeID == stktcTaperedHSectionType && isUpPlane == 0) {
            parent.setAsFloat(QStringLiteral("Length"), nLength1);
            length = nLength2;
        }
        target.setAsFloat(QStringLiteral("Length"), length);
        for (const char* field : {"ElementID", "Part", "Code", "Meterial", "CleanRustLevel", "BottomPaint", "MidPaint",
                                  "TopPaint", "FireproofTime", "FireproofPaint"})
            target.setAsString(QString::fromLatin1(field), parent.asString(QString::fromLatin1(field)));
        for (const char* field : {"BBottomPaint", "BMidPaint", "BTopPaint"})
            target.setAsBoolean(QString::fromLatin1(field), parent.asBoolean(QString::fromLatin1(field)));
        target.setAsString(QStringLiteral("Name"), strName);
        target.setAsString(QStringLiteral("DetailTypeName"), strName);
        target.setAsString(QStringLiteral("Size"), strNorm);
        target.setAsInteger(QStringLiteral("Count"), count);
        // This link makes the row a child: splitPlates finds it by the parent, and the checks for
        // top-level rows pass over it.
        target.setAsString(QStringLiteral("pID"), parent.asString(QStringLiteral("DetailID")));

        // "10*200" gives thickness 10 and width 200. Without a star the position is -1, and both
        // calls return the whole text, so thickness and width are the same number.
        const int star = strNorm.indexOf(QLatin1Char('*'));
        const double t = strNorm.left(star).toDouble();
        const double w = strNorm.mid(star + 1).toDouble();
        const double density = getProjectDensity().toDouble();
        // Painted area per metre of length, from sizes in millimetres. For "10*200" two faces give
        // 2 * 200 / 1000 = 0.4, a box plate with one face 0.2, and a rolled tube (200 + 10 * 3.14)
        // / 1000 = 0.2314. The outstand box adds both extra lengths to the width when isUpPlane is
        // 0.
        double a = 2 * w / 1000;
        if (nSectionTypeID == stktcBoxSectionType || (nSectionTypeID == stktcOutstandBoxType && isUpPlane == 1))
            a = w / 1000;
        else if (nSectionTypeID == stktcRolledTubeType)
            a = (w + t * 3.14) / 1000;
        else if (nSectionTypeID == stktcOutstandBoxType && isUpPlane == 0)
            a = (w + nLength1 + nLength2) / 1000;
        target.setAsFloat(QStringLiteral("M2PerM"), STKTCTableDataManager::roundToValue(float(a)));
        target.setAsFloat(QStringLiteral("KmPerM"), STKTCTableDataManager::splitPlateWeightPerM(strNorm, density));
        // The count times the kept unit values, as a typed length gives them:
        // the same plate weighs the same whichever cell was typed last.
        STKTCTableDataManager::weighSplitPlate(target, target.asFloat(QStringLiteral("Length")));
        writeDefaultValue(target);
        // Plates removed above can leave the split position past the table's end.
        if (isNew)
            details.insertRecord(qMin(parent.index() + isUpPlane + 1, details.recordCount()), target);
        setModified();
        // The plate took over the parent's ElementID, so this one element covers both rows.
        updateElementSums(parent.asInteger(QStringLiteral("ElementID")));
    } else {
        updateElementSums();
    }
    refilter();
}

void STKTCInputTableRows::removeSplitSteelPlate(int nID)
{
    const TBLTable details = detailTable();
    if (details.isNull())
        return;
    for (const TBLRecord& r : STKTCDetailLookup::splitPlates(details, nID)) {
        removeColors(r.id(), 0);
        details.deleteRecord(r);
    }
}

void STKTCInputTableRows::addRowWhenLastRecordEdited()
{
    const TBLRecord rec = firstSelected();
    if (rec.isNull() || isElementRow(rec))
        return;
    const QList<TBLRecord> rows =
        STKTCDetailLookup::rowsOfElement(detailTable(), rec.asInteger(QStringLiteral("ElementID")));
    // "Last" means last among the rows of the same element, not in the whole table, so editing the
    // end of any element's rows counts.
    if (!rows.isEmpty() && rows.last().id() == rec.id())
        addRow(2);
}

void STKTCInputTableRows::setDefaultGroupSectionType(QString& strSize)
{
    // Writes nothing to a row: it leaves the kind in sizeKind for the next recalcRow to read.
    sizeKind = m_dataManager->getSizeKind(strSize);
}

void STKTCInputTableRows::recalcDetail()
{
    // Cleared before the selection is checked, so that marks kept for an earlier row do not
    // survive when nothing is recalculated.
    m_keptTyped = KeptTyped();
    const QList<TBLRecord> selected = getSelectedRecords();
    // The cell texts stand for one edited row, so with no row or several there is nothing definite
    // to weigh.
    if (selected.size() != 1)
        return;
    // The list lives to the end: no reference of the record's own is taken.
    recalcRow(selected.first());
}

// Works out the row's figures by the first case that fits: ball, missing input or welded section,
// panel, pattern plate, and last plate or per-metre section. The order matters. A ball has no
// length and would otherwise count as missing input, and the later cases rely on size, length and
// count all being there.
void STKTCInputTableRows::recalcRow(const TBLRecord& rec)
{
    QString size = cellText(rec, InputColumn::Size);
    const QString lengthText = cellText(rec, InputColumn::Length);
    const QString countText = cellText(rec, InputColumn::Count);
    const bool weld = m_dataManager->isWeldSection(size);
    FieldSlots& f = *m_fieldSlots;
    // The row's fields are proved once for all the reads and writes below.
    TBLRecordSlots row(rec);
    const bool ball = !rec.isNull() && STKTCTableDataManager::isBallSize(row.asString(f.size));
    const int count = STKTCTableDataManager::readInteger(countText);

    // A ball has no length; its unit values come with the ball.
    if (ball && !size.isEmpty() && !countText.isEmpty()) {
        row.clearValue(f.length, 1);
        row.clearValue(f.lengthFormula, 1);
        // The ball's unit values were stored by weighBall, so a new count only needs multiplying:
        // 5 balls of 1.2 kg weigh 6.
        row.setAsFloat(f.sumArea, count * row.asFloat(f.area));
        row.setAsFloat(f.sumWeight, count * row.asFloat(f.weight));
        setModified();
        rowSumsChanged(rec);
        return;
    }
    if (size.isEmpty() || lengthText.isEmpty() || countText.isEmpty() || weld) {
        // A unit value the user typed where size and length give none (a
        // connector's weight) is no figure of the emptied cell: it stays, as a
        // retyped length keeps it; only what the emptied cell gave goes.
        m_keptTyped = size.isEmpty() || weld ? KeptTyped() : typedUnitValues(row, size);
        // Weight and area follow the same steps independently, so one can be kept while the other
        // is cleared.
        const struct {
            bool kept;
            TBLFieldSlot& unit;
            TBLFieldSlot& sum;
            TBLFieldSlot& formula;
        } values[] = {{m_keptTyped.weight, f.weight, f.sumWeight, f.weightFormula},
                      {m_keptTyped.area, f.area, f.sumArea, f.areaFormula}};
        for (const auto& v : values) {
            if (!v.kept) {
                row.clearValue(v.unit, 1);
                row.clearValue(v.formula, 1);
            }
            // A kept unit value still gives a sum when there is a count: 2.5 typed and a count of
            // 4 give 10. With an empty count the sum is cleared, but the typed value stays.
            if (v.kept && !countText.isEmpty())
                row.setAsFloat(v.sum, count * row.asFloat(v.unit));
            else
                row.clearValue(v.sum, 1);
        }
        // The size's own default stays beside a kept value, as after a retyped length.
        if (!m_keptTyped.weight && !m_keptTyped.area)
            row.clearValue(f.defaultValue, 1);
        setModified();
        rowSumsChanged(rec);
        return;
    }
    const double length = STKTCTableDataManager::readNumber(lengthText);
    if (isPanelRow(row)) {
        // A panel's size is its width alone, in millimetres like the length: "1000" by 3000 gives
        // 3 square metres, counted for one face. Panels have no weight here, so both weight fields
        // are cleared.
        const double area = STKTCTableDataManager::roundToValue(float(size.toDouble() * length / 1000000));
        row.clearValue(f.weight, 1);
        row.clearValue(f.sumWeight, 1);
        row.setAsFloat(f.area, area);
        row.setAsFloat(f.sumArea, count * area);
        setModified();
        rowSumsChanged(rec);
        return;
    }
    if (STKTCTableDataManager::isPatternPlate(size)) {
        row.clearValue(f.lengthFormula, 1);
        // Length and count are read from the record here and not from the cell texts. With 20 kg
        // per metre, a length of 2500 and a count of 2, the unit weight is 50 and the sum 100.
        const float w = float(row.asFloat(f.weightPerM));
        const float a = float(row.asFloat(f.areaPerM));
        const float l = float(row.asFloat(f.length));
        const int n = row.asInteger(f.count);
        row.setAsFloat(f.weight, double(w) * l / 1000);
        row.setAsFloat(f.area, double(a) * l / 1000);
        row.setAsFloat(f.sumWeight, n * double(w) * l / 1000);
        row.setAsFloat(f.sumArea, n * double(a) * l / 1000);
        setModified();
        rowSumsChanged(rec);
        return;
    }

    // -1 means undecided: "10*200" begins with a digit and becomes 0, a plate, while "AB200"
    // becomes 2. The size cannot be empty here, so at(0) is valid. Kinds other than -1 and 0 are
    // treated as 2.
    if (sizeKind == -1 || sizeKind == 0)
        sizeKind = size.at(0).isDigit() ? 0 : 2;
    else
        sizeKind = 2;
    if (sizeKind == 0) {
        calculateSteelPlate(row, size, length, count);
    } else {
        // A unit value the user typed himself outlives a change of the count, and
        // any other where the row has no per-metre value to give it again (a
        // connector's weight): the per-metre rule would only give 0.
        const bool countEdited = currentColumn() == InputColumn::Count;
        const double weightPerM = row.asFloat(f.weightPerM);
        const double areaPerM = row.asFloat(f.areaPerM);
        // Two things keep a typed value: the edit was in the Count column, or there is no
        // per-metre value to work it out from. An edited length with a per-metre value therefore
        // replaces what was typed.
        m_keptTyped.weight = !row.asString(f.weightFormula).isEmpty() && (countEdited || weightPerM == 0);
        m_keptTyped.area = !row.asString(f.areaFormula).isEmpty() && (countEdited || areaPerM == 0);
        // Kilograms per metre times a length in millimetres: 30.5 * 6000 / 1000 = 183.
        if (!m_keptTyped.weight)
            row.setAsFloat(f.weight, weightPerM * length / 1000);
        if (!m_keptTyped.area)
            row.setAsFloat(f.area, areaPerM * length / 1000);
        // The unit value is read back from the row, so the sum is right whether it was typed or
        // has just been worked out.
        row.setAsFloat(f.sumWeight, count * row.asFloat(f.weight));
        row.setAsFloat(f.sumArea, count * row.asFloat(f.area));
        setModified();
        rowSumsChanged(rec);
    }
    // Back to undecided, so that the next row's kind is found from its own size.
    sizeKind = -1;
}

// Tells which unit values the user typed and the per-metre rule could not restore. Its exclusions
// repeat the cases of recalcRow and must change along with them.
STKTCInputTableRows::KeptTyped STKTCInputTableRows::typedUnitValues(TBLRecordSlots& row, const QString& size) const
{
    // Plates, balls, panels and pattern plates get their unit values from the size
    // (and length) alone; the per-metre rule leaves a typed one where the row has
    // no per-metre value to give it again.
    FieldSlots& f = *m_fieldSlots;
    // The same plate test as in recalcRow, made without changing sizeKind. The size must not be
    // empty.
    const bool plate = (sizeKind == -1 || sizeKind == 0) && size.at(0).isDigit();
    if (plate || STKTCTableDataManager::isBallSize(row.asString(f.size)) || isPanelRow(row)
        || STKTCTableDataManager::isPatternPlate(size))
        return KeptTyped();
    KeptTyped kept;
    kept.weight = !row.asString(f.weightFormula).isEmpty() && row.asFloat(f.weightPerM) == 0;
    kept.area = !row.asString(f.areaFormula).isEmpty() && row.asFloat(f.areaPerM) == 0;
    return kept;
}

void STKTCInputTableRows::calculateSteelPlate(QString size, double length, int count)
{
    const TBLRecord rec = firstSelected();
    TBLRecordSlots row(rec);
    calculateSteelPlate(row, size, length, count);
}

void STKTCInputTableRows::calculateSteelPlate(TBLRecordSlots& row, const QString& size, double length, int count)
{
    if (row.record().isNull())
        return;
    weighSteelPlate(row, size, length, count);
    setModified();
    rowSumsChanged(row.record());
}

// Writes the four figures of a plate and nothing else; marking the project as modified and summing
// the element are left to the caller.
void STKTCInputTableRows::weighSteelPlate(TBLRecordSlots& row, const QString& size, double length, int count)
{
    // Without a star the whole size is read as thickness and as width. The references point into
    // size, which must live until both numbers are read.
    const int p = size.indexOf(QLatin1Char('*'));
    const double t = STKTCTableDataManager::readNumber(p < 0 ? QStringRef(&size) : size.leftRef(p));
    const double w = STKTCTableDataManager::readNumber(p < 0 ? QStringRef(&size) : size.midRef(p + 1));
    const float density = projectDensityAsFloat();
    // Millimetres times density in kilograms per cubic metre: 10 * 200 * 1000 * 7850 / 1000000000
    // = 15.7.
    const float weight = STKTCTableDataManager::roundToFloat(float(t * w * length * density / 1000000000));
    // Multiplies the rounded unit weight, so that the shown figures agree: 4 plates of 15.7 give
    // 62.8.
    const float sumWeight = float(count * weight);
    // Both faces, without the edges: a width of 200 and a length of 1000 give 0.2 * 1 * 2 = 0.4
    // square metres.
    const float area = STKTCTableDataManager::roundToFloat(float(w / 1000 * (length / 1000) * 2));
    const float sumArea = float(count * area);
    FieldSlots& f = *m_fieldSlots;
    // A float simply widened to double would store 15.7 as about 15.6999998, so each figure goes
    // through decimalValue first.
    row.setAsFloat(f.weight, STKTCTableDataManager::decimalValue(weight));
    row.setAsFloat(f.sumWeight, STKTCTableDataManager::decimalValue(sumWeight));
    row.setAsFloat(f.area, STKTCTableDataManager::decimalValue(area));
    row.setAsFloat(f.sumArea, STKTCTableDataManager::decimalValue(sumArea));
}

QString STKTCInputTableRows::getProjectDensity() const
{
    // With no project, table or density record the text is empty and projectDensityAsFloat reads
    // it as 0, which gives plates no weight.
    const TBLTable& info = m_projectInfoTable.find(projectModelOf(m_mainForm), "ProjectInfo");
    if (info.isNull())
        return QString();
    // ProjectInfoID is the record ID.
    const TBLRecord density = info.recordByID(13);
    return density.isNull() ? QString() : m_fieldSlots->value.asString(info, density);
}

float STKTCInputTableRows::projectDensityAsFloat() const
{
    const QString text = getProjectDensity();
    // Never parsed yet: the empty text stands as 0, as its parse gives. The
    // record's unchanged text comes back as the very string kept last.
    if (!text.isSharedWith(m_densityText) && text != m_densityText) {
        // Parsed only when the text has changed, as this is asked for with every plate. Text that
        // is no number becomes 0.
        m_density = text.toFloat();
        m_densityText = text;
    }
    return m_density;
}

void STKTCInputTableRows::rowSumsChanged(const TBLRecord& row)
{
    if (!row.isNull())
        updateElementSums(row.asInteger(QStringLiteral("ElementID")));
}

void STKTCInputTableRows::updateElementSums()
{
    const TBLTable elements = elementTable();
    const TBLTable details = detailTable();
    // Must come before the test below: if the tables have been replaced, it marks everything and
    // so forces the whole pass.
    m_sumsWatch->watch(elements, details);
    if (totalsHold() && !m_sumsWatch->all) {
        // Only the elements whose rows changed since they were summed, whoever
        // changed them: the totals move by each one's difference.
        const QSet<int> touched = std::exchange(m_sumsWatch->touched, QSet<int>());
        for (int id : touched)
            updateElementSums(id);
        return;
    }
    // Kept for the end of the pass, which sums the changed elements that the shown view leaves
    // out.
    const QSet<int> touched = m_sumsWatch->all ? QSet<int>() : m_sumsWatch->touched;
    // Invalid until the pass is through; without an element table it stays so, and the next call
    // tries a whole pass again.
    m_totals = Totals();
    if (elements.isNull())
        return;
    const TBLView view = m_choice->shownElements();
    // Each shown element's rows through the ElementID index, in table order:
    // the cost of the rows shown, not of the project.
    QHash<int, QPair<double, double>> rowSums;
    // Positions found once are good for this loop because it only reads; the sums are written in
    // the loop after it.
    const PassField weightOf(details, QStringLiteral("SumWeight"));
    const PassField areaOf(details, QStringLiteral("SumArea"));
    for (int i = 0; i < view.recordCount(); ++i) {
        // Creates a zero entry even for an element without rows, so rowSums names every shown
        // element, as the check at the end of the pass needs. The reference is good only until the
        // next element is added to the hash.
        QPair<double, double>& sums = rowSums[view.record(i).id()];
        STKTCDetailLookup::forEachRowOfElement(details, view.record(i).id(), [&](const TBLRecord& d) {
            sums.first += weightOf.asFloat(d);
            sums.second += areaOf.asFloat(d);
        });
    }
    Totals totals;
    totals.valid = true;
    totals.floorId = currentFloorId();
    totals.elementType = currentElementType();
    // The element fields by slots: each read checks its place, as a write may move it.
    FieldSlots& f = *m_fieldSlots;
    for (int i = 0; i < view.recordCount(); ++i) {
        const TBLRecord e = view.record(i);
        const int n = f.elementCount.asInteger(e);
        // The element's sums are its count times its rows' sums.
        const QPair<double, double> sums = rowSums.value(e.id());
        // An element counted 3 times with rows of 10 and 5 kg gets 3 * 15 = 45.
        writeElementSums(e, n * sums.first, n * sums.second);
        // Read back from the record, so the totals are built from what is stored; the
        // single-element update compares against these same values.
        const Sums part{n, f.elementSumWeight.asFloat(e), f.elementSumArea.asFloat(e)};
        totals.elements.insert(e.id(), part);
        totals.sums.count += part.count;
        totals.sums.weight += part.weight;
        totals.sums.area += part.area;
        totals.typeName = f.elementTypeName.asString(e);
    }
    m_totals = totals;
    // Elements changed on another floor or type are not shown, but read by the reports.
    for (int id : touched)
        if (!rowSums.contains(id))
            recountElement(elements.recordByID(id));
    m_sumsWatch->summedAll();
    showTotals();
}

STKTCInputTableRows::Sums STKTCInputTableRows::recountElement(const TBLRecord& e)
{
    // A missing or deleted element counts as zero, so the caller's difference takes its former
    // share out of the totals.
    if (e.isNull() || e.isDeleted())
        return Sums();
    // Summed in table order as the whole pass sums them: both give the same values.
    FieldSlots& f = *m_fieldSlots;
    double weight = 0;
    double area = 0;
    const TBLTable& details = detailTable();
    STKTCDetailLookup::forEachRowOfElement(details, e.id(), [&](const TBLRecord& d) {
        weight += f.sumWeight.asFloat(details, d);
        area += f.sumArea.asFloat(details, d);
    });
    const int n = f.elementCount.asInteger(e);
    writeElementSums(e, n * weight, n * area);
    m_sumsWatch->summed(e.id());
    return Sums{n, f.elementSumWeight.asFloat(e), f.elementSumArea.asFloat(e)};
}

bool STKTCInputTableRows::totalsHold() const
{
    // The totals belong to the floor and element type they were summed for; after a switch of
    // either one they cannot be moved by differences, and a whole pass is due.
    return m_totals.valid && m_totals.floorId == currentFloorId() && m_totals.elementType == currentElementType();
}

void STKTCInputTableRows::updateElementSums(int elementId)
{
    if (!totalsHold())
        return updateElementSums();
    const TBLTable& elements = elementTable();
    const TBLRecord e = elements.isNull() ? TBLRecord() : elements.recordByID(elementId);
    FieldSlots& f = *m_fieldSlots;
    // recountElement says this as well, but returns before it when the element is gone, and the ID
    // would then stay marked.
    m_sumsWatch->summed(elementId);
    const Sums counted = recountElement(e);
    const bool shown = !e.isNull() && !e.isDeleted() && m_choice->isShown(e);
    // An element that is not shown still gets its own sums written, but has no part in the totals.
    const Sums now = shown ? counted : Sums();
    // The totals move by what the element counted before, whoever wrote its
    // sums since (an undo writes them back itself).
    const Sums before = m_totals.elements.value(elementId);
    // If the element counted 20 kg before and 26 now, a total of 100 becomes 106. One not yet in
    // the map had zeros before, so its full value is added.
    m_totals.sums.count += now.count - before.count;
    m_totals.sums.weight += now.weight - before.weight;
    m_totals.sums.area += now.area - before.area;
    if (shown) {
        m_totals.elements.insert(elementId, now);
        m_totals.typeName = f.elementTypeName.asString(e);
    } else {
        // Without this, an element that comes back into view would have its old share subtracted a
        // second time.
        m_totals.elements.remove(elementId);
    }
    showTotals();
}

void STKTCInputTableRows::writeElementSums(const TBLRecord& e, double weight, double area)
{
    // The sums' own writes follow from what the pass read.
    const QScopedValueRollback<bool> own(m_sumsWatch->ownWrites, true);
    FieldSlots& f = *m_fieldSlots;
    // Unchanged sums are not written, which spares the table's observers a change. The null test
    // makes sure that a sum of 0 still reaches a field that has no value yet.
    if (f.elementSumWeight.asFloat(e) != weight || e.isNull(f.elementSumWeight.name()))
        f.elementSumWeight.setAsFloat(e, weight);
    if (f.elementSumArea.asFloat(e) != area || e.isNull(f.elementSumArea.name()))
        f.elementSumArea.setAsFloat(e, area);
}

namespace {

// Totals moved by each element's difference and totals summed whole differ in
// their last bits: on a grid far finer than shown, both read the same.
double shownTotal(double total)
{
    // Rounds to six decimals before one is shown: 0.75 and 0.7499999999 both become 0.75, where
    // shown directly they would read 0.8 and 0.7.
    return std::round(total * 1e6) / 1e6;
}

}

void STKTCInputTableRows::showTotals()
{
    const QString blanks = QStringLiteral("    ");
    const QString text = QStringLiteral("构件类型：") + m_totals.typeName + blanks + QStringLiteral("构件数量：")
                         + QString::number(m_totals.sums.count) + blanks + QStringLiteral("总重(kg)：")
                         + QStringLiteral("%1").arg(shownTotal(m_totals.sums.weight), 0, 'f', 1) + blanks
                         + QStringLiteral("总面积(m2)：")
                         + QStringLiteral("%1").arg(shownTotal(m_totals.sums.area), 0, 'f', 1) + blanks;
    if (m_mainForm)
        m_mainForm->setStatusText(QStringLiteral("提示信息："), text);
}

void STKTCInputTableRows::setBall(QString strNorm, double dWeight, double dArea)
{
    const TBLRecord rec = firstSelected();
    if (rec.isNull())
        return;
    // A row that becomes a ball can no longer have split plates, so those of its former section go
    // first, together with their colours.
    removeSplitSteelPlate(rec.id());
    rec.setAsString(QStringLiteral("Size"), strNorm);
    rec.clearValue(QStringLiteral("Length"), 1);
    weighBall(rec, dWeight, dArea);
    // Formulas left from the former size would no longer match the values, and an AreaFormula or
    // WeightFormula is also what marks a unit value as typed.
    for (const char* field : {"LengthFormula", "CountFormula", "AreaFormula", "WeightFormula"})
        rec.clearValue(QString::fromLatin1(field), 1);
    writeDefaultValue(rec);
    setModified();
    refilter();
}

void STKTCInputTableRows::weighBall(const TBLRecord& rec, double weight, double area)
{
    rec.setAsFloat(QStringLiteral("Weight"), weight);
    rec.setAsFloat(QStringLiteral("Area"), area);
    // Uses the row's present Count, so that must be right before the call. The unit values are
    // read back from the fields just written.
    rec.setAsFloat(QStringLiteral("SumWeight"), rec.asInteger(QStringLiteral("Count")) * rec.asFloat(QStringLiteral("Weight")));
    rec.setAsFloat(QStringLiteral("SumArea"), rec.asInteger(QStringLiteral("Count")) * rec.asFloat(QStringLiteral("Area")));
}

void STKTCInputTableRows::setPatternPlate(QString strNorm, double dWidth, double dWeight)
{
    const TBLRecord rec = firstSelected();
    if (rec.isNull() || isElementRow(rec))
        return;
    // The width is in millimetres and the factor 1000 is one metre of length. A width of 1250 at
    // 40 kg per square metre gives 2.5 square metres and 50 kg per metre.
    const double areaPerM = 2 * dWidth * 1000 / 1000000;
    const double weightPerM = dWidth * 1000 * dWeight / 1000000;
    rec.setAsString(QStringLiteral("Size"), strNorm);
    // Both per-metre values must be stored before recalcDetail, whose pattern plate case reads
    // them from the row.
    rec.setAsFloat(QStringLiteral("WeightPerM"), weightPerM);
    rec.setAsFloat(QStringLiteral("AreaOfPerMeter"), areaPerM);
    recalcDetail();
    rec.clearValue(QStringLiteral("AreaFormula"), 1);
    rec.clearValue(QStringLiteral("WeightFormula"), 1);
    writeDefaultValue(rec);
    setModified();
}

void STKTCInputTableRows::setCurrentSize(QString size)
{
    const TBLRecord rec = firstSelected();
    // Changes the text alone; weights and areas stay as they are until a recalculation.
    if (!rec.isNull())
        rec.setAsString(QStringLiteral("Size"), size);
}
