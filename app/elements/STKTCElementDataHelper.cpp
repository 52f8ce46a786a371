/*
 * Reads and changes a project's elements together with their detail rows and cell colours, and
 * looks element types up in the dictionary. Detail rows hang on an element by ElementID, and
 * colours on either kind of record by RecordID and RecordType, so creating, copying and deleting
 * must keep the three tables in step. setCurrentElement() has to run before createElement(), whose
 * names and bill depend on the current group and type name. Creating and copying both leave the
 * generated name in m_lastName. Project writes go through project(), fetched anew per call, while
 * the dictionary model is kept from construction.
 */
#include "STKTCElementDataHelper.h"

#include <QHash>
#include <QList>
#include <QSet>

#include "STKTCElementNamesWatch.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "TBLExpressions.h"
#include "TBLField.h"
#include "TBLTable.h"
#include "TBLView.h"

namespace {

const QString db = QStringLiteral("DB");

QString num(int n)
{
    return QString::number(n);
}

// Returns a default record when the table is missing or nothing matches. Callers test the result
// as a bool, so a missing table and a missing row are handled alike.
TBLRecord firstOf(const TBLTable& table, const QString& filter)
{
    if (!table)
        return TBLRecord();
    const TBLView view = table.createView(filter);
    return view.recordCount() > 0 ? view.record(0) : TBLRecord();
}

// Like firstOf(), but the last match wins: of three matching rows it returns record 2.
TBLRecord lastOf(const TBLTable& table, const QString& filter)
{
    if (!table)
        return TBLRecord();
    const TBLView view = table.createView(filter);
    const int n = view.recordCount();
    return n > 0 ? view.record(n - 1) : TBLRecord();
}

// Both parts are needed, since an element and a detail row may have the same id. RecordType is 1
// for elements and 0 for detail rows.
QString colorFilter(int recordId, int recordType)
{
    return QStringLiteral("(RecordID = %1)and(RecordType = %2)").arg(recordId).arg(recordType);
}

}

// Without a main form or an open project both models stay default-constructed, and the lookups
// through them have to cope with a missing table.
STKTCElementDataHelper::STKTCElementDataHelper(STKTCMainFormIntf* mainForm)
    : m_mainForm(mainForm)
    , m_names(new STKTCElementNamesWatch)
{
    if (STKTCProject* p = mainForm ? mainForm->getProject() : nullptr) {
        m_projectModel = p->getProjectModel();
        m_dictionaryModel = p->getSysInfoModel();
    }
}

STKTCElementDataHelper::~STKTCElementDataHelper() = default;

// Asks the main form each time, so that the answer follows the project that is open now, unlike
// the model stored by the constructor.
TBLModel STKTCElementDataHelper::project() const
{
    STKTCProject* p = m_mainForm ? m_mainForm->getProject() : nullptr;
    return p ? p->getProjectModel() : TBLModel();
}

void STKTCElementDataHelper::modified() const
{
    if (STKTCProject* p = m_mainForm ? m_mainForm->getProject() : nullptr)
        p->setModified(QString(), QString());
}

QString STKTCElementDataHelper::shortCutOfType(int typeId) const
{
    const TBLRecord r = firstOf(m_dictionaryModel.findTable("ElementTypeDict", db), "TypeID == " + num(typeId));
    return r ? r.asString("ShortCut") : QString();
}

// A type missing from the dictionary gets the current type name when the current group is 4, the
// group of custom types. In other groups the result is empty.
QString STKTCElementDataHelper::descriptionOfType(int typeId) const
{
    const TBLRecord r = firstOf(m_dictionaryModel.findTable("ElementTypeDict", db), "TypeID == " + num(typeId));
    if (r)
        return r.asString("Description");
    return m_currentInfo.groupId == 4 ? m_currentTypeName : QString();
}

