/*
 * Runs four passes over an opened project's tables, all from the constructor: missing values in
 * detail rows are derived, the offered bolt levels are matched to the update table, colours whose
 * row is gone are deleted, and old bolt type names are replaced. Each pass looks up its own tables
 * and returns without a word when one it depends on is absent. Records act as handles, so a set
 * call on one writes the table's row. The order matters for the last pass, which filters on type
 * names that the first may just have filled in.
 */
#include "STKTCDataUpdater.h"

#include <QSet>
#include <QStringList>

#include "STKTCMainFormIntf.h"
#include "STKTCOpenProgress.h"
#include "STKTCProject.h"
#include "TBLExpressions.h"
#include "TBLField.h"
#include "TBLFieldSchema.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBLView.h"

namespace {

const QString db = QStringLiteral("DB");

// Counts only constructions that got past the project check.
int runs = 0;

// Cuts a name before its first digit: "M20" gives "M". "20A" comes back whole, since the cut would
// leave nothing, and so does a name without digits.
QString typeNameOf(const QString& name)
{
    for (int i = 0; i < name.size(); ++i) {
        if (name.at(i).isDigit())
            return i == 0 ? name : name.left(i);
    }
    return name;
}

// Calculated and summary fields (field types 5 and 6) hold no data of their own.
bool holdsNoData(const TBLFieldSchema& field)
{
    return field.fieldType() == 5 || field.fieldType() == 6;
}

// A field read by its position, found once per table; a field the table lacks is
// read by name, which raises as any read of a missing field does.
struct FieldAt {
    // The index belongs to the table whose schemas are passed in, so a FieldAt must not read
    // records of another table.
    FieldAt(const TBLFieldSchemas& fields, const QString& fieldName)
        : name(fieldName), index(fields.indexOf(fieldName))
    {
    }
    double real(const TBLRecord& r) const { return index >= 0 ? r.asFloatAt(index) : r.asFloat(name); }
    int integer(const TBLRecord& r) const { return index >= 0 ? r.asIntegerAt(index) : r.asInteger(name); }
    QString text(const TBLRecord& r) const { return index >= 0 ? r.asStringAt(index) : r.asString(name); }

    QString name;
    int index;
};

}

STKTCDataUpdater::STKTCDataUpdater(STKTCMainFormIntf* mainIntf)
    : m_mainIntf(mainIntf)
{
    // Each test relies on the one before it. Returning here leaves the run count as it was, so a
    // caller comparing counts sees that no update took place.
    if (!m_mainIntf || !m_mainIntf->getProject() || m_mainIntf->getProject()->getProjectModel().isNull())
        return;
    // A long open repaints its box between the steps.
    updateDetailRows();
    updateBoltLevels();
    removeOrphanCellColors();
    STKTCOpenProgress::tick();
    // Has to follow updateDetailRows: a type name derived there can be one of the old names
    // replaced here.
    renameBoltTypes();
    ++runs;
}

STKTCDataUpdater::~STKTCDataUpdater() = default;

int STKTCDataUpdater::runCount()
{
    return runs;
}

void STKTCDataUpdater::updateDetailRows()
{
    const TBLTable detail = m_mainIntf->getProject()->getProjectModel().findTable(QStringLiteral("Detail"), db);
    if (detail.isNull())
        return;
    const TBLFieldSchemas fields = detail.tableSchema().fieldSchemas();
    const FieldAt pID(fields, QStringLiteral("pID")), length(fields, QStringLiteral("Length")),
        kmPerM(fields, QStringLiteral("KmPerM")), m2PerM(fields, QStringLiteral("M2PerM")),
        weight(fields, QStringLiteral("Weight")), area(fields, QStringLiteral("Area")),
        name(fields, QStringLiteral("Name")), typeName(fields, QStringLiteral("DetailTypeName"));
    // Decided once for the table: if the type name field is of type 5 or 6, each row counts as
    // having no stored name and the null test is skipped.
    const bool typeNameComputed = typeName.index >= 0 && holdsNoData(fields.at(typeName.index));
    const int n = detail.recordCount();
    for (int i = 0; i < n; ++i) {
        // Row 0 ticks too, so even a short table gives the box a chance; tick returns at once if
        // no box is shown or it was drawn less than 100 ms ago.
        if (i % 8192 == 0)
            STKTCOpenProgress::tick();
        const TBLRecord r = detail.record(i);
        const double len = length.real(r);
        // A row without a length has no per-metre value to derive.
        if (pID.integer(r) > 0 && len != 0) {
            // Zero stands for not yet filled, and any other value is kept. A weight of 12 over a
            // length of 6000 gives 12 * 1000 / 6000 = 2 per metre.
            if (kmPerM.real(r) == 0)
                r.setAsFloat(kmPerM.name, weight.real(r) * 1000 / len);
            if (m2PerM.real(r) == 0)
                r.setAsFloat(m2PerM.name, area.real(r) * 1000 / len);
        }
        const bool noTypeName =
            typeName.index >= 0 ? typeNameComputed || r.isNullAt(typeName.index) : r.fieldByName(typeName.name).dataIsNull();
        if (noTypeName)
            r.setAsString(typeName.name, typeNameOf(name.text(r)));
    }
}

