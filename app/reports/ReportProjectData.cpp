/*
 * Copies the project's floors, elements and details from their tables into vectors of plain
 * structs, and answers look-ups over them. read() must run first, since it also fills the hashes
 * behind the look-ups. The row indexes hold positions in the vectors, not pointers, so the vectors
 * may grow while loading but must not be reordered or shortened afterwards. Type names and groups
 * come from two sources, the system dictionary and the project's custom types, which stay apart
 * until a look-up picks one.
 */
#include "ReportProjectData.h"

#include "STKTDBConsts.h"
#include "TBLFieldSchema.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"

namespace {

// Reads fields by their index in the table, found once; a field the table lacks
// reads empty, zero or false.
class FieldReader
{
public:
    explicit FieldReader(const TBLTable& table)
        : m_fields(table.tableSchema().fieldSchemas())
    {
    }

    // Look names up once, before the row loop; the index fits only records of the table this
    // reader was made from.
    int index(const QString& name) const { return m_fields.indexOf(name); }

    // The sign test comes before any access to the record, so a table without the field still
    // loads with default values.
    static QString text(const TBLRecord& r, int i) { return i < 0 ? QString() : r.asStringAt(i); }
    static int integer(const TBLRecord& r, int i) { return i < 0 ? 0 : r.asIntegerAt(i); }
    static double real(const TBLRecord& r, int i) { return i < 0 ? 0.0 : r.asFloatAt(i); }
    static bool boolean(const TBLRecord& r, int i) { return i >= 0 && r.asBooleanAt(i); }

private:
    TBLFieldSchemas m_fields;
};

TBLTable tableOf(const TBLModel& model, const QString& name)
{
    return model.findTable(name, dbName);
}

// The pointer leads into the vector and is good only until that vector changes. An unknown ID
// gives nullptr, which callers must test for.
template <typename Row>
const Row* rowAt(const QVector<Row>& rows, const QHash<int, int>& index, int id)
{
    const auto it = index.constFind(id);
    return it == index.constEnd() ? nullptr : &rows[it.value()];
}

} // namespace

// Each step fills its own members and reads none of the others', so the order is free. One object
// serves one read, as nothing is cleared first.
void ReportProjectData::read(const TBLModel& project, const TBLModel& sysInfo)
{
    readFloors(project);
    readElements(project);
    readDetails(project);
    readTypes(project, sysInfo);
    readConstants(project);
}

void ReportProjectData::readFloors(const TBLModel& project)
{
    const TBLTable table = tableOf(project, tableFloor);
    const FieldReader f(table);
    const int floorId = f.index(fieldFloorID), name = f.index(fieldName), order = f.index(fieldOrder);
    const int n = table.recordCount();
    floors.reserve(n);
    for (int i = 0; i < n; ++i) {
        const TBLRecord r = table.record(i);
        ReportFloor floor;
        floor.recordId = r.id();
        floor.floorId = FieldReader::integer(r, floorId);
        floor.name = FieldReader::text(r, name);
        floor.order = FieldReader::integer(r, order);
        // The size before the append is the position the row is about to take: the first floor
        // gets 0.
        m_floorIndex.insert(floor.recordId, floors.size());
        // With two floors of one FloorID the earlier one stays, which is what floorByFloorId()
        // returns.
        if (!m_floorByFloorId.contains(floor.floorId))
            m_floorByFloorId.insert(floor.floorId, floors.size());
        floors.append(floor);
    }
}

void ReportProjectData::readElements(const TBLModel& project)
{
    const TBLTable table = tableOf(project, tableElement);
    const FieldReader f(table);
    const int floorId = f.index(fieldFloorID), type = f.index(fieldElementType),
              typeName = f.index(fieldElementTypeName), name = f.index(fieldName), bill = f.index(fieldBill),
              count = f.index(fieldCount), sumWeight = f.index(fieldSumWeight), sumArea = f.index(fieldSumArea);
    const int n = table.recordCount();
    elements.reserve(n);
    for (int i = 0; i < n; ++i) {
        const TBLRecord r = table.record(i);
        ReportElement e;
        e.recordId = r.id();
        e.floorId = FieldReader::integer(r, floorId);
        e.elementType = FieldReader::integer(r, type);
        e.typeName = FieldReader::text(r, typeName);
        e.name = FieldReader::text(r, name);
        e.bill = FieldReader::text(r, bill);
        e.count = FieldReader::integer(r, count);
        e.sumWeight = FieldReader::real(r, sumWeight);
        e.sumArea = FieldReader::real(r, sumArea);
        m_elementIndex.insert(e.recordId, elements.size());
        elements.append(e);
    }
}