// An empty Bill falls back to the type's description. An unknown type gives an empty string.
QString STKTCElementDataHelper::billOfType(int typeId) const
{
    const TBLRecord r = firstOf(m_dictionaryModel.findTable("ElementTypeDict", db), "TypeID == " + num(typeId));
    if (!r)
        return QString();
    const QString bill = r.asString("Bill");
    return bill.isEmpty() ? r.asString("Description") : bill;
}

QString STKTCElementDataHelper::elementName(int elementId) const
{
    const TBLRecord r = firstOf(project().findTable("Element", db), "ElementID == " + num(elementId));
    return r ? r.asString("Name") : QString();
}

int STKTCElementDataHelper::detailCount(int elementId) const
{
    const TBLTable details = project().findTable("Detail", db);
    return details ? details.createView("ElementID == " + num(elementId)).recordCount() : 0;
}

// Names are looked up per floor, since the same name may occur on several floors. Returns -1 when
// there is no match.
int STKTCElementDataHelper::elementIdByName(const QString& name, int floorId) const
{
    const TBLRecord r = firstOf(project().findTable("Element", db),
                                "(Name = " + tblQuotedText(name) + ") and (FloorID = " + num(floorId) + ")");
    return r ? r.asInteger("ElementID") : -1;
}

// Appends to the list and does not clear it, so a caller that wants just these names must pass an
// empty one.
void STKTCElementDataHelper::elementNames(QStringList& out, int typeId, int floorId) const
{
    out << m_names->names(m_projectModel.findTable("Element", db), typeId, floorId);
}

// Fills the group and type ids in info and returns the group's description. The dictionary is
// searched before the custom types, so a built-in type wins over a custom one of the same name.
// When neither has the name, info is left unchanged and the result is empty.
QString STKTCElementDataHelper::findElements(const QString& typeName, GElementInfo* info) const
{
    const TBLTable groups = m_dictionaryModel.findTable("ElementTypeGroupDict", db);
    const TBLRecord type =
        firstOf(m_dictionaryModel.findTable("ElementTypeDict", db), "Description == " + tblQuotedText(typeName));
    if (type) {
        info->groupId = type.asInteger("GroupID");
        info->typeId = type.asInteger("TypeID");
        const TBLRecord group = firstOf(groups, "GroupID == " + num(info->groupId));
        if (group)
            return group.asString("Description");
    }
    const TBLRecord custom = firstOf(project().findTable("CustomElements", db), "Name == " + tblQuotedText(typeName));
    if (!custom)
        return QString();
    info->groupId = 4;
    info->typeId = custom.asInteger("TypeID");
    const TBLRecord group = firstOf(groups, "GroupID == 4");
    return group ? group.asString("Description") : QString();
}

// Finds the lowest free number for a prefix on one floor. With GL-1, GL-2 and GL-4 taken, "GL-"
// gives GL-3, so gaps are filled. The unnamed type parameter plays no part: a name taken by
// another type on the floor counts too.
QString STKTCElementDataHelper::uniqueElementName(QString prefix, int, int floorId) const
{
    QSet<QString> names;
    if (const TBLTable elements = project().findTable("Element", db)) {
        const TBLView view = elements.createView("FloorID == " + num(floorId));
        const int n = view.recordCount();
        for (int i = 0; i < n; ++i)
            names.insert(view.record(i).asString("Name"));
    }
    // Keeps the text before the first dash, so "GL-" and "GL" lead to the same base.
    const QString base = prefix.section(u'-', 0, 0);
    for (int n = 1;; ++n) {
        const QString candidate = base + u'-' + num(n);
        if (!names.contains(candidate))
            return candidate;
    }
}

void STKTCElementDataHelper::setCurrentElement(GElementInfo info, QString typeName)
{
    m_currentInfo = info;
    m_currentTypeName = typeName;
}

