/*
 * Makes the project that the report benchmarks work on and writes its bill a second time, directly
 * with libxlsxwriter. The generators derive every value from running counters, so the project is
 * the same on each run; projectJson joins them into one model, and buildTables turns that and the
 * dictionary into table files. xlsxBill reads such a project back, groups details by element and
 * elements by floor, and writes one sheet a floor. The parts lean on each other's numbering:
 * colours are aimed at record IDs by arithmetic, and the fixed column numbers in xlsxBill follow
 * the order of billColumns.
 */
#include "ReportBenchData.h"

#include <cstdio>

#include "BenchProject.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLFieldSchema.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"

#include <xlsxwriter.h>
#include <algorithm>

namespace reportbench {

// Records are plain arrays matched to the fields by position, so the two lists must keep the same
// order. The first field gets a field type of its own, which is why every table here starts with
// its ID.
QJsonObject table(const QString& name, const QList<QPair<QString, int>>& fields, const QJsonArray& records)
{
    QJsonArray fs;
    for (int i = 0; i < fields.size(); ++i)
        fs.append(QJsonObject{{"name", fields[i].first}, {"fieldType", i == 0 ? 0 : 2}, {"dataType", fields[i].second}});
    return QJsonObject{{"name", name}, {"kind", 0}, {"schema", QJsonObject{{"fields", fs}}}, {"records", records}};
}

// All tables go into one database named DB, the name xlsxBill looks them up under.
QJsonObject model(int kind, const QJsonArray& tables)
{
    return QJsonObject{{"modelKind", kind},
                       {"databases", QJsonArray{QJsonObject{{"name", "DB"}, {"caption", ""}, {"tables", tables}}}}};
}

// Per element: a plate, a welded parent with two parts, a node with a round-tube
// part, a bolt, a stud, a beam section and a coated, fire-proofed plate.
QJsonArray details()
{
    QJsonArray out;
    // The ID runs on across elements. With ten rows each, element e owns the IDs 10(e - 1) + 1 to
    // 10e, and cellColours relies on that.
    int id = 1;
    for (int e = 1; e <= elementCount; ++e) {
        const auto add = [&](int parent, const char* name, const char* kind, const char* material, const QString& size,
                             int count, double weight, double area, bool coat, const char* time, const char* paint) {
            // The values follow the field list of the Detail table in projectJson. The weight
            // passed in is the sum for the row, and the weight of one piece is derived from it:
            // 12.5 for 2 plates gives 6.25. A parent of 0 is stored as null.
            out.append(QJsonArray{id++, e, parent ? QJsonValue(parent) : QJsonValue(), name, kind, material, size,
                                  1000.0, count, weight, area, "", coat, false, coat, time, paint, "部位", "A-1",
                                  weight / count, "清单", "Sa2.5", coat ? "做" : "", "", coat ? "做" : ""});
            // The counter has already moved on, so this is the ID just used; a parent's ID is kept
            // this way for its parts.
            return id - 1;
        };
        // There must be as many add calls for an element as detailsPerElement says, or the colours
        // would point at the wrong records. Sizes vary with e: element 1 gets 9x200, element 12
        // gets 8x200.
        add(0, "钢板", "钢板", "Q235B", QString("%1x200").arg(8 + e % 12), 2, 12.5, 0.4, true, "1.5h", "厚型");
        const int welded = add(0, "焊接H型钢", "焊接H型钢", "Q355B", "H300*200*6*8", 1, 80, 6, true, "2.0h", "薄型");
        add(welded, "腹板", "钢板", "Q355B", "6x284", 1, 40, 3, false, "", "");
        add(welded, "翼缘", "钢板", "Q355B", "8x200", 2, 40, 3, false, "", "");
        const int node = add(0, "节点", "节点", "Q235B", QString("P%1x5").arg(100 + e % 7), 1, 5, 1, false, "", "");
        add(node, "圆管件", "圆管", "Q235B", "D89x4", 3, 12, 0.9, false, "", "");
        add(0, "螺栓", "螺栓", "10.9S", QString("M%1").arg(16 + 4 * (e % 3)), 8, 0.4, 0.05, false, "", "");
        add(0, "栓钉", "栓钉", "ML15", "Ф19", 6, 0.2, 0.01, false, "", "");
        add(0, "钢梁", "钢梁", "Q345B", QString("HN%1x150").arg(300 + 50 * (e % 5)), 1, 200, 5, true, "1.0h", "薄型");
        add(0, "钢板", "钢板", "Q235B", "12x150", 4, 3, 0.2, true, "1.5h", "厚型");
    }
    return out;
}

// About one cell in a hundred carries a colour of its own.
QJsonArray cellColours()
{
    QJsonArray out;
    // Each element and each detail fills one row of 21 cells: (2000 + 20000) * 21 = 462,000 cells,
    // so 4,620 colours.
    const int cells = (elementCount + elementCount * detailsPerElement) * 21;
    for (int i = 0; i < cells / 100; ++i) {
        // Takes every hundredth cell and finds its row, counting elements by ID with their details
        // below them. For i = 10, cell 1000 lies in row 47.
        const int row = i * 100 / 21;
        const bool element = row % (detailsPerElement + 1) == 0;
        // An element's block is 11 rows, itself first. Row 44 is element 5; row 47 is its third
        // detail, and leaving out the element rows gives 47 - 4 = 43, which is the third ID of the
        // range 41 to 50.
        const int id = element ? 1 + row / (detailsPerElement + 1) : 1 + row - row / (detailsPerElement + 1) - 1;
        // The record type, 1 for an element and 0 for a detail, tells apart records that share an
        // ID. The column runs through 0, 7 and 14.
        out.append(QJsonArray{i + 1, id, element ? 1 : 0, (i * 7) % 21, 255 - i % 5 * 40, 200, 100 + i % 3 * 50});
    }
    return out;
}

QJsonObject projectJson()
{
    static const char* types[] = {"钢柱", "钢梁", "钢支撑", "压型板"};
    QJsonArray floors, elements;
    // The order value repeats and differs from the ID: floors 4 and 8 have 0 and come first when
    // sorted, then 1, 5 and 9.
    for (int f = 1; f <= floorCount; ++f)
        floors.append(QJsonArray{f, QString("%1 层").arg(f), f % 4});
    // The type number and its name both come from e % 4, so they stay in step: element 1 has type
    // 2 and the second name. Each floor gets 200 elements, and every fifth element has no bill
    // text.
    for (int e = 1; e <= elementCount; ++e)
        elements.append(QJsonArray{e, 1 + e % floorCount, 1 + e % 4, types[e % 4], QString("E%1").arg(e), 1 + e % 3,
                                   500.0 + e, 20.0 + e % 10, e % 5 ? QString("清单%1").arg(e % 5) : QString(), ""});
    return model(1, QJsonArray{
        table("Floor", {{"FloorID", 2}, {"Name", 0}, {"Order", 2}}, floors),
        table("Element", {{"ElementID", 2}, {"FloorID", 2}, {"ElementType", 2}, {"ElementTypeName", 0}, {"Name", 0},
                          {"Count", 2}, {"SumWeight", 7}, {"SumArea", 7}, {"Bill", 0}, {"Remark", 0}},
              elements),
        table("Detail", {{"DetailID", 2}, {"ElementID", 2}, {"pID", 2}, {"Name", 0}, {"DetailTypeName", 0},
                         {"Meterial", 0}, {"Size", 0}, {"Length", 7}, {"Count", 2}, {"SumWeight", 7},
                         {"SumArea", 7}, {"Remark", 0}, {"BBottomPaint", 1}, {"BMidPaint", 1}, {"BTopPaint", 1},
                         {"FireproofTime", 0}, {"FireproofPaint", 0}, {"Part", 0}, {"Code", 0}, {"Weight", 7},
                         {"Bill", 0}, {"CleanRustLevel", 0}, {"BottomPaint", 0}, {"MidPaint", 0}, {"TopPaint", 0}},
              details()),
        table("CellColor", {{"CellColorID", 2}, {"RecordID", 2}, {"RecordType", 2}, {"Coloum", 2}, {"red", 2},
                            {"green", 2}, {"blue", 2}},
              cellColours()),
        table("ConstName", {{"ConstNameID", 2}, {"Index", 0}, {"Name", 0}}, QJsonArray{QJsonArray{1, "yuanguan", "圆管"}}),
        table("ProInfoSel", {{"ProInfoSelID", 2}, {"Parent", 0}, {"Name", 0}, {"Value", 0}},
              QJsonArray{QJsonArray{1, "20", "FireproofTime", "不做"}}),
    });
}

QJsonObject sysInfoJson()
{
    // The type IDs and names pair up as in the elements of projectJson; the fourth type is put in
    // a group of its own.
    return model(0, QJsonArray{table("ElementTypeDict", {{"ElementTypeDictID", 2}, {"TypeID", 2}, {"Description", 0}, {"GroupID", 2}},
                                     QJsonArray{QJsonArray{1, 1, "钢柱", 1}, QJsonArray{2, 2, "钢梁", 1},
                                                QJsonArray{3, 3, "钢支撑", 1}, QJsonArray{4, 4, "压型板", 2}})});
}

TBLModel load(const QString& file)
{
    TBLModel m = tbl::getEngine().createModel(0);
    TBLModelStorage(m).loadFromFile(file, 0, 0);
    return m;
}

void save(const TBLModel& m, const QString& file)
{
    TBLModelStorage(m).saveToFile(file, 1, 1);
}

bool buildTables(const BenchProject& bench, const char* program)
{
    // The second table is not tried if the first fails, and one message covers both cases.
    if (bench.buildTable(projectJson(), "project.tbl") && bench.buildTable(sysInfoJson(), "SysInfo.tbl"))
        return true;
    std::fprintf(stderr, "%s: tblbuild failed\n", program);
    return false;
}

// The bill's 21 columns as the input page hands them over: (field, header).
QList<QPair<QString, QString>> billColumns()
{
    // The position here is the column in the sheet, and xlsxBill addresses some columns by number,
    // so a changed order must be followed there. Name appears twice, once for the element and once
    // for the detail. ElementTypeName and Area are not fields of Detail and stay blank in its
    // rows.
    const char* const fields[] = {"ElementTypeName", "Name", "Part", "Name", "Code", "Meterial", "Size",
                                  "Length", "Count", "Weight", "SumWeight", "Area", "SumArea", "Remark", "Bill",
                                  "CleanRustLevel", "BottomPaint", "MidPaint", "TopPaint", "FireproofTime",
                                  "FireproofPaint"};
    QList<QPair<QString, QString>> out;
    for (const char* f : fields)
        out.append({QString::fromLatin1(f), QString::fromLatin1(f)});
    return out;
}

void QuietPrompt::warning(QWidget*, const QString&, const QString& text)
{
    // With no dialog to show it, the text goes to stderr, so the reason for a failed export can
    // still be read.
    ++warnings;
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Records with equal values keep their order in the table.
static QVector<TBLRecord> sortedRecords(const TBLTable& t, const char* field)
{
    QVector<TBLRecord> out;
    for (int i = 0; i < t.recordCount(); ++i)
        out.append(t.record(i));
    std::stable_sort(out.begin(), out.end(), [field](const TBLRecord& a, const TBLRecord& b) {
        return a.asInteger(field) < b.asInteger(field);
    });
    return out;
}

// The same cells, values read the same way and formats cached by colour, through libxlsxwriter.
long long xlsxBill(const TBLModel& project, const char* path)
{
    const TBLTable floors = project.findTable("Floor", "DB"), elements = project.findTable("Element", "DB"),
                   details = project.findTable("Detail", "DB"), colours = project.findTable("CellColor", "DB");
    // Packs type, column and ID into separate bits: the type in bit 0, the column in bits 1 to 15,
    // the ID from bit 16 up. Type 1, ID 5 and column 7 give 327680 + 14 + 1 = 327695. The type is
    // needed because elements and details both count from 1.
    const auto cellKey = [](int type, int id, int col) {
        return (quint64(quint32(id)) << 16) | (quint64(col & 0x7fff) << 1) | quint64(type & 1);
    };
    // Colours as 0xRRGGBB; a format is found by its colour and part flag, no text made per cell.
    QHash<quint64, quint32> colourOf;
    for (int i = 0; i < colours.recordCount(); ++i) {
        const TBLRecord r = colours.record(i);
        colourOf.insert(cellKey(r.asInteger("RecordType"), r.asInteger("RecordID"), r.asInteger("Coloum")),
                        quint32((r.asInteger("red") & 0xff) << 16 | (r.asInteger("green") & 0xff) << 8
                                | (r.asInteger("blue") & 0xff)));
    }
    lxw_workbook* book = workbook_new(path);
    QHash<quint32, lxw_format*> formats;
    // A cell without a colour of its own is white. The part flag sits in bit 24, just above the
    // colour, so a part and a plain row of the same colour get separate formats. The hash makes a
    // null entry on first use, and the reference lets it be filled in place. The formats belong to
    // the workbook.
    const auto format = [&](int type, int id, int col, bool part) {
        const quint32 rgb = colourOf.value(cellKey(type, id, col), 0xffffff);
        lxw_format*& f = formats[rgb | (part ? 1u << 24 : 0u)];
        if (!f) {
            f = workbook_add_format(book);
            format_set_shrink(f);
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_border(f, LXW_BORDER_THIN);
            format_set_bg_color(f, rgb);
            if (part)
                format_set_font_color(f, (87 << 16) | (118 << 8) | 191);
        }
        return f;
    };
    const auto columns = billColumns();
    const TBLFieldSchemas fields = details.tableSchema().fieldSchemas();
    // Field positions and types are looked up once for each column instead of for every cell. A
    // field that Detail lacks gets -1 for both.
    QVector<int> index, type;
    for (const auto& c : columns) {
        index << fields.indexOf(c.first);
        type << (index.last() >= 0 ? fields.fieldSchema(index.last()).dataType() : -1);
    }
    QHash<int, QVector<TBLRecord>> detailsOf, elementsOf;
    for (int i = 0; i < details.recordCount(); ++i)
        detailsOf[details.record(i).asInteger("ElementID")].append(details.record(i));
    // Sorting before the split by floor leaves each floor's list already ordered by type, with
    // equal types in table order.
    for (const TBLRecord& e : sortedRecords(elements, "ElementType"))
        elementsOf[e.asInteger("FloorID")].append(e);
    // Counts the cells of element and detail rows; the headers are left out.
    long long cells = 0;
    lxw_format* header = workbook_add_format(book);
    format_set_shrink(header);
    format_set_pattern(header, LXW_PATTERN_SOLID);
    format_set_border(header, LXW_BORDER_THIN);
    format_set_bg_color(header, (150 << 16) | (210 << 8) | 255);
    for (const TBLRecord& floor : sortedRecords(floors, "Order")) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, floor.asString("Name").toUtf8().constData());
        for (int i = 0; i < columns.size(); ++i)
            worksheet_write_string(sheet, 1, i, columns[i].second.toUtf8().constData(), header);
        // The header went into row 1, counted from 0, so the first row of the sheet stays empty
        // and the data starts here.
        int row = 2;
        for (const TBLRecord& e : elementsOf.value(floor.id())) {
            // Captures the row by reference, so it writes to the current row and must be used
            // before the row is advanced.
            const auto str = [&](int col, const char* f) {
                worksheet_write_string(sheet, row, col, e.asString(f).toUtf8().constData(), format(1, e.id(), col, false));
            };
            str(0, "ElementTypeName");
            str(1, "Name");
            worksheet_write_number(sheet, row, 8, e.asInteger("Count"), format(1, e.id(), 8, false));
            worksheet_write_number(sheet, row, 10, e.asFloat("SumWeight"), format(1, e.id(), 10, false));
            worksheet_write_number(sheet, row, 12, e.asFloat("SumArea"), format(1, e.id(), 12, false));
            str(13, "Remark");
            str(14, "Bill");
            // The 14 columns not filled above still need cells for their background and border;
            // with the seven written ones they make the 21 counted below.
            for (int c : {2, 3, 4, 5, 6, 7, 9, 11, 15, 16, 17, 18, 19, 20})
                worksheet_write_blank(sheet, row, c, format(1, e.id(), c, false));
            cells += 21;
            ++row;
            for (const TBLRecord& d : detailsOf.value(e.id())) {
                // A detail with a parent is a part, which gives it the other font colour.
                const bool part = d.asInteger("pID") >= 1;
                for (int c = 0; c < columns.size(); ++c, ++cells) {
                    lxw_format* f = format(0, d.id(), c, part);
                    const int i = index[c];
                    // The first two columns belong to the element row, and an unknown field or a
                    // null value is also left blank. The test for -1 must come before the index is
                    // used. The type codes are those of projectJson: 0 for names, 1 for the paint
                    // flags, 2 for IDs and counts, 7 for weights and areas.
                    if (c < 2 || i < 0 || d.isNullAt(i))
                        worksheet_write_blank(sheet, row, c, f);
                    else if (type[c] == 0 || type[c] == 10)
                        worksheet_write_string(sheet, row, c, d.asStringAt(i).toUtf8().constData(), f);
                    else if (type[c] == 1)
                        worksheet_write_boolean(sheet, row, c, d.asBooleanAt(i), f);
                    else if (type[c] >= 2 && type[c] <= 6)
                        worksheet_write_number(sheet, row, c, d.asIntegerAt(i), f);
                    else if (type[c] == 7 || type[c] == 8)
                        worksheet_write_number(sheet, row, c, d.asFloatAt(i), f);
                }
                ++row;
            }
        }
    }
    // Closing writes the file and frees the workbook with its sheets and formats, so none of those
    // pointers may be used afterwards.
    workbook_close(book);
    return cells;
}

} // namespace reportbench
