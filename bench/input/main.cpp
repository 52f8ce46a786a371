// input_bench [rows]: recalculates detail rows (plates, hot-rolled rows and split
// plates, 100 to an element) one row at a time as the input table does after an
// edit, each row selected in the live engine-bound grid and its texts read from
// the grid cells, each row's element sums following it. Beside it, in the
// same run:
//   A: the same engine reads and writes with the grid source inactive, so
//      that no grid reacts: the row's size, length and count, its element and
//      that element's type (the panel rule), the project density on plate rows,
//      the custom sections (the size classification), the per-metre values on
//      the other rows, four fields written; each row's changes taken from the
//      engine as the program takes them; the element sums once at the end;
//   B: the same formulas over plain structs (for information).
// The table and A start from the same records, and the run fails (exit 1) when
// A writes other values than the table wrote. Each figure is the best of five
// interleaved rounds.
// The grid of the two ratios is live but not on screen (a page in the
// background). Without an argument it runs 10,000 and 100,000 rows, 10,000 rows
// again on a shown grid (for information: every selected row scrolls into view);
// with a row count it runs that size only (e.g. 1000000); with --smoke, 500 and
// 5,000 rows (the suite's run, which checks the ratio is made). A typed edit, a paste
// and an undo through the input table itself are timed by bench/typing.
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QItemSelectionModel>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "BenchProject.h"
#include "STKTCInputGridRows.h"
#include "STKTCProject.h"
#include "STKTCRecordingMainForm.h"
#include "STKTCTableChoice.h"
#include "STKTCTableDataManager.h"
#include "TBLCommand.h"
#include "TBLDataSource.h"
#include "TBLFieldSchema.h"
#include "TBLGridDataSource.h"
#include "TBLGridDataSourceModel.h"
#include "TBLGridSetting.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBLTableView.h"
#include "TBLView.h"

