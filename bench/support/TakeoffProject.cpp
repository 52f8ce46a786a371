/*
 * Writes a large take-off project by typing one sample element through the real input table and
 * copying its rows many times. typeElement lets the program compute the sample's values, reads the
 * finished rows into memory and empties the tables again. write then decides which floor and type
 * each element belongs to, shuffles that list and appends elements and detail rows with fresh ids.
 * The sample must be complete before copying starts, because the copies take over its computed
 * values and are not typed again. Both steps drop the model's recorded changes as they go.
 */
#include "TakeoffProject.h"

#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "BenchProject.h"
#include "GridTyping.h"
#include "STKTCCommandLog.h"
#include "STKTCDetailDataSource.h"
#include "STKTCInputTableWidget.h"
#include "STKTCProject.h"
#include "STKTInputColumns.h"
#include "TBLDataSource.h"
#include "TBLDataSourceModel.h"
#include "TBLEngineRoot.h"
#include "TBLField.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBLFieldSchema.h"
#include "TBLTableView.h"
#include "TBLView.h"

namespace {

struct TypeSpec
{
    int id;
    const char* name;
    const char* shortCut;
    const char* bill;
};

// Types of one structure type (钢框架), from two groups.
const TypeSpec types[TakeoffProject::typeCount] = {
    {1, "钢柱", "GZ", "实腹钢柱"},  {2, "钢梁", "GL", "钢梁"},     {5, "抗风柱", "KFZ", "实腹钢柱"},
    {6, "吊车梁", "DCL", "钢吊车梁"}, {7, "钢管柱", "GGZ", "钢管柱"}, {14, "次梁", "CL", "钢梁"},
    {21, "墙梁", "QL", "钢墙架"},    {27, "钢平台", "PT", "钢平台"}};

// An id missing from the table falls back to the first entry, so the reference returned is valid
// for any argument.
const TypeSpec& typeSpec(int typeId)
{
    for (const TypeSpec& t : types)
        if (t.id == typeId)
            return t;
    return types[0];
}

// What a user types into Size, Length and Count, row by row (no length for a ball).
struct Typed
{
    const char* size;
    // Null means that the length cell is skipped and not typed into.
    const char* length;
    const char* count;
    const char* name;
};

const Typed typedRows[] = {
    {"hw200*200", "6000", "2", "柱身"},       {"hw200*200", "5400", "1", "柱身"},
    {"hw200*200", "3000", "4", "短柱"},       {"[20a", "3000", "4", "檩托"},
    {"[20a", "2400", "2", "檩托"},           {"L100*10", "2000", "3", "斜撑"},
    {"L100*10", "1500", "6", "斜撑"},        {"L100*10", "900", "8", "角撑"},
    {"HN400*200*8*13", "7200", "1", "梁身"}, {"HN400*200*8*13", "6600", "2", "梁身"},
    {"D159*6", "4500", "2", "管撑"},         {"D159*6", "3900", "2", "管撑"},
    {"L100*63*6", "1200", "4", "连接角钢"},   {"L100*63*6", "800", "8", "连接角钢"},
    {"H400*200*8*12", "6000", "2", "焊接柱"}, {"H400*200*8*12", "4800", "1", "焊接梁"},
    {"B400*300*12*14", "5000", "1", "箱形柱"}, {"10*200", "1000", "2", "加劲板"},
    {"10*200", "600", "4", "加劲板"},         {"12*300", "800", "2", "连接板"},
    {"12*300", "450", "6", "连接板"},         {"8*150", "300", "12", "肋板"},
    {"8*150", "250", "8", "肋板"},            {"20*400", "400", "2", "柱脚板"},
    {"20*400", "500", "1", "柱顶板"},         {"6*100", "150", "16", "垫板"},
    {"6*100", "120", "10", "垫板"},           {"16*250", "700", "2", "牛腿板"},
    {"16*250", "640", "2", "牛腿板"},         {"WS200*10", nullptr, "5", "焊接球"},
    {"WS300*8", nullptr, "2", "焊接球"},      {"BS200", nullptr, "3", "螺栓球"},
};

// Bolts and studs carry no weight: written as the part list enters them.
struct Fastener
{
    const char* type;
    const char* name;
    const char* size;
    double length;
    int count;
    const char* material;
};

// These rows are inserted with their type and material already set, so the material step in
// typeElement leaves them as they are.
const Fastener fasteners[] = {
    {"螺栓", "高强螺栓", "M20", 80, 16, "10.9S"}, {"螺栓", "高强螺栓", "M24", 90, 8, "10.9S"},
    {"螺栓", "普通螺栓", "M16", 60, 12, "4.8"},    {"螺栓", "锚栓", "M30", 800, 4, "Q355B"},
    {"栓钉", "栓钉", "D19", 100, 24, "ML15"},     {"栓钉", "栓钉", "D16", 80, 30, "ML15"},
    {"栓钉", "栓钉", "D22", 120, 12, "ML15"},
};

constexpr int sizeColumn = InputColumn::Size, lengthColumn = InputColumn::Length,
              countColumn = InputColumn::Count;

// The view is made anew on each call, so rows added since the last call are included. A list taken
// earlier does not grow with the table.
QList<TBLRecord> rowsOf(const TBLTable& details, int elementId)
{
    const TBLView view = details.createView(QStringLiteral("ElementID = %1").arg(elementId));
    QList<TBLRecord> rows;
    for (int i = 0; i < view.recordCount(); ++i)
        rows << view.record(i);
    return rows;
}

// The element's rows typed through the input table, then named and given materials.
QString typeElement(BenchProject& setup, const TBLModel& model, QVector<TakeoffProject::Row>& out)
{
    const TBLTable elements = model.findTable(QStringLiteral("Element"), QStringLiteral("DB"));
    const TBLTable details = model.findTable(QStringLiteral("Detail"), QStringLiteral("DB"));
    const TBLRecord element = elements.newRecord();
    element.setAsInteger(QStringLiteral("FloorID"), 1);
    element.setAsInteger(QStringLiteral("ElementType"), 1);
    element.setAsString(QStringLiteral("ElementTypeName"), QStringLiteral("钢柱"));
    element.setAsString(QStringLiteral("Name"), QStringLiteral("GZ-1"));
    element.setAsInteger(QStringLiteral("Count"), 1);
    elements.append(element);
    // The input table needs one empty row to start typing in. The changes made so far are then
    // taken off the model, so that they do not mix with those of the typing.
    TBLRecord first = details.newRecord();
    first.setAsInteger(QStringLiteral("ElementID"), element.id());
    first.setAsInteger(QStringLiteral("pID"), 0);
    details.append(first);
    model.takeCommand();

    QString error;
    {
        // The widget lives only in this block, so it is gone before the rows are completed and the
        // tables cleared.
        STKTCInputTableWidget table(&setup.mainForm());
        table.resize(1400, 800);
        table.show();
        if (!QTest::qWaitForWindowExposed(&table))
            return QStringLiteral("the input table was not shown");
        setup.mainForm().notifyStateListeners(5, 1, 1);
        QCoreApplication::processEvents();
        for (const Typed& t : typedRows) {
            // Typing a size leaves a new empty row at the end, so the last row is looked up again
            // for each entry. A handle kept from the round before would type over a finished row.
            const TBLRecord row = rowsOf(details, element.id()).last();
            // The size goes first, then the length and the count. The chain stops at the first
            // cell that opens no editor, and a null length counts as done.
            const bool typed = typeInGrid(table.grid(), row, sizeColumn, QString::fromUtf8(t.size))
                               && (!t.length || typeInGrid(table.grid(), row, lengthColumn, QLatin1String(t.length)))
                               && typeInGrid(table.grid(), row, countColumn, QLatin1String(t.count));
            if (!typed) {
                error = QStringLiteral("no editor for the row of %1").arg(QString::fromUtf8(t.size));
                break;
            }
            row.setAsString(QStringLiteral("Name"), QString::fromUtf8(t.name));
        }
        // The data source is reached through the command log and not through the widget, so it is
        // switched off and emptied here, before the element's rows are changed and cleared below.
        if (STKTCDetailDataSource* source = STKTCCommandLog::instance(model, false)->getDetailDataSource()) {
            source->setActive(false);
            source->assignRecords({});
        }
    }
    if (!error.isEmpty())
        return error;

    QList<TBLRecord> rows = rowsOf(details, element.id());
    // The fasteners go before the empty row the last typed size left.
    int position = rows.last().index();
    for (const Fastener& f : fasteners) {
        const TBLRecord r = details.newRecord();
        r.setAsInteger(QStringLiteral("ElementID"), element.id());
        r.setAsInteger(QStringLiteral("pID"), 0);
        r.setAsString(QStringLiteral("DetailTypeName"), QString::fromUtf8(f.type));
        r.setAsString(QStringLiteral("Name"), QString::fromUtf8(f.name));
        r.setAsString(QStringLiteral("Size"), QLatin1String(f.size));
        r.setAsFloat(QStringLiteral("Length"), f.length);
        r.setAsInteger(QStringLiteral("Count"), f.count);
        r.setAsString(QStringLiteral("Meterial"), QLatin1String(f.material));
        // Each insertion pushes the empty row down by one, and the increment keeps the fasteners
        // in the order of their list.
        details.insertRecord(position++, r);
    }
    // The list is read again because the earlier one lacks the fasteners.
    rows = rowsOf(details, element.id());
    int code = 0;
    for (const TBLRecord& r : qAsConst(rows)) {
        if (r.asString(QStringLiteral("Size")).isEmpty())
            continue;
        // Only top-level rows get a code and advance the number; split plates, which have a parent
        // in pID, get none.
        if (r.asInteger(QStringLiteral("pID")) == 0)
            r.setAsString(QStringLiteral("Code"), QStringLiteral("P%1").arg(++code));
        // The material follows the running number: P1 and P2 get Q355B, P3 gets Q235B, P4 gets
        // Q355B again. A split plate uses the number given last. Materials already present stay.
        if (r.asString(QStringLiteral("Meterial")).isEmpty())
            r.setAsString(QStringLiteral("Meterial"), code % 3 ? QStringLiteral("Q355B") : QStringLiteral("Q235B"));
    }
    for (const TBLRecord& r : qAsConst(rows)) {
        TakeoffProject::Row row{r.id(), r.asInteger(QStringLiteral("pID")), {}};
        // Field 0 is left out because a copy gets an id of its own, so values[k] holds field k +
        // 1. The empty last row is captured too and counts in the size of the element.
        for (int f = 1; f < r.fieldCount(); ++f)
            row.values << r.field(f).asVariant();
        out << row;
    }
    // The sample must not stay in the project: write appends its own elements to these tables and
    // expects the detail rows to come from them alone.
    details.clear();
    elements.clear();
    model.takeCommand();
    return QString();
}

}