// Besides the rows, this collects the set of parent IDs that hasParts() answers from, so that
// question needs no search through the details.
void ReportProjectData::readDetails(const TBLModel& project)
{
    const TBLTable table = tableOf(project, tableDetail);
    const FieldReader f(table);
    const int elementId = f.index(fieldElementID), pId = f.index(fieldPID), name = f.index(fieldName),
              typeName = f.index(fieldDetailTypeName), material = f.index(fieldMeterial), size = f.index(fieldSize),
              remark = f.index(fieldRemark), fireTime = f.index(fieldFireproofTime),
              firePaint = f.index(fieldFireproofPaint), sumWeight = f.index(fieldSumWeight),
              length = f.index(fieldLength), sumArea = f.index(fieldSumArea), count = f.index(fieldCount),
              bottom = f.index(fieldBBottomPaint), mid = f.index(fieldBMidPaint), top = f.index(fieldBTopPaint);
    const int n = table.recordCount();
    details.reserve(n);
    for (int i = 0; i < n; ++i) {
        const TBLRecord r = table.record(i);
        ReportDetail d;
        d.recordId = r.id();
        d.elementId = FieldReader::integer(r, elementId);
        d.pId = FieldReader::integer(r, pId);
        d.name = FieldReader::text(r, name);
        d.typeName = FieldReader::text(r, typeName);
        d.material = FieldReader::text(r, material);
        d.size = FieldReader::text(r, size);
        d.remark = FieldReader::text(r, remark);
        d.fireproofTime = FieldReader::text(r, fireTime);
        d.fireproofPaint = FieldReader::text(r, firePaint);
        d.sumWeightText = FieldReader::text(r, sumWeight);
        d.length = FieldReader::real(r, length);
        d.sumArea = FieldReader::real(r, sumArea);
        d.count = FieldReader::integer(r, count);
        d.bottomPaint = FieldReader::boolean(r, bottom);
        d.midPaint = FieldReader::boolean(r, mid);
        d.topPaint = FieldReader::boolean(r, top);
        // A row without a parent must not add one: integer() gives a number even for a null or
        // absent field, and that number could be some row's ID. A row with PID 3 makes hasParts(3)
        // true.
        if (pId >= 0 && !r.isNullAt(pId))
            m_parentIds.insert(d.pId);
        m_detailIndex.insert(d.recordId, details.size());
        details.append(d);
    }
}

void ReportProjectData::readTypes(const TBLModel& project, const TBLModel& sysInfo)
{
    const TBLTable dict = tableOf(sysInfo, tableElementTypeDict);
    // Without a dictionary the custom types must still load, so this way out goes through
    // readCustomTypes() as well.
    if (dict.isNull())
        return readCustomTypes(project);
    const FieldReader fd(dict);
    const int description = fd.index(fieldDescription), group = fd.index(fieldGroupID), typeId = fd.index(fieldTypeID);
    for (int i = 0, n = dict.recordCount(); i < n; ++i) {
        const TBLRecord r = dict.record(i);
        const QString name = FieldReader::text(r, description);
        // The first row wins for a repeated description, and likewise for a repeated type ID
        // below: groups 1 and then 2 under one description answer 1.
        if (!m_dictGroups.contains(name))
            m_dictGroups.insert(name, FieldReader::integer(r, group));
        const int id = FieldReader::integer(r, typeId);
        if (!m_dictTypeNames.contains(id))
            m_dictTypeNames.insert(id, name);
    }
    readCustomTypes(project);
}

// Custom types go into containers of their own, so an ID or name that is also in the dictionary
// overwrites nothing there.
void ReportProjectData::readCustomTypes(const TBLModel& project)
{
    const TBLTable custom = tableOf(project, tableCustomElements);
    if (custom.isNull())
        return;
    const FieldReader fc(custom);
    const int name = fc.index(fieldName), customTypeId = fc.index(fieldTypeID);
    for (int i = 0, n = custom.recordCount(); i < n; ++i) {
        const TBLRecord r = custom.record(i);
        m_customNames.insert(FieldReader::text(r, name));
        const int id = FieldReader::integer(r, customTypeId);
        if (!m_customTypeNames.contains(id))
            m_customTypeNames.insert(id, FieldReader::text(r, name));
    }
}

// Both tables are optional. When one is missing its text keeps the empty default, and an empty
// roundTubeName switches off the round-tube case in detailSizeKey().
void ReportProjectData::readConstants(const TBLModel& project)
{
    const TBLTable consts = tableOf(project, tableConstName);
    if (!consts.isNull()) {
        const FieldReader f(consts);
        const int index = f.index(fieldConstIndex), name = f.index(fieldName);
        for (int i = 0, n = consts.recordCount(); i < n; ++i) {
            const TBLRecord r = consts.record(i);
            if (FieldReader::text(r, index) == QLatin1String("yuanguan")) {
                roundTubeName = FieldReader::text(r, name);
                // The first match ends the search here, whereas the option loop below runs on and
                // lets the last match win.
                break;
            }
        }
    }
    const TBLTable options = tableOf(project, tableProInfoSel);
    if (!options.isNull()) {
        const FieldReader f(options);
        const int name = f.index(fieldName), value = f.index(fieldValue);
        for (int i = 0, n = options.recordCount(); i < n; ++i) {
            const TBLRecord r = options.record(i);
            if (FieldReader::text(r, name) == fieldFireproofTime)
                fireproofNone = FieldReader::text(r, value);
        }
    }
}

const ReportElement* ReportProjectData::elementById(int recordId) const
{
    return rowAt(elements, m_elementIndex, recordId);
}

const ReportDetail* ReportProjectData::detailById(int recordId) const
{
    return rowAt(details, m_detailIndex, recordId);
}

// Takes the floor record's own ID, while floorByFloorId() takes the FloorID field. A record 5 with
// FloorID 2 is found by 5 here and by 2 there.
const ReportFloor* ReportProjectData::floorById(int recordId) const
{
    return rowAt(floors, m_floorIndex, recordId);
}

const ReportFloor* ReportProjectData::floorByFloorId(int floorId) const
{
    return rowAt(floors, m_floorByFloorId, floorId);
}

// The dictionary is asked first, so a custom type sharing its name with a group 2 entry answers 2
// and not 4.
int ReportProjectData::typeGroup(const QString& typeName) const
{
    const auto it = m_dictGroups.constFind(typeName);
    if (it != m_dictGroups.constEnd())
        return it.value();
    return m_customNames.contains(typeName) ? 4 : -1;
}

// The ID alone picks the source: 999 asks the dictionary, 1000 the custom types, with no second
// try in the other. An unknown ID gives an empty string.
QString ReportProjectData::typeNameOfId(int typeId) const
{
    return typeId < 1000 ? m_dictTypeNames.value(typeId) : m_customTypeNames.value(typeId);
}