// Adds one element and one detail row per part, walking the keys of names in ascending order. The
// strings in names do not go into the records; only their keys select the parts. If the element or
// detail table is missing, nothing is created.
void STKTCElementDataHelper::createElement(const QMap<int, QString>& names, const QMap<int, QStringList>& parts,
                                           int typeId, int floorId)
{
    const TBLModel model = project();
    const TBLTable elements = model.findTable("Element", db);
    const TBLTable details = model.findTable("Detail", db);
    const TBLTable info = model.findTable("ProjectInfo", db);
    if (!elements || !details)
        return;

    // Maps field names to values, from the ProjectInfo rows whose Own is 1. A row with Code
    // "MidPaint" thus fills the MidPaint field of each new record that has one. If a code occurs
    // twice, the later row wins.
    QHash<QString, QString> defaults;
    if (info) {
        const TBLView view = info.createView("Own == " + tblQuotedText(num(1)));
        const int n = view.recordCount();
        for (int i = 0; i < n; ++i) {
            const TBLRecord r = view.record(i);
            defaults.insert(r.asString("Code"), r.asString("Value"));
        }
    }
    auto applyDefaults = [&defaults](const TBLRecord& r) {
        const int n = r.fieldCount();
        for (int i = 0; i < n; ++i) {
            const TBLField f = r.field(i);
            const auto it = defaults.constFind(f.fieldName());
            if (it != defaults.constEnd())
                f.setAsString(it.value());
        }
    };
    // The project's choices are read once; no record made here changes them.
    const QString mid = midPaint(), fireproof = fireproofTime();
    // Must run after the defaults, because each paint flag is computed from the paint value
    // already in the record.
    auto paintAndFire = [&mid, &fireproof](const TBLRecord& r) {
        applyFireproof(r, fireproof);
        for (const QString& paint : {QStringLiteral("BottomPaint"), QStringLiteral("MidPaint"), QStringLiteral("TopPaint")})
            applyPaintFlag(r, paint, mid);
    };

    TBLRecord e = elements.newRecord();
    // The id is known before the record is appended, and the detail rows below use it as their
    // link to the element.
    const int elementId = e.id();
    e.setAsInteger("FloorID", floorId);
    e.setAsInteger("ElementType", typeId);
    // Group 4 types are named after the type itself, the others after the dictionary's shortcut.
    const QString prefix = m_currentInfo.groupId == 4 ? m_currentTypeName : shortCutOfType(typeId);
    m_lastName = uniqueElementName(prefix + u'-', typeId, floorId);
    e.setAsString("Name", m_lastName);
    e.setAsString("ElementTypeName", descriptionOfType(typeId));
    e.setNull("SumWeight", true);
    const bool ownBill = m_currentInfo.groupId == 2 || m_currentInfo.groupId == 4;
    e.setAsString("Bill", ownBill ? m_currentTypeName : billOfType(typeId));
    // Applied after the fields above, so a default whose code matches one of them replaces it.
    applyDefaults(e);
    paintAndFire(e);
    elements.append(e);
    modified();

    // A part takes the bolt material when it equals the first two characters of the Bolt row's
    // name: a name "ABCD" matches the part "AB". With no such row the material stays as the
    // defaults left it.
    const TBLRecord bolt = firstOf(info, "Code == " + tblQuotedText(QStringLiteral("Bolt")));
    for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
        for (const QString& t : parts.value(it.key())) {
            TBLRecord d = details.newRecord();
            d.setAsInteger("ElementID", elementId);
            d.setAsString("Part", t);
            d.setAsString("Name", t);
            d.setAsString("DetailTypeName", t);
            applyDefaults(d);
            if (bolt && bolt.asString("Name").left(2) == t)
                d.setAsString("Meterial", bolt.asString("Value"));
            paintAndFire(d);
            // Comes last so that group 2 rows start with an empty material, whatever the defaults
            // or the bolt rule have set.
            if (m_currentInfo.groupId == 2)
                d.setAsString("Meterial", QString());
            details.append(d);
            modified();
        }
    }
}

