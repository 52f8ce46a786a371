/*
 * Checks that the shipped databases hold the tables, fields and record values that fixed names,
 * ids and positions refer to. column and recordOf read through shippedTable, so the tests share
 * loaded models and only read them; column selects by filter, recordOf by record id. The first
 * test looks for tables, fields and files, and the second runs a list of named predicates. The
 * last two cover the order of section type records and quote characters in text fields.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSet>
#include <functional>

#include "ContentFixture.h"
#include "STKTConsts.h"
#include "STKTDBConsts.h"
#include "TBLDatabase.h"
#include "TBLFieldSchema.h"
#include "TBLRecord.h"
#include "TBLTableSchema.h"
#include "TBLView.h"

using namespace content;

namespace {

const QString userInfo = QStringLiteral("UserInfo.tbl");
const QString reportDb = QStringLiteral("report/Report.tbl");

QStringList fieldNames(const TBLTable& t)
{
    QStringList names;
    const TBLFieldSchemas fields = t.tableSchema().fieldSchemas();
    for (int i = 0; i < fields.count(); ++i)
        names.append(fields.at(i).fieldName());
    return names;
}

// Values of one field over a table's records, in table order.
QStringList column(const QString& file, const QString& table, const QString& field, const QString& where = QString())
{
    // A filter is an expression such as SectionTypeGroupID == 1. The values come back as text, so
    // the checks below compare ids with strings such as "10".
    const TBLTable t = shippedTable(file, table);
    const TBLView v = t.createView(where);
    QStringList out;
    for (int i = 0; i < v.recordCount(); ++i)
        out.append(v.record(i).asString(field));
    return out;
}

// The id is the record's own, not its position: checks that ask for record 10, 13 or 24 do not
// depend on where it stands in the table, but they do break when ids are given out anew.
TBLRecord recordOf(const QString& file, const QString& table, int id)
{
    return shippedTable(file, table).recordByID(id);
}

} // namespace

TEST(ContentDictionary, EveryNamedTableHasItsFieldsInItsModel)
{
    struct Use {
        QString file;
        QString table;
        QStringList fields;
    };
    const QString proj = fileProjData, sys = fileSysInfo;
    // Each row lists the fields looked for in one table, by exact spelling. An empty list, as for
    // tableCellColor, asks only that the table exists.
    const QVector<Use> uses = {
        {proj, tableVersion, {QStringLiteral("Version")}},
        {userInfo, tableUIState, {fieldToolBarState, fieldTableFrameState, fieldInputTableState, fieldElementListState}},
        {proj, tableCellColor, {}},
        {proj, tableFloor, {fieldFloorID, fieldName, fieldOrder}},
        {proj, tableElement, {fieldElementID, fieldFloorID, fieldElementType, fieldElementTypeName, fieldName, fieldCount,
                              fieldSumWeight, fieldSumArea, fieldBill}},
        {proj, tableDetail, {fieldDetailID, fieldElementID, fieldName, fieldPart, fieldCode, fieldMeterial, fieldSize,
                             fieldLength, fieldCount, fieldWeight, fieldArea, fieldSumWeight, fieldSumArea}},
        {reportDb, tableElementReport, {}},
        {reportDb, tablePanelReport, {}},
        {proj, tableCustomElements, {fieldTypeID, fieldName}},
        {sys, tableElementTypeGroupDict, {fieldDescription}},
        {sys, tableElementTypeDict, {fieldTypeID, fieldGroupID, fieldDescription, fieldShortCut, fieldElementTypeID}},
        {proj, tableComponentTypeDict, {fieldElementTypeID, fieldComponentTypeID, fieldDescription}},
        {proj, tableDetailComponentDict, {fieldElementTypeID, fieldComponentTypeID, fieldCheckStatus, fieldDescription}},
        {userInfo, tableInFormation, {fieldIsChecked}},
        {sys, tableSectionTypeGroupDict, {}},
        {sys, tableSectionTypeDict, {fieldSectionTypeID, fieldSectionTypeGroupID, fieldSmallIcon, fieldBigIcon, fieldDescription}},
        {sys, tableSectionInfoDict, {fieldSectionInfoDictID, fieldSectionTypeID, fieldNorm, fieldWeightPerM, fieldAreaOfPerMeter}},
        {proj, tableProjectInfo, {fieldProjectInfoID, fieldProjectInfoName, fieldProjectInfoValue, fieldProjectInfoRemark,
                                  fieldProjectInfoType, fieldProjectInfoOwn, fieldCode}},
        {proj, tableProInfoSel, {fieldProInfoSelParent, fieldProInfoSelValue}},
        {sys, tableBillType, {}},
        {sys, tableStructType, {fieldValue, fieldDescription}},
    };
    for (const Use& u : uses) {
        const TBLModel m = shippedModel(u.file);
        EXPECT_FALSE(m.databaseByName(dbName).isNull()) << u.file.toStdString();
        const TBLTable t = shippedTable(u.file, u.table);
        // shippedTable has already recorded the missing table; going on to the next entry avoids
        // reading a null table's schema and still checks the rest.
        if (t.isNull())
            continue;
        const QStringList names = fieldNames(t);
        for (const QString& f : u.fields)
            EXPECT_TRUE(names.contains(f)) << u.table.toStdString() << "." << f.toStdString();
    }
    for (const QString& f : {fileSysInfo, fileProjData, userInfo, reportDb, helpDocName, QStringLiteral("Detail.tbf"),
                             QStringLiteral("SizePrompt.txt"), QStringLiteral("ProjectNote.txt"), QStringLiteral("Copyright.txt")})
        EXPECT_TRUE(QFileInfo::exists(binPath(f))) << f.toStdString();
}

TEST(ContentDictionary, InvariantsTheProgramReliesOn)
{
    const QString proj = fileProjData, sys = fileSysInfo;
    struct Check {
        const char* what;
        std::function<bool()> holds;
    };
    // The lambdas take proj and sys by reference and run in the loop below, while both still
    // exist. Lists are compared whole, so the order and number of records count too. In group 2 a
    // position is the type id less 12: type 15 stands at position 3, and a record inserted ahead
    // of it would shift it.
    const QVector<Check> checks = {
        {"SectionTypeDict record 10 is the 口 type",
         [&] { return recordOf(sys, tableSectionTypeDict, 10).asString(QStringLiteral("Index")) == QStringLiteral("口"); }},
        {"group 1 positions 0-10 are their type ids",
         [&] { return column(sys, tableSectionTypeDict, fieldSectionTypeID, QStringLiteral("SectionTypeGroupID == 1"))
                   == QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}; }},
        {"group 2 positions are type ids less 12",
         [&] { return column(sys, tableSectionTypeDict, fieldSectionTypeID, QStringLiteral("SectionTypeGroupID == 2"))
                   == QStringList{"12", "13", "14", "15", "16", "17", "18", "19"}; }},
        {"group 0 row 0 is plate, pattern plate, bolt ball, welded ball",
         [&] { return column(sys, tableSectionTypeDict, fieldSectionTypeID, QStringLiteral("SectionTypeGroupID == 0"))
                   == QStringList{"20", "21", "22", "23"}; }},
        {"DetailComponentDict record 24 is the bolt",
         [&] { return recordOf(proj, tableDetailComponentDict, 24).asString(fieldDescription) == QStringLiteral("螺栓"); }},
        {"ProjectInfo 13 is the density 7850",
         [&] {
             // The record is found by id and its three values must match as text, so a density
             // written as 7850.0 would fail.
             const TBLRecord r = recordOf(proj, tableProjectInfo, 13);
             return r.asString(fieldCode) == QStringLiteral("Density") && r.asString(fieldValue) == QStringLiteral("7850")
                 && r.asString(fieldProjectInfoType) == QStringLiteral("2");
         }},
        {"ProjectInfo 14 is the main material",
         [&] {
             // The code must be the field name held in fieldMeterial, while the name is the
             // Chinese title.
             const TBLRecord r = recordOf(proj, tableProjectInfo, 14);
             return r.asString(fieldName) == QStringLiteral("工程主要材料") && r.asString(fieldCode) == fieldMeterial;
         }},
        {"ProjectInfo 19 is the bolt grade, four characters from 螺栓",
         [&] {
             const TBLRecord r = recordOf(proj, tableProjectInfo, 19);
             const QString name = r.asString(fieldName);
             // size() counts UTF-16 units, not bytes. The prefix takes two of the four, so exactly
             // two more must follow it.
             return name.size() == 4 && name.startsWith(QStringLiteral("螺栓")) && r.asString(fieldCode) == QStringLiteral("Bolt");
         }},
        {"the last choice of the paint and fire-proofing lists is 不做",
         [&] {
             for (const char* name : {"BottomPaint", "MidPaint", "TopPaint", "FireproofTime", "FireproofPaint"}) {
                 const QStringList values = column(proj, tableProInfoSel, fieldValue, QStringLiteral("Name == '%1'").arg(name));
                 // A list needs at least two values, with 不做 as the last. The size test must come
                 // first, because last() may not be called on an empty list.
                 if (values.size() < 2 || values.last() != QStringLiteral("不做"))
                     return false;
             }
             return true;
         }},
        {"element groups 0-4, the custom group last",
         [&] { return column(sys, tableElementTypeGroupDict, QStringLiteral("GroupID"))
                   == QStringList{"0", "1", "2", "3", "4"}
                   && recordOf(sys, tableElementTypeGroupDict, 4).asString(fieldDescription) == QStringLiteral("自定义构件"); }},
        {"every element type's bill is a bill type",
         [&] {
             const QSet<QString> bills = column(sys, tableBillType, fieldDescription).toSet();
             // The match is exact, so an element type with an empty bill fails too, unless a bill
             // type has an empty description.
             for (const QString& b : column(sys, tableElementTypeDict, fieldBill))
                 if (!bills.contains(b))
                     return false;
             return true;
         }},
        {"component type ids are unique",
         [&] { const QStringList ids = column(proj, tableComponentTypeDict, fieldComponentTypeID);
               // A set drops repeats: ids 1, 2, 2 would give a set of two against a list of three.
               return ids.toSet().size() == ids.size(); }},
        {"SectionCalculate field names are unique ignoring case",
         [&] {
             const QStringList names = fieldNames(shippedTable(proj, QStringLiteral("SectionCalculate")));
             QSet<QString> lower;
             // Names that differ only in case fall together here: Tw and tw would give one entry
             // for two fields and leave the set smaller than the list.
             for (const QString& n : names)
                 lower.insert(n.toLower());
             return lower.size() == names.size();
         }},
        {"every split plate names a SectionCalculate field",
         [&] {
             // This lookup is case sensitive, unlike the uniqueness check above: a field B does
             // not satisfy a plate that names b.
             const QStringList fields = fieldNames(shippedTable(proj, QStringLiteral("SectionCalculate")));
             for (const QString& f : column(sys, QStringLiteral("WeldSplitDict"), QStringLiteral("SectionCalculateStr")))
                 if (!fields.contains(f))
                     return false;
             return true;
         }},
        {"every welded argument is a SectionCalculate field",
         [&] {
             const QStringList fields = fieldNames(shippedTable(proj, QStringLiteral("SectionCalculate")));
             // The filter leaves out types 20 and above. The balls, types 22 and 23, have their
             // arguments fixed by the next check: d for one, d and t for the other.
             for (const QString& f : column(sys, QStringLiteral("WeldSectionArgsDict"), QStringLiteral("ArgName"),
                                            QStringLiteral("SectionType < 20")))
                 if (!fields.contains(f))
                     return false;
             return true;
         }},
        {"ball arguments are d and d, t",
         [&] { return column(sys, QStringLiteral("WeldSectionArgsDict"), QStringLiteral("ArgName"), QStringLiteral("SectionType >= 22"))
                   == QStringList{"d", "d", "t"}; }},
        {"StudReport.Stud is captioned 栓钉",
         [&] {
             const TBLFieldSchemas fs = shippedTable(reportDb, QStringLiteral("StudReport")).tableSchema().fieldSchemas();
             // The first field named Stud decides; a table without one falls through to false.
             for (int i = 0; i < fs.count(); ++i)
                 if (fs.at(i).fieldName() == QStringLiteral("Stud"))
                     return fs.at(i).displayName() == QStringLiteral("栓钉");
             return false;
         }},
        {"the template starts with one InFormation and one UIState record",
         [&] { return shippedTable(userInfo, tableInFormation).recordCount() == 1
                   && shippedTable(userInfo, tableInFormation).record(0).asBoolean(fieldIsChecked)
                   && shippedTable(userInfo, tableUIState).recordCount() == 1; }},
        {"the template's version is the program's",
         [&] { return shippedTable(proj, tableVersion).record(0).asString(QStringLiteral("Version"))
                   == QStringLiteral(CONTENT_PROGRAM_VERSION)
                   && !QStringLiteral(CONTENT_PROGRAM_VERSION).isEmpty(); }},
    };
    // EXPECT lets later checks run after a failure, so one run names all the broken invariants.
    for (const Check& c : checks)
        EXPECT_TRUE(c.holds()) << c.what;
}

TEST(ContentDictionary, TheFirstRecordOfEachWeldedIndexIsItsType)
{
    // Where several records carry the same index, the first in table order counts, so H must reach
    // type 12 before any other record with that index. HW and TW lead to types 6 and 10, which
    // belong to group 1, while the rest are the group 2 types 12 to 19.
    const QVector<QPair<QString, int>> expected = {{"H", 12}, {"H/", 13}, {"B", 14}, {"HD", 15}, {"+", 16},
                                                   {"T", 17}, {"HB", 18}, {"H~", 19}, {"HW", 6}, {"TW", 10}};
    const TBLTable t = shippedTable(fileSysInfo, tableSectionTypeDict);
    for (const auto& e : expected) {
        int first = -1;
        // The loop ends at the first match, once first is zero or more. If no record matches,
        // first stays -1 and the comparison fails, as no expected id is negative.
        for (int i = 0; i < t.recordCount() && first < 0; ++i)
            if (t.record(i).asString(QStringLiteral("Index")) == e.first)
                first = t.record(i).asInteger(fieldSectionTypeID);
        EXPECT_EQ(first, e.second) << e.first.toStdString();
    }
}

// Filters put a text between single quotes, as in Name == 'BottomPaint'. A quote within the text
// would end the literal early: the name a'b would give Name == 'a'b', where b stands outside it.
TEST(ContentDictionary, NoQuoteInAnyTextFiltersQuote)
{
    const QStringList fields = {fieldDescription, fieldNorm, fieldName, fieldValue};
    for (const QString& file : {fileSysInfo, fileProjData, userInfo, reportDb}) {
        const TBLDatabase db = shippedModel(file).databaseByName(dbName);
        // The tables are taken from the database itself, so a table added later is covered without
        // a change here.
        for (int ti = 0; ti < db.tables().count(); ++ti) {
            const TBLTable t = db.tables().at(ti);
            const QStringList names = fieldNames(t);
            for (const QString& f : fields) {
                // A table need not have all four fields, and a missing one is no failure here.
                if (!names.contains(f))
                    continue;
                for (int i = 0; i < t.recordCount(); ++i)
                    EXPECT_FALSE(t.record(i).asString(f).contains(QLatin1Char('\'')))
                        << t.name().toStdString() << "." << f.toStdString() << " record " << t.record(i).id();
            }
        }
    }
}