// Order 0 is the foundation floor; order 3 gives "第 3 层". write also compares these names with the
// template's floors, so a changed wording would add floors instead of reusing them.
QString TakeoffProject::floorName(int order)
{
    return order == 0 ? QStringLiteral("基础层") : QStringLiteral("第 %1 层").arg(order);
}

// The index is not checked and must lie in 0 to typeCount - 1.
int TakeoffProject::typeId(int index)
{
    return types[index].id;
}

QString TakeoffProject::typeName(int typeId)
{
    return QString::fromUtf8(typeSpec(typeId).name);
}

QString TakeoffProject::write(BenchProject& setup, int detailRows, const QString& file, Shape shape)
{
    STKTCProject& project = setup.project();
    project.newProj();
    const TBLModel model = project.getProjectModel();
    QVector<Row> rows;
    const QString error = typeElement(setup, model, rows);
    if (!error.isEmpty())
        return error;
    const TBLTable floors = model.findTable(QStringLiteral("Floor"), QStringLiteral("DB"));
    const TBLTable elements = model.findTable(QStringLiteral("Element"), QStringLiteral("DB"));
    const TBLTable details = model.findTable(QStringLiteral("Detail"), QStringLiteral("DB"));
    const TBLTable info = model.findTable(QStringLiteral("ProjectInfo"), QStringLiteral("DB"));

    // The template's two floors keep their ids, as in a user's project; the others follow.
    QVector<int> floorIds(floorCount, -1);
    for (int i = 0; i < floors.recordCount(); ++i) {
        const TBLRecord f = floors.record(i);
        // A template floor is reused only if both its order and its name fit. The others stay in
        // the table, and their places are filled by new floors below.
        const int order = f.asInteger(QStringLiteral("Order"));
        if (order >= 0 && order < floorCount && f.asString(QStringLiteral("Name")) == floorName(order))
            floorIds[order] = f.id();
    }
    for (int order = 0; order < floorCount; ++order) {
        if (floorIds.at(order) >= 0)
            continue;
        const TBLRecord f = floors.newRecord();
        f.setAsString(QStringLiteral("Name"), floorName(order));
        f.setAsInteger(QStringLiteral("Order"), order);
        floors.append(f);
        floorIds[order] = f.id();
    }
    info.recordByID(3).setAsString(QStringLiteral("Value"), QStringLiteral("钢框架"));

    // Which floor and type each element is on: the fixed tables first, the rest
    // spread over the other pairs, then shuffled so that every table's rows lie
    // scattered through the Detail table as a user's grow.
    const auto pair = [](int order, int type) { return order * 1000 + type; };
    const bool big = shape == Spread && detailRows >= 100000;
    // Rounded up to whole copies of the sample. With 48 rows per element, 10047 / 48 gives 209
    // copies, which is 10,032 rows, so the big element never falls short of bigElementRows.
    const int bigRepeats = big ? (bigElementRows + rows.size() - 1) / rows.size() : 1;
    const int bigPair = pair(bigElementChoice().floorOrder, bigElementChoice().typeId);
    // The big element uses up the rows of bigRepeats ordinary ones, so the surplus is taken off
    // the count. For 100,000 rows at 50 per element, 2000 - 199 leaves 1801 elements: 1800
    // ordinary ones and one of 10,000 rows.
    const int elementCount = qMax(1, int(std::lround(double(detailRows) / rows.size())) - (bigRepeats - 1));
    std::vector<int> placed;
    QList<TakeoffChoice> fixed;
    if (shape == Spread) {
        fixed << largeChoice() << smallChoice();
        if (detailRows >= 500000)
            fixed << wideChoice();
        if (big)
            fixed << bigElementChoice();
    }
    // These are the crossed pairs, floor 4 with type 1 and floor 6 with type 2. Keeping them empty
    // means that a switch between the large and the small table, floor first and type second,
    // passes through an empty table and loads no third one.
    QList<int> closed{pair(largeChoice().floorOrder, smallChoice().typeId),
                      pair(smallChoice().floorOrder, largeChoice().typeId)};
    for (const TakeoffChoice& c : qAsConst(fixed)) {
        placed.insert(placed.end(), c.elements, pair(c.floorOrder, c.typeId));
        closed << pair(c.floorOrder, c.typeId);
    }
    // The large and the small table alone take 150 elements, so a sample of 50 rows needs about
    // 7,500 detail rows.
    if (int(placed.size()) > elementCount)
        return QStringLiteral("%1 rows hold too few elements for the fixed tables").arg(detailRows);
    std::vector<int> open;
    if (shape == OneTable)
        open.push_back(pair(oneTableChoice().floorOrder, oneTableChoice().typeId));
    for (int order = 0; order < floorCount && shape == Spread; ++order)
        for (const TypeSpec& t : types)
            if (!closed.contains(pair(order, t.id)))
                open.push_back(pair(order, t.id));
    // The remaining elements go round the open pairs in turn, so the tables outside the fixed ones
    // differ by at most one element. With OneTable there is a single open pair and it gets them
    // all.
    for (int i = 0; int(placed.size()) < elementCount; ++i)
        placed.push_back(open[i % open.size()]);
    // The fixed seed gives the same placing on each run of the same build, which keeps timings
    // comparable.
    std::shuffle(placed.begin(), placed.end(), std::mt19937(68));

    double rowWeight = 0, rowArea = 0;
    // The schema counts the id as field 0, which the captured values lack, hence the minus one in
    // these four positions.
    const int sumWeightField = details.tableSchema().fieldSchemas().indexOf(QStringLiteral("SumWeight")) - 1;
    const int sumAreaField = details.tableSchema().fieldSchemas().indexOf(QStringLiteral("SumArea")) - 1;
    const int elementIdField = details.tableSchema().fieldSchemas().indexOf(QStringLiteral("ElementID")) - 1;
    const int parentField = details.tableSchema().fieldSchemas().indexOf(QStringLiteral("pID")) - 1;
    int splitPlates = 0;
    for (const Row& r : qAsConst(rows)) {
        rowWeight += r.values.at(sumWeightField).toDouble();
        rowArea += r.values.at(sumAreaField).toDouble();
        splitPlates += r.templateParent != 0;
    }
    std::fprintf(stderr, "element of %d rows (%d split plates), %.3f kg and %.3f m2 a piece; %d elements\n",
                 int(rows.size()), splitPlates, rowWeight, rowArea, elementCount);
    // Numbers are counted per floor and type, so names start again at 1 in each table, such as
    // GL-1 on floor 4 and GL-1 on floor 5.
    QHash<int, int> names;
    for (int e = 0; e < elementCount; ++e) {
        // Takes the pair apart again: 4002 is floor order 4 and type 2. This holds only while type
        // ids stay below 1000.
        const int order = placed[e] / 1000;
        const TypeSpec& type = typeSpec(placed[e] % 1000);
        const int count = 1 + e % 3;
        const TBLRecord el = elements.newRecord();
        el.setAsInteger(QStringLiteral("FloorID"), floorIds.at(order));
        el.setAsInteger(QStringLiteral("ElementType"), type.id);
        el.setAsString(QStringLiteral("ElementTypeName"), QString::fromUtf8(type.name));
        el.setAsString(QStringLiteral("Name"),
                       QStringLiteral("%1-%2").arg(QLatin1String(type.shortCut)).arg(++names[placed[e]]));
        el.setAsInteger(QStringLiteral("Count"), count);
        el.setAsString(QStringLiteral("Bill"), QString::fromUtf8(type.bill));
        el.setAsString(QStringLiteral("Meterial"), QStringLiteral("Q355B"));
        el.setAsString(QStringLiteral("CleanRustLevel"), QStringLiteral("Sa2.5"));
        for (const char* paint : {"BottomPaint", "MidPaint", "TopPaint"})
            el.setAsString(QLatin1String(paint), QStringLiteral("做"));
        for (const char* fire : {"FireproofTime", "FireproofPaint"})
            el.setAsString(QLatin1String(fire), QStringLiteral("不做"));
        const int repeats = big && placed[e] == bigPair ? bigRepeats : 1;
        // The sums are written directly from the sample's totals. They cover all pieces, so an
        // element with a count of 3 carries three times the weight of its rows.
        el.setAsFloat(QStringLiteral("SumWeight"), count * repeats * rowWeight);
        el.setAsFloat(QStringLiteral("SumArea"), count * repeats * rowArea);
        elements.append(el);
        // Maps the sample's row ids to those of the copies, so that a split plate points to the
        // parent in its own element. A parent must come before its plates in the sample, or the
        // lookup gives 0 and the plate becomes a top-level row. In the big element each repeat
        // overwrites the entries, which ties plates to the parent of the same repeat.
        QHash<int, int> ids;
        for (int i = 0; i < repeats * rows.size(); ++i) {
            const Row& r = rows.at(i % rows.size());
            const TBLRecord d = details.newRecord();
            for (int f = 0; f < r.values.size(); ++f) {
                const QVariant& v = r.values.at(f);
                if (f == elementIdField)
                    d.field(f + 1).setAsInteger(el.id());
                else if (f == parentField)
                    d.field(f + 1).setAsInteger(r.templateParent ? ids.value(r.templateParent) : 0);
                else if (!v.isNull())
                    d.field(f + 1).setAsVariant(v);
            }
            details.append(d);
            ids.insert(r.templateId, d.id());
        }
        // Written as a file's load writes them: no change to undo.
        if (e % 64 == 63)
            model.takeCommand();
    }
    // Drops what was recorded since the last full group of 64 elements, before the project is
    // saved.
    model.takeCommand();
    TBLModelStorage(model).saveToFile(file, 1, 1);
    return QString();
}