void STKTCElementDataHelper::copyElement(int elementId, int floorId)
{
    const TBLModel model = project();
    const TBLTable elements = model.findTable("Element", db);
    const TBLTable details = model.findTable("Detail", db);
    const TBLRecord src = firstOf(elements, "ElementID == " + num(elementId));
    if (!src || !details)
        return;
    // Listed before any copy is appended, so the loops below see just the source rows.
    const QList<TBLRecord> srcDetails = details.createView("ElementID == " + num(elementId)).records();

    TBLRecord e = elements.newRecord();
    const int copyId = e.id();
    // Every field of the source but its identity, its floor and its name: the
    // material, the treatments, the sums of the same rows, as a copy between
    // floors carries them.
    for (int i = 0; i < src.fieldCount(); ++i) {
        const QString field = src.field(i).fieldName();
        if (field != QLatin1String("ElementID") && field != QLatin1String("FloorID") && field != QLatin1String("Name"))
            e.setAsVariant(field, src.asVariant(field));
    }
    e.setAsInteger("FloorID", floorId);
    const int type = src.asInteger("ElementType");
    const QString name = src.asString("Name");
    // Drops the old number and keeps the dash: "GL-3" gives "GL-", from which the next free name
    // on the target floor is made.
    const int dash = name.lastIndexOf(u'-');
    m_lastName = uniqueElementName(dash >= 0 ? name.left(dash + 1) : name, type, floorId);
    e.setAsString("Name", m_lastName);
    elements.append(e);
    copyCellColors(elementId, copyId, 1);
    modified();

    // Sub-rows follow their parent row; a row is a parent when a row points at it.
    QSet<int> parents;
    for (const TBLRecord& s : srcDetails)
        parents.insert(s.asInteger("pID"));
    // Relies on a parent coming before its sub-rows in the view. If source row 10 is the parent of
    // 11 and 12 and the copies are 20, 21 and 22, then 21 and 22 get pID 20. Copying pID unchanged
    // would tie them to the source's row.
    int lastParent = 0;
    for (const TBLRecord& s : srcDetails) {
        TBLRecord d = details.newRecord();
        d.setAsInteger("ElementID", copyId);
        const int n = s.fieldCount();
        // Starts at 2 so that the new row's first two fields are not overwritten with the source's
        // values.
        for (int i = 2; i < n; ++i) {
            const QString field = s.field(i).fieldName();
            d.setAsVariant(field, s.asVariant(field));
        }
        if (parents.contains(s.id()))
            lastParent = d.id();
        else if (s.asInteger("pID") > 0)
            d.setAsInteger("pID", lastParent);
        details.append(d);
        copyCellColors(s.id(), d.id(), 0);
        modified();
    }
}

// Returns 0 when the name was changed and -1 otherwise: no table, no such element, or a name
// already in use on the element's floor. The element's own present name counts as in use.
int STKTCElementDataHelper::renameElement(int elementId, QString newName)
{
    const TBLTable elements = project().findTable("Element", db);
    if (!elements)
        return -1;
    const TBLRecord self = elements.recordByID(elementId);
    const int floor = self ? self.asInteger("FloorID") : 0;
    if (firstOf(elements, "(Name = " + tblQuotedText(newName) + ")and(FloorID = " + num(floor) + ")"))
        return -1;
    const TBLRecord r = firstOf(elements, "ElementID == " + num(elementId));
    if (!r)
        return -1;
    r.setAsVariant("Name", newName);
    modified();
    return 0;
}

// Removes the detail rows, the colours of those rows, the element's colours and at last the
// element itself. An unknown id changes nothing.
void STKTCElementDataHelper::deleteElement(int elementId)
{
    const TBLModel model = project();
    const TBLTable elements = model.findTable("Element", db);
    const TBLTable details = model.findTable("Detail", db);
    const TBLRecord e = firstOf(elements, "ElementID == " + num(elementId));
    if (!e)
        return;
    // The element's rows in one pass over the table.
    const QList<TBLRecord> rows = e.createDetailView(QStringLiteral("Detail")).records();
    // The ids are gathered before the rows go, because the colours are found by them afterwards.
    QSet<int> ids;
    for (const TBLRecord& d : rows)
        ids.insert(d.id());
    if (!rows.isEmpty()) {
        details.deleteRecords(rows);
        modified();
    }
    deleteCellColors(ids, 0);
    deleteCellColors(e.id(), 1);
    elements.deleteRecord(e);
    modified();
}

