/*
 * Builds, as JSON, the project tables a bill is made from: Floor, Element, Detail and CellColor in
 * one database. The row helpers return bare positional arrays, and projectJson pairs them with
 * field lists, so a value's place in a row must match its field's place in the list. Tests can
 * replace one set of rows and keep the defaults for the rest.
 */
#include "BillFixture.h"

#include "ProjectFixture.h"

namespace {

constexpr int key = 0, data = 2, text = 0, boolean = 1, integer = 2, real = 7, dateTime = 9;

} // namespace

// Weights and areas are fixed whatever the count: a row with count 4 still carries 7.85 and 15.7.
// A parent of 0 becomes a JSON null, which marks a top-level part.
QJsonArray detail(int id, int element, int parent, const char* name, int count, const QString& code)
{
    return QJsonArray{id, element, parent ? QJsonValue(parent) : QJsonValue(), "部位", name, code, "Q235B",
                      "10x200", 500.5, count, 7.85, 15.7, 0.2, 0.4, "", "", "Sa2.5", "做", "", "", "", "",
                      true, "2024-05-01T08:00:00"};
}

QJsonArray fourElements()
{
    // Elements 1 to 3 stand on floor 1 and element 4 on floor 2, so floor 3 stays empty.
    return QJsonArray{QJsonArray{1, 1, 3, "钢梁", "GL1", 2, 31.4, 1.6, "r1", "b1"},
                      QJsonArray{2, 1, 1, "钢柱", "GZ1", 1, 20.0, 1.0, "", ""},
                      QJsonArray{3, 1, 3, "钢梁", "GL2", 1, 10.0, 0.5, "", ""},
                      QJsonArray{4, 2, 1, "钢柱", "GZ9", 1, 1.0, 0.1, "", ""}};
}

QJsonArray threeDetails()
{
    // Detail 3 names detail 2 as its parent, and both belong to element 2. Elements 3 and 4 have
    // no details.
    return QJsonArray{detail(1, 1, 0, "钢板", 4), detail(2, 2, 0, "焊接H型钢", 1), detail(3, 2, 2, "腹板", 1)};
}

// Floors A (Order 2), B (1), C (2); on A three elements of types 3, 1, 3, the
// second with a part row; a user colour on a cell of each kind.
QJsonObject projectJson(const QJsonArray& floors, const QJsonArray& elements, const QJsonArray& details,
                        const QJsonArray& colours)
{
    // These 24 fields follow the order of the values in detail(). A field added here needs a value
    // at the same place there.
    QList<FieldDef> detailFields{{"DetailID", key, integer}, {"ElementID", data, integer}, {"pID", data, integer}};
    for (const char* f : {"Part", "Name", "Code", "Meterial", "Size"})
        detailFields.append({f, data, text});
    detailFields += {{"Length", data, real}, {"Count", data, integer}, {"Weight", data, real},
                     {"SumWeight", data, real}, {"Area", data, real}, {"SumArea", data, real}};
    for (const char* f : {"Remark", "Bill", "CleanRustLevel", "BottomPaint", "MidPaint", "TopPaint",
                          "FireproofTime", "FireproofPaint"})
        detailFields.append({f, data, text});
    detailFields += {{"BBottomPaint", data, boolean}, {"Made", data, dateTime}};
    const QJsonArray tables{
        tableJson("Floor", {{"FloorID", key, integer}, {"Name", data, text}, {"Order", data, integer}}, floors),
        tableJson("Element",
                  {{"ElementID", key, integer}, {"FloorID", data, integer}, {"ElementType", data, integer},
                   {"ElementTypeName", data, text}, {"Name", data, text}, {"Count", data, integer},
                   {"SumWeight", data, real}, {"SumArea", data, real}, {"Remark", data, text}, {"Bill", data, text}},
                  elements),
        tableJson("Detail", detailFields, details),
        tableJson("CellColor",
                  {{"CellColorID", key, integer}, {"RecordID", data, integer}, {"RecordType", data, integer},
                   {"Coloum", data, integer}, {"red", data, integer}, {"green", data, integer}, {"blue", data, integer}},
                  colours),
    };
    return modelJson(1, {{QStringLiteral("DB"), tables}});
}

QJsonArray threeFloors()
{
    // Floors 1 and 3 share Order 2, so Order alone does not settle which of them comes first.
    return QJsonArray{QJsonArray{1, "A 层", 2}, QJsonArray{2, "B", 1}, QJsonArray{3, "C", 2}};
}