void STKTCDataUpdater::updateBoltLevels()
{
    const TBLModel model = m_mainIntf->getProject()->getProjectModel();
    const TBLTable info = model.findTable(QStringLiteral("ProjectInfo"), db);
    const TBLTable choices = model.findTable(QStringLiteral("ProInfoSel"), db);
    const TBLTable updates = model.findTable(QStringLiteral("UpdataManager"), db);
    // Checked before the first write, so a project lacking one of the three tables is not changed
    // in part.
    if (info.isNull() || choices.isNull() || updates.isNull())
        return;
    const QString type = QStringLiteral("Type"), value = QStringLiteral("Value"), name = QStringLiteral("Name");
    for (int id : {4, 5}) {
        const TBLRecord r = info.recordByID(id);
        // Writes only on a difference, so rows already at 3 are not touched again.
        if (!r.isNull() && r.asString(type) != QStringLiteral("3"))
            r.setAsString(type, QStringLiteral("3"));
    }
    const QString boltLevel = QStringLiteral("BoltLevel");
    QStringList levels;
    // Order counts: the lists are compared element by element below, so the same levels in another
    // order also cause a rebuild.
    for (const TBLRecord& u : updates.createView(QStringLiteral("Type=") + tblQuotedText(boltLevel)).records())
        levels.append(u.asString(QStringLiteral("newValue")));
    const QList<TBLRecord> offered = choices.createView(QStringLiteral("Name = ") + tblQuotedText(boltLevel)).records();
    QStringList offeredLevels;
    // Stays true when nothing is offered, so an empty offer and an empty update list need no
    // rebuild.
    bool underItem = true;
    for (const TBLRecord& r : offered) {
        offeredLevels.append(r.asString(value));
        underItem = underItem && r.asString(QStringLiteral("Parent")) == QStringLiteral("19");
    }
    // Rebuilt only when they differ, so a second run leaves the rows and their ids alone.
    if (offeredLevels != levels || !underItem) {
        // The list was taken before the first deletion, so removing rows does not disturb this
        // walk. If the update table names no levels, the offered rows go and none replace them.
        for (const TBLRecord& r : offered)
            choices.deleteRecord(r);
        for (const QString& level : levels) {
            const TBLRecord r = choices.newRecord();
            r.setAsString(QStringLiteral("Parent"), QStringLiteral("19"));
            r.setAsString(value, level);
            r.setAsString(name, boltLevel);
            choices.append(r);
        }
    }
    // The row whose id the choices carry as their Parent.
    const TBLRecord item = info.recordByID(19);
    if (item.isNull())
        return;
    // A grade the user chose from the offered ones stays.
    if (!levels.contains(item.asString(value)) && item.asString(value) != QStringLiteral("六角高强HS10.9"))
        item.setAsString(value, QStringLiteral("六角高强HS10.9"));
    const QString current = item.asString(name);
    // Keeps the last four characters: a name of six loses its first two. Once cut, it no longer
    // passes the test, so another run leaves it alone.
    if (current.size() > 4)
        item.setAsString(name, current.right(4));
}