void STKTCElementDataHelper::deleteCellColors(int recordId, int recordType)
{
    const TBLTable colors = project().findTable("CellColor", db);
    if (!colors)
        return;
    for (const TBLRecord& r : colors.createView(colorFilter(recordId, recordType)).records()) {
        colors.deleteRecord(r);
        modified();
    }
}

// Deletes the colours of many records with a single view over one record type, instead of one view
// per id. With no ids or no matching colours the project is not marked as modified.
void STKTCElementDataHelper::deleteCellColors(const QSet<int>& recordIds, int recordType)
{
    const TBLTable colors = project().findTable("CellColor", db);
    if (!colors || recordIds.isEmpty())
        return;
    QList<TBLRecord> doomed;
    for (const TBLRecord& r : colors.createView(QStringLiteral("RecordType = %1").arg(recordType)).records())
        if (recordIds.contains(r.asInteger("RecordID")))
            doomed << r;
    if (doomed.isEmpty())
        return;
    colors.deleteRecords(doomed);
    modified();
}

// Gives the target record a copy of each colour row of the source. It does not mark the project
// itself; copyElement() does that after each call.
void STKTCElementDataHelper::copyCellColors(int fromRecordId, int toRecordId, int recordType)
{
    const TBLTable colors = project().findTable("CellColor", db);
    if (!colors)
        return;
    for (const TBLRecord& s : colors.createView(colorFilter(fromRecordId, recordType)).records()) {
        const TBLRecord c = colors.newRecord();
        c.setAsInteger("RecordID", toRecordId);
        c.setAsInteger("RecordType", recordType);
        const int n = s.fieldCount();
        // The first three fields are left out, so the new row keeps its own identity and the
        // record link set above.
        for (int i = 3; i < n; ++i)
            c.field(i).setAsInteger(s.field(i).asInteger());
        colors.append(c);
    }
}

// Takes the last matching row of ProInfoSel, so a later entry overrides an earlier one. Returns an
// empty string when there is none.
QString STKTCElementDataHelper::selectedInfo(const QString& filter) const
{
    const TBLRecord sel = lastOf(project().findTable("ProInfoSel", db), filter);
    return sel ? sel.asString("Value") : QString();
}

QString STKTCElementDataHelper::midPaint() const
{
    return selectedInfo("Name = " + tblQuotedText(QStringLiteral("MidPaint")));
}

QString STKTCElementDataHelper::fireproofTime() const
{
    return selectedInfo("Name == " + tblQuotedText(QStringLiteral("FireproofTime")));
}

// For a single record: reads the project's choice on each call. createElement() reads it once and
// calls applyPaintFlag() directly for its many records.
void STKTCElementDataHelper::setPaintFlag(TBLRecord& record, QString paintField)
{
    applyPaintFlag(record, paintField, midPaint());
}

void STKTCElementDataHelper::setFireproofDefaults(TBLRecord& record)
{
    applyFireproof(record, fireproofTime());
}

// The flag field is the paint field's name with a B in front. BTopPaint becomes true when TopPaint
// differs from the project's mid paint, and false when they are equal.
void STKTCElementDataHelper::applyPaintFlag(const TBLRecord& record, const QString& paintField, const QString& midPaint)
{
    record.setAsBoolean("B" + paintField, record.asString(paintField) != midPaint);
}

// Both fields get the same value, replacing what the defaults may have put there.
void STKTCElementDataHelper::applyFireproof(const TBLRecord& record, const QString& time)
{
    record.setAsString("FireproofPaint", time);
    record.setAsString("FireproofTime", time);
}