namespace {

constexpr int rowsPerElement = 100;

void fill(const TBLTable& elements, const TBLTable& details, int elementCount)
{
    for (int e = 0; e < elementCount; ++e) {
        const TBLRecord el = elements.newRecord();
        el.setAsInteger("FloorID", 1);
        el.setAsInteger("ElementType", 1);
        el.setAsString("ElementTypeName", "钢柱");
        el.setAsString("Name", QStringLiteral("GZ-%1").arg(e));
        el.setAsInteger("Count", 2);
        elements.append(el);
        int parent = 0;
        for (int i = 0; i < rowsPerElement; ++i) {
            const TBLRecord d = details.newRecord();
            d.setAsInteger("ElementID", el.id());
            d.setAsFloat("Length", 1000 + i);
            d.setAsInteger("Count", 1 + i % 4);
            switch (i % 3) {
            case 0:
                d.setAsInteger("pID", 0);
                d.setAsString("Size", "10*200");
                break;
            case 1:
                d.setAsInteger("pID", 0);
                d.setAsString("Size", "HW200*200*8*12");
                d.setAsFloat("WeightPerM", 49.9);
                d.setAsFloat("AreaOfPerMeter", 1.16);
                break;
            default:
                d.setAsInteger("pID", parent);
                d.setAsString("Size", "12*200");
                break;
            }
            details.append(d);
            if (i % 3 == 1)
                parent = d.id();
        }
    }
}

// The five fields the recalculation reads, and the four it writes.
struct Row
{
    QString size;
    double length = 0, wpm = 0, apm = 0;
    int count = 0;
    double weight = 0, sumWeight = 0, area = 0, sumArea = 0;
};

// What the table's recalculation computes for one row, written out directly.
void compute(Row& r, float density)
{
    if (!r.size.isEmpty() && r.size.at(0).isDigit()) {
        // The program's own number reading and three-decimal rounding (the value
        // its rounded text reads back as); each value written as its float's
        // decimal form.
        const int p = r.size.indexOf('*');
        const double t = STKTCTableDataManager::readNumber(r.size.leftRef(p));
        const double w = STKTCTableDataManager::readNumber(r.size.midRef(p + 1));
        const float wt = STKTCTableDataManager::roundToFloat(float(t * w * r.length * density / 1e9));
        const float ar = STKTCTableDataManager::roundToFloat(float(w / 1000 * (r.length / 1000) * 2));
        r.weight = STKTCTableDataManager::decimalValue(wt);
        r.area = STKTCTableDataManager::decimalValue(ar);
        r.sumWeight = STKTCTableDataManager::decimalValue(float(r.count * wt));
        r.sumArea = STKTCTableDataManager::decimalValue(float(r.count * ar));
    } else {
        r.weight = r.wpm * r.length / 1000;
        r.area = r.apm * r.length / 1000;
        r.sumWeight = r.count * r.weight;
        r.sumArea = r.count * r.area;
    }
}

// The tables a row's reads reach and the positions of the fields read and
// written, found before the clock as the input table keeps them found.
int at(const TBLTable& table, const QString& name)
{
    return table.tableSchema().fieldSchemas().indexOf(name);
}

struct Tables
{
    Tables() = default;
    Tables(const TBLTable& detailTable, const TBLTable& elementTable, const TBLTable& typeTable,
           const TBLTable& infoTable, const TBLTable& customTable)
        : details(detailTable), elements(elementTable), types(typeTable), info(infoTable), custom(customTable)
    {
        for (auto field : {std::make_pair(&size, "Size"), {&length, "Length"}, {&count, "Count"},
                           {&wpm, "WeightPerM"}, {&apm, "AreaOfPerMeter"}, {&weight, "Weight"},
                           {&sumWeight, "SumWeight"}, {&area, "Area"}, {&sumArea, "SumArea"},
                           {&elementId, "ElementID"}})
            *field.first = at(details, field.second);
        elementType = at(elements, "ElementType");
        elementCount = at(elements, "Count");
        elementWeight = at(elements, "SumWeight");
        elementArea = at(elements, "SumArea");
        typeId = at(types, "TypeID");
        groupId = at(types, "GroupID");
        value = at(info, "Value");
        norm = custom.isNull() ? -1 : at(custom, "Norm");
    }
    TBLTable details, elements, types, info, custom;
    int size = -1, length = -1, count = -1, wpm = -1, apm = -1, weight = -1, sumWeight = -1, area = -1,
        sumArea = -1, elementId = -1;
    int elementType = -1, elementCount = -1, elementWeight = -1, elementArea = -1;
    int typeId = -1, groupId = -1, value = -1, norm = -1;
};

// What the recalculation reads besides the row itself: whether its element is a
// panel, and the size's custom section (found as the size classification finds it).
bool panelRow(const TBLRecord& rec, const Tables& t)
{
    const TBLRecord element = t.elements.recordByID(rec.asIntegerAt(t.elementId));
    if (element.isNull())
        return false;
    const TBLRecord type = t.types.locateValueAt(t.typeId, element.asIntegerAt(t.elementType));
    return !type.isNull() && type.asIntegerAt(t.groupId) == 2;
}

bool customSection(const QString& size, const Tables& t)
{
    for (int i = 0; i < t.custom.recordCount(); ++i)
        if (t.custom.record(i).asStringAt(t.norm).compare(size, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The density as the program has it: its text read for every plate row, parsed
// when the text changes.
struct Density
{
    float value(const Tables& t)
    {
        const TBLRecord rec = t.info.recordByID(13);
        const QString text = rec.isNull() ? QString() : rec.asStringAt(t.value);
        if (text != lastText) {
            parsed = text.toFloat();
            lastText = text;
        }
        return parsed;
    }
    QString lastText;
    float parsed = 0;
};

// Each element's sums from its rows' sums, once after the rows: one pass over the
// rows, an element written only where its sum moved.
void elementSums(const Tables& t)
{
    const TBLView view = t.elements.createView(QStringLiteral("(FloorID = 1) and (ElementType = 1)"));
    QHash<int, QPair<double, double>> sums;
    for (int i = 0; i < view.recordCount(); ++i)
        sums.insert(view.record(i).id(), qMakePair(0.0, 0.0));
    for (int i = 0; i < t.details.recordCount(); ++i) {
        const TBLRecord d = t.details.record(i);
        const auto it = sums.find(d.asIntegerAt(t.elementId));
        if (it == sums.end())
            continue;
        it->first += d.asFloatAt(t.sumWeight);
        it->second += d.asFloatAt(t.sumArea);
    }
    for (int i = 0; i < view.recordCount(); ++i) {
        const TBLRecord e = view.record(i);
        const int n = e.asIntegerAt(t.elementCount);
        const QPair<double, double> s = sums.value(e.id());
        for (const auto& field : {qMakePair(t.elementWeight, n * s.first), qMakePair(t.elementArea, n * s.second)})
            if (e.isNullAt(field.first) || e.asFloatAt(field.first) != field.second)
                e.setAsFloatAt(field.first, field.second);
    }
}

void engineRow(const TBLRecord& rec, const Tables& t, Density& density)
{
    Row r;
    r.size = rec.asStringAt(t.size);
    r.length = rec.asFloatAt(t.length);
    r.count = rec.asIntegerAt(t.count);
    // Every row of the run is a column's: the panel rule never applies, but is asked.
    if (panelRow(rec, t) || customSection(r.size, t))
        return;
    const bool plate = !r.size.isEmpty() && r.size.at(0).isDigit();
    if (!plate) {
        r.wpm = rec.asFloatAt(t.wpm);
        r.apm = rec.asFloatAt(t.apm);
    }
    compute(r, plate ? density.value(t) : 0);
    rec.setAsFloatAt(t.weight, r.weight);
    rec.setAsFloatAt(t.sumWeight, r.sumWeight);
    rec.setAsFloatAt(t.area, r.area);
    rec.setAsFloatAt(t.sumArea, r.sumArea);
}

double seconds(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e9;
}

// One project with its live detail grid.
class Bench
{
public:
    explicit Bench(int detailRows)
    {
        setup.copyInputContent(STKT_CONTENT_DIR);
        setup.project().newProj();
        const TBLModel model = setup.project().getProjectModel();
        details = model.findTable("Detail", "DB");
        fill(model.findTable("Element", "DB"), details, qMax(1, detailRows / rowsPerElement));
        // As after opening a project: the rows written here are no pending change
        // for the first edit's command to carry (and to free inside the timer).
        model.takeCommand();

        // The shipped detail grid over all records; the texts come from its cells.
        source = dynamic_cast<TBLGridDataSource*>(gridModel.dataSource());
        source->loadGridSetting(setup.programFolder() + "/Detail.tbf");
        assignRecords(source, allRecords());
        source->setActive(true);
        view = std::make_unique<TBLTableView>();
        view->setModel(&gridModel);
        rows = std::make_unique<STKTCInputGridRows>(&setup.mainForm(), view.get());
        rows->choice().set(1, 1);
        density = rows->getProjectDensity().toFloat();
        const TBLModel sys = setup.project().getSysInfoModel();
        tables = Tables(details, model.findTable("Element", "DB"), sys.findTable("ElementTypeDict", "DB"),
                        model.findTable("ProjectInfo", "DB"), model.findTable("CustomHotRolledSection", "DB"));
    }
    ~Bench()
    {
        // The grid and the rows go before the project whose records they hold.
        rows.reset();
        view.reset();
        source->setActive(false);
    }

    // Every element with its detail rows, as the table's element filter gives them.
    QList<TBLRecord> allRecords()
    {
        QList<TBLRecord> records;
        for (const char* name : {"Element", "Detail"}) {
            const TBLTable t = setup.project().getProjectModel().findTable(name, "DB");
            for (int i = 0; i < t.recordCount(); ++i)
                records << t.record(i);
        }
        return records;
    }

    // Both runs start from the same records: the written fields hold -1, and the
    // engine's field objects that a first write makes are made (both runs' writes
    // find them made).
    void resetResults()
    {
        source->setActive(false);
        for (int i = 0; i < details.recordCount(); ++i)
            for (const char* name : {"Weight", "SumWeight", "Area", "SumArea"})
                details.record(i).setAsFloat(name, -1);
        for (int i = 0; i < tables.elements.recordCount(); ++i)
            for (const char* name : {"SumWeight", "SumArea"})
                tables.elements.record(i).setAsFloat(name, -1);
        setup.project().getProjectModel().takeCommand();
    }

    double recalcTable()
    {
        resetResults();
        source->setActive(true);
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < details.recordCount(); ++i) {
            rows->selectRecord(details.record(i));
            rows->recalcDetail();
        }
        // A shown grid paints the result before the run counts as done.
        QCoreApplication::processEvents();
        return seconds(timer);
    }

    // The four written fields of every row and the sums of every element, to
    // check that the baseline writes what the table wrote.
    QVector<double> written() const
    {
        QVector<double> values;
        values.reserve(details.recordCount() * 4 + tables.elements.recordCount() * 2);
        for (int i = 0; i < details.recordCount(); ++i) {
            const TBLRecord rec = details.record(i);
            for (const char* name : {"Weight", "SumWeight", "Area", "SumArea"})
                values << rec.asFloat(name);
        }
        for (int i = 0; i < tables.elements.recordCount(); ++i) {
            const TBLRecord rec = tables.elements.record(i);
            for (const char* name : {"SumWeight", "SumArea"})
                values << rec.asFloat(name);
        }
        return values;
    }

    double recalcEngine()
    {
        // The table's results go too, so that the check below sees the baseline's own.
        resetResults();
        const TBLModel model = setup.project().getProjectModel();
        QElapsedTimer timer;
        timer.start();
        // Each row's changes are taken as the table's modified mark takes them
        // (its last command kept until the next): the engine's pending change
        // list stays as short as the program keeps it.
        TBLCommand last;
        Density projectDensity;
        for (int i = 0; i < details.recordCount(); ++i) {
            engineRow(details.record(i), tables, projectDensity);
            last = model.takeCommand();
        }
        elementSums(tables);
        const double s = seconds(timer);
        source->setActive(true);
        return s;
    }

    double recalcPlain()
    {
        std::vector<Row> plain(details.recordCount());
        for (int i = 0; i < details.recordCount(); ++i) {
            const TBLRecord rec = details.record(i);
            plain[i].size = rec.asString("Size");
            plain[i].length = rec.asFloat("Length");
            plain[i].count = rec.asInteger("Count");
            plain[i].wpm = rec.asFloat("WeightPerM");
            plain[i].apm = rec.asFloat("AreaOfPerMeter");
        }
        QElapsedTimer timer;
        timer.start();
        for (Row& r : plain)
            compute(r, density);
        return seconds(timer);
    }

    // On screen as the program has it: each selected row scrolls into view and
    // what is shown repaints.
    void show()
    {
        view->resize(1280, 720);
        view->show();
        QCoreApplication::processEvents();
    }

    int gridRows() const { return view->model()->rowCount(); }
    int detailCount() const { return details.recordCount(); }

private:
    BenchProject setup;
    TBLTable details;
    TBLGridDataSourceModel gridModel;
    TBLGridDataSource* source = nullptr;
    std::unique_ptr<TBLTableView> view;
    std::unique_ptr<STKTCInputGridRows> rows;
    float density = 0;
    Tables tables;
};

struct Times
{
    double table, engine, plain;
};

bool baselineDiffers = false;

// Each figure is the best of a few interleaved rounds: a noisy machine only ever
// adds time, to either run.
constexpr int rounds = 5;

Times run(Bench& bench)
{
    Times t{1e9, 1e9, 1e9};
    for (int round = 0; round < rounds; ++round) {
        t.table = qMin(t.table, bench.recalcTable());
        const QVector<double> byTable = bench.written();
        t.engine = qMin(t.engine, bench.recalcEngine());
        const QVector<double> byEngine = bench.written();
        int differ = 0;
        for (int i = 0; i < byTable.size(); ++i)
            differ += byTable.at(i) != byEngine.at(i);
        if (differ) {
            std::printf("the baseline wrote %d values other than the table's\n", differ);
            baselineDiffers = true;
        }
        t.plain = qMin(t.plain, bench.recalcPlain());
    }
    std::printf("%d detail rows (%d grid rows), best of %d: input table %.3f s, engine with the grid inactive "
                "%.3f s, plain structs %.4f s; table / engine %.2f\n",
                bench.detailCount(), bench.gridRows(), rounds, t.table, t.engine, t.plain, t.table / t.engine);
    std::fflush(stdout);
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    BenchProject::prepareEnvironment();
    QApplication app(argc, argv);
    // --smoke: the suite's run, which only checks the figures are made.
    const bool smoke = app.arguments().contains(QStringLiteral("--smoke"));
    if (argc > 1 && !smoke) {
        Bench bench(QString(argv[1]).toInt());
        run(bench);
        return baselineDiffers ? 1 : 0;
    }
    const int smallRows = smoke ? 500 : 10000, largeRows = smoke ? 5000 : 100000;
    Times small, large;
    {
        Bench bench(smallRows);
        small = run(bench);
    }
    Times shown;
    {
        Bench bench(smallRows);
        bench.show();
        std::printf("on screen: ");
        shown = run(bench);
    }
    Bench bench(largeRows);
    large = run(bench);
    std::printf("on screen, %d rows: table / engine %.2f (for information)\n", smallRows, shown.table / shown.engine);
    std::printf("%d rows: table / engine %.2f (for information)\n", largeRows, large.table / large.engine);
    std::printf("ratio recalc_growth %.2f goal <= 12\n", large.table / small.table);
    return baselineDiffers ? 1 : 0;
}