namespace {

// The rows a colour may belong to. The colours are few and the rows up to
// millions: a row is found by its key, and only a table keyed otherwise is
// read whole.
class Owners
{
public:
    // A null table leaves the set empty and m_byField false, and holds then answers false for each
    // id. A table keyed by the field needs no set either, as recordByID finds its rows directly.
    Owners(const TBLTable& table, const QString& field) : m_table(table)
    {
        if (table.isNull() || table.tableSchema().keyFieldName() == field)
            return;
        m_byField = true;
        const FieldAt key(table.tableSchema().fieldSchemas(), field);
        const int n = table.recordCount();
        m_ids.reserve(n);
        for (int i = 0; i < n; ++i) {
            if (i % 8192 == 0)
                STKTCOpenProgress::tick();
            // The set is a snapshot: rows added to the table after construction are not seen by
            // holds.
            m_ids.insert(key.integer(table.record(i)));
        }
    }
    bool holds(int id) const
    {
        if (m_byField)
            return m_ids.contains(id);
        return !m_table.isNull() && !m_table.recordByID(id).isNull();
    }

private:
    TBLTable m_table;
    bool m_byField = false;
    QSet<int> m_ids;
};

}

void STKTCDataUpdater::removeOrphanCellColors()
{
    const TBLModel model = m_mainIntf->getProject()->getProjectModel();
    const TBLTable colors = model.findTable(QStringLiteral("CellColor"), db);
    const TBLTable detail = model.findTable(QStringLiteral("Detail"), db);
    const TBLTable element = model.findTable(QStringLiteral("Element"), db);
    if (colors.isNull())
        return;
    const TBLFieldSchemas fields = colors.tableSchema().fieldSchemas();
    const FieldAt recordId(fields, QStringLiteral("RecordID")), recordType(fields, QStringLiteral("RecordType"));
    const QList<TBLRecord> colored = colors.createView(QString()).records();
    // Leaving before the Owners are built spares a project without colours a possible read of both
    // whole tables.
    if (colored.isEmpty())
        return;
    const Owners details(detail, QStringLiteral("DetailID")), elements(element, QStringLiteral("ElementID"));
    QList<TBLRecord> orphans;
    for (const TBLRecord& r : colored) {
        const int id = recordId.integer(r);
        // RecordType 0 is looked up among the details, any other value among the elements. When
        // the table concerned is absent, no owner is found and the colour is removed.
        if (!(recordType.integer(r) == 0 ? details : elements).holds(id))
            orphans.append(r);
    }
    for (const TBLRecord& r : orphans)
        colors.deleteRecord(r);
}

void STKTCDataUpdater::renameBoltTypes()
{
    const TBLModel model = m_mainIntf->getProject()->getProjectModel();
    const TBLTable updates = model.findTable(QStringLiteral("UpdataManager"), db);
    // The two old names are read by position from the first two rows, so both must exist; the new
    // name comes from the first row alone.
    if (updates.isNull() || updates.recordCount() < 2)
        return;
    const QString oldName1 = updates.record(0).asString(QStringLiteral("oldValue"));
    const QString oldName2 = updates.record(1).asString(QStringLiteral("oldValue"));
    const QString newName = updates.record(0).asString(QStringLiteral("newValue"));
    const TBLTable detail = model.findTable(QStringLiteral("Detail"), db);
    const QString typeName = QStringLiteral("DetailTypeName");
    if (!detail.isNull()) {
        // The names come from the data, so they are quoted before they become part of the filter
        // text.
        const QString filter = QStringLiteral("(DetailTypeName = ") + tblQuotedText(oldName1) +
                               QStringLiteral(")or(DetailTypeName = ") + tblQuotedText(oldName2) + u')';
        for (const TBLRecord& r : detail.createView(filter).records())
            r.setAsString(typeName, newName);
    }
    const TBLTable dict = model.findTable(QStringLiteral("DetailComponentDict"), db);
    if (!dict.isNull()) {
        // Both descriptions merge into one that matches neither condition, so a second run finds
        // no rows here.
        const QString filter = QStringLiteral("(Description = ") + tblQuotedText(QStringLiteral("高强螺栓")) +
                               QStringLiteral(")or(Description = ") + tblQuotedText(QStringLiteral("普通螺栓")) + u')';
        for (const TBLRecord& r : dict.createView(filter).records())
            r.setAsString(QStringLiteral("Description"), QStringLiteral("螺栓"));
    }
}
