// typing_bench [rows]: what one typed value and one paste cost in the
// input table as the program builds it (the shipped Detail grid setting, shown
// offscreen), in projects of plate rows, 100 to an element:
//   edit:  a Length typed into the open cell editor and Return (QTest key events),
//          at 10,000, 100,000 and 1,000,000 rows;
//   paste: 10,000 copied rows pasted through the widget's paste command into the
//          100,000-row project.
// (The edit and undo at 100,000 rows against the engine's writes are no figures
// any more: the table page benchmark sets them against a QTableView.)
// Beside each, in the same run, the baseline: the same work in plain C++ with the
// grid inactive (for the edit: the typed text parsed, the row's size classed and
// its results and element sums computed inside the clock, then written; for the
// paste: the copied rows inserted and the element's sums grown by theirs). Every figure checks the weights and
// element sums the table wrote before it is printed; a wrong value ends the run
// (exit 1). Figures are medians of fifteen rounds (five for the paste): a
// few milliseconds on a shared machine swing from round to round.
// memory_1m: peak RSS of a child run that opens the saved 1,000,000-row project
// through the project object and shows it in the input table, over the file's size.
// With a row count only the edit at that size runs (e.g. 1000000); with --smoke
// every size is a fiftieth and the edit takes three rounds (the suite's run).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchProject.h"
#include "GridEditor.h"
#include "STKTCCommandLog.h"
#include "STKTCInputTableWidget.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "STKTCTableDataManager.h"
#include "STKTInputColumns.h"
#include "TBLDataSource.h"
#include "TBLEngineRoot.h"
#include "TBLField.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBLFieldSchema.h"
#include "TBLDataSourceModel.h"
#include "TBLRowNode.h"
#include "TBLTableView.h"
#include "TBLView.h"

namespace {

constexpr int rowsPerElement = 100;
int rounds = 15;  // 3 under --smoke, the suite's run that only checks the figures are made
constexpr int pasteRoundCount = 5;
constexpr int lengthColumn = InputColumn::Length;
const char* const program = "typing_bench";

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "%s: %s\n", program, qPrintable(what));
    std::exit(1);
}

// A plate row's four results as the table computes them.
struct Results
{
    double weight, sumWeight, area, sumArea;
};

Results plate(const QString& size, double length, int count, float density)
{
    const int p = size.indexOf('*');
    const double t = STKTCTableDataManager::readNumber(size.left(p));
    const double w = STKTCTableDataManager::readNumber(size.mid(p + 1));
    const float wt = STKTCTableDataManager::roundToFloat(float(t * w * length * density / 1e9));
    const float ar = STKTCTableDataManager::roundToFloat(float(w / 1000 * (length / 1000) * 2));
    return {STKTCTableDataManager::decimalValue(wt), STKTCTableDataManager::decimalValue(float(count * wt)),
            STKTCTableDataManager::decimalValue(ar), STKTCTableDataManager::decimalValue(float(count * ar))};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

double ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

// Fields by position, found once as the program keeps them found.
struct Fields
{
    explicit Fields(const TBLTable& details)
    {
        const auto at = [&](const char* name) { return details.tableSchema().fieldSchemas().indexOf(name); };
        length = at("Length");
        count = at("Count");
        size = at("Size");
        weight = at("Weight");
        sumWeight = at("SumWeight");
        area = at("Area");
        sumArea = at("SumArea");
        elementId = at("ElementID");
    }
    int length, count, size, weight, sumWeight, area, sumArea, elementId;
};

// A project of plate rows under a recording main window, with the input table
// the program builds over it.
class Project
{
public:
    explicit Project(int detailRows)
    {
        setup.copyInputContent(STKT_CONTENT_DIR);
        setup.project().newProj();
        model = setup.project().getProjectModel();
        details = model.findTable("Detail", "DB");
        elements = model.findTable("Element", "DB");
        info = model.findTable("ProjectInfo", "DB");
        types = setup.project().sysInfoModel().findTable("ElementTypeDict", "DB");
        density = info.recordByID(13).asString("Value").toFloat();
        fill(qMax(1, detailRows / rowsPerElement));
        // As after opening: the rows written here are no change to undo.
        model.takeCommand();
    }

    void fill(int elementCount)
    {
        for (int e = 0; e < elementCount; ++e) {
            const TBLRecord el = elements.newRecord();
            el.setAsInteger("FloorID", 1);
            el.setAsInteger("ElementType", 1);
            el.setAsString("ElementTypeName", "钢柱");
            el.setAsString("Name", QStringLiteral("GZ-%1").arg(e));
            el.setAsInteger("Count", 2);
            elements.append(el);
            double weight = 0, area = 0;
            for (int i = 0; i < rowsPerElement; ++i) {
                const TBLRecord d = details.newRecord();
                const double length = 1000 + i;
                const int count = 1 + i % 4;
                const Results r = plate("10*200", length, count, density);
                d.setAsInteger("ElementID", el.id());
                d.setAsInteger("pID", 0);
                d.setAsString("Size", "10*200");
                d.setAsFloat("Length", length);
                d.setAsInteger("Count", count);
                d.setAsFloat("Weight", r.weight);
                d.setAsFloat("SumWeight", r.sumWeight);
                d.setAsFloat("Area", r.area);
                d.setAsFloat("SumArea", r.sumArea);
                d.setAsString("DefaultValue", d.asString("Weight") + ';' + d.asString("Area"));
                details.append(d);
                weight += d.asFloat("SumWeight");
                area += d.asFloat("SumArea");
            }
            el.setAsFloat("SumWeight", 2 * weight);
            el.setAsFloat("SumArea", 2 * area);
        }
    }

    void openTable()
    {
        table = std::make_unique<STKTCInputTableWidget>(&setup.mainForm());
        table->resize(1400, 800);
        table->show();
        if (!QTest::qWaitForWindowExposed(table.get()))
            fail(QStringLiteral("the input table was not shown"));
        setup.mainForm().notifyStateListeners(5, 1, 1);
        QCoreApplication::processEvents();
    }

    ~Project()
    {
        table.reset();
        if (STKTCDetailDataSource* source = STKTCCommandLog::instance(model, false)->getDetailDataSource()) {
            source->setActive(false);
            source->assignRecords({});
        }
    }

    TBLTableView* grid() const { return table->grid(); }
    TBLDataSource* source() const { return grid()->dataSourceModel()->dataSource(); }

    // The element's sums as the program keeps them: its count times its rows' sums.
    void checkElement(const TBLRecord& element, const QString& when) const
    {
        double weight = 0, area = 0;
        const TBLView rows = details.createView(QStringLiteral("ElementID = %1").arg(element.id()));
        for (int i = 0; i < rows.recordCount(); ++i) {
            weight += rows.record(i).asFloat("SumWeight");
            area += rows.record(i).asFloat("SumArea");
        }
        const int n = element.asInteger("Count");
        if (element.asFloat("SumWeight") != n * weight || element.asFloat("SumArea") != n * area)
            fail(QStringLiteral("%1: element %2 sums %3/%4, its rows give %5/%6")
                     .arg(when).arg(element.id()).arg(element.asFloat("SumWeight")).arg(element.asFloat("SumArea"))
                     .arg(n * weight).arg(n * area));
    }

    void checkRow(const TBLRecord& row, double length, const QString& when) const
    {
        const Results want = plate(row.asString("Size"), length, row.asInteger("Count"), density);
        if (row.asFloat("Length") != length || row.asFloat("Weight") != want.weight
            || row.asFloat("SumWeight") != want.sumWeight || row.asFloat("Area") != want.area
            || row.asFloat("SumArea") != want.sumArea)
            fail(QStringLiteral("%1: row %2 holds length %3 weight %4, wanted %5 and %6")
                     .arg(when).arg(row.id()).arg(row.asFloat("Length")).arg(row.asFloat("Weight"))
                     .arg(length).arg(want.weight));
    }

    // Clicks the row's Length cell and opens its editor, as a user does before typing.
    QLineEdit* openEditor(const TBLRecord& row)
    {
        QLineEdit* line = openCellEditor(grid(), row, lengthColumn);
        if (!line)
            fail(QStringLiteral("the Length cell of row %1 opened no editor").arg(row.id()));
        QCoreApplication::processEvents();
        return line;
    }

    // One typed Length, timed from the first key to the repainted grid; the time
    // up to the repaint is kept apart for information.
    double typeLength(const TBLRecord& row, int length)
    {
        QLineEdit* line = openEditor(row);
        QElapsedTimer t;
        t.start();
        QTest::keyClicks(line, QString::number(length));
        QTest::keyClick(line, Qt::Key_Return);
        beforePaint.push_back(ms(t));
        QCoreApplication::processEvents();
        return ms(t);
    }
    std::vector<double> beforePaint;

    // The edit's work in plain C++, with the grid inactive: inside the clock the
    // typed text is parsed, the row's size found to be a plate (not a pattern
    // plate, its element not a panel by the element type dictionary), the project's
    // density read, the row's four results computed and written with the length,
    // and its element's two sums moved by the difference of the row. Only the
    // typed text and the field positions are prepared before the clock.
    double engineEdit(const TBLRecord& row, int length)
    {
        const Fields f(details);
        const QString typed = QString::number(length);
        QElapsedTimer t;
        t.start();
        const double value = STKTCTableDataManager::readNumber(typed);
        const QString size = row.asStringAt(f.size);
        const int count = row.asIntegerAt(f.count);
        const TBLRecord element = elements.recordByID(row.asIntegerAt(f.elementId));
        if (!isPlate(size) || isPanel(element))
            fail(QStringLiteral("the baseline's row is no plate row"));
        const float rowDensity = info.recordByID(13).asString("Value").toFloat();
        const double oldWeight = row.asFloatAt(f.sumWeight), oldArea = row.asFloatAt(f.sumArea);
        row.setAsFloatAt(f.length, value);
        const Results r = plate(size, value, count, rowDensity);
        row.setAsFloatAt(f.weight, r.weight);
        row.setAsFloatAt(f.sumWeight, r.sumWeight);
        row.setAsFloatAt(f.area, r.area);
        row.setAsFloatAt(f.sumArea, r.sumArea);
        const int n = element.asInteger("Count");
        element.setAsFloat("SumWeight", element.asFloat("SumWeight") + n * (r.sumWeight - oldWeight));
        element.setAsFloat("SumArea", element.asFloat("SumArea") + n * (r.sumArea - oldArea));
        const TBLCommand command = model.takeCommand();
        const double elapsed = ms(t);
        command.undo();
        return elapsed;
    }

    // Two numbers around one '*', the first character no letter of a pattern plate's name.
    static bool isPlate(const QString& size)
    {
        const int star = size.indexOf('*');
        if (star <= 0 || size.indexOf('*', star + 1) >= 0 || size.at(0).unicode() >= 0x80)
            return false;
        bool left = false, right = false;
        size.leftRef(star).toDouble(&left);
        size.midRef(star + 1).toDouble(&right);
        return left && right;
    }

    // A panel element's type is in the dictionary's group 2.
    bool isPanel(const TBLRecord& element) const
    {
        const int type = element.asInteger("ElementType");
        for (int i = 0; i < types.recordCount(); ++i) {
            const TBLRecord r = types.record(i);
            if (r.asInteger("TypeID") == type)
                return r.asInteger("GroupID") == 2;
        }
        return false;
    }

    // The record in the middle of the project, the one a user edits.
    TBLRecord middleRow() const { return details.record(details.recordCount() / 2 + 17); }

    BenchProject setup;
    TBLModel model;
    TBLTable details, elements, info, types;
    float density = 0;
    std::unique_ptr<STKTCInputTableWidget> table;
};

struct Pair
{
    double table, engine;
};

Pair medians(std::vector<double>& table, std::vector<double>& engine)
{
    return {median(table), median(engine)};
}

Pair editRounds(Project& p, const char* label)
{
    std::vector<double> table, engine;
    const TBLRecord row = p.middleRow();
    const TBLRecord element = p.elements.recordByID(row.asInteger("ElementID"));
    // The table's rounds first, then the baseline's: the grid is switched off
    // once, so that no rebuild of it falls into a typed edit's time.
    int length = 0;
    for (int round = 0; round < rounds; ++round) {
        length = 2000 + 37 * round;
        table.push_back(p.typeLength(row, length));
        p.checkRow(row, length, QStringLiteral("typed edit"));
        p.checkElement(element, QStringLiteral("typed edit"));
    }
    p.source()->setActive(false);
    for (int round = 0; round < rounds; ++round) {
        engine.push_back(p.engineEdit(row, length + 1 + round));
        p.checkRow(row, length, QStringLiteral("baseline edit undone"));
    }
    p.source()->setActive(true);
    QCoreApplication::processEvents();
    const Pair m = medians(table, engine);
    std::printf("%s, %d detail rows: typed edit %.3f ms (%.3f ms before the grid repaints), engine writes %.4f ms\n",
                label, p.details.recordCount(), m.table, median(p.beforePaint), m.engine);
    p.beforePaint.clear();
    std::fflush(stdout);
    return m;
}

Pair pasteRounds(Project& p, int count)
{
    std::vector<double> table, engine;
    // The copied rows: whole elements from the start of the project.
    QList<TBLRecord> copied;
    QList<QPair<TBLRecord, TBLRecord>> ranges;
    for (int e = 0; copied.size() < count; ++e) {
        const TBLRecord element = p.elements.record(e);
        const TBLView rows = p.details.createView(QStringLiteral("ElementID = %1").arg(element.id()));
        ranges << qMakePair(rows.record(0), rows.record(rows.recordCount() - 1));
        for (int i = 0; i < rows.recordCount(); ++i)
            copied << rows.record(i);
    }
    const TBLRecord target = p.middleRow();
    const TBLRecord element = p.elements.recordByID(target.asInteger("ElementID"));
    const int before = p.details.recordCount();
    double pastedWeight = 0;
    for (const TBLRecord& r : copied)
        pastedWeight += r.asFloat("SumWeight");
    for (int round = 0; round < pasteRoundCount; ++round) {
        // Selected anew: the grid's rows are rebuilt between rounds.
        QItemSelection selection;
        for (const auto& range : qAsConst(ranges))
            selection.select(p.grid()->indexOfRecord(range.first, InputColumn::ElementName),
                             p.grid()->indexOfRecord(range.second, InputColumn::ElementName));
        p.grid()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        p.table->clickCopy();
        const QModelIndex at = p.grid()->indexOfRecord(target, InputColumn::ElementName);
        p.grid()->setCurrentIndex(at);
        p.grid()->selectionModel()->select(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const double elementWeight = element.asFloat("SumWeight");
        QElapsedTimer t;
        t.start();
        p.table->clickPaste();
        QCoreApplication::processEvents();
        table.push_back(ms(t));
        if (p.details.recordCount() != before + copied.size())
            fail(QStringLiteral("the paste left %1 rows, wanted %2").arg(p.details.recordCount()).arg(before + copied.size()));
        p.checkElement(element, QStringLiteral("paste"));
        if (std::abs(element.asFloat("SumWeight") - elementWeight - 2 * pastedWeight) > 1e-6 * elementWeight)
            fail(QStringLiteral("the pasted rows' weight is not in their element's sum"));
        p.setup.project().undo();
        QCoreApplication::processEvents();
        if (p.details.recordCount() != before)
            fail(QStringLiteral("the undone paste left %1 rows").arg(p.details.recordCount()));
        p.checkElement(element, QStringLiteral("undone paste"));

        // The same rows written by the engine: each field copied as the paste copies
        // it, inserted below the target, and the element's sums grown by theirs.
        p.source()->setActive(false);
        const Fields f(p.details);
        t.restart();
        int position = target.index() + 1;
        double weight = 0, area = 0;
        for (const TBLRecord& source : copied) {
            const TBLRecord copy = p.details.newRecord();
            for (int i = 1; i < source.fieldCount(); ++i)
                copy.field(i).setAsVariant(QVariant(source.field(i).asVariant().toString()));
            copy.setAsInteger("ElementID", element.id());
            p.details.insertRecord(position++, copy);
            weight += copy.asFloatAt(f.sumWeight);
            area += copy.asFloatAt(f.sumArea);
        }
        const int n = element.asInteger("Count");
        element.setAsFloat("SumWeight", element.asFloat("SumWeight") + n * weight);
        element.setAsFloat("SumArea", element.asFloat("SumArea") + n * area);
        const TBLCommand command = p.model.takeCommand();
        engine.push_back(ms(t));
        command.undo();
        p.source()->setActive(true);
        QCoreApplication::processEvents();
    }
    const Pair m = medians(table, engine);
    std::printf("paste of %d rows into %d detail rows: %.1f ms, engine writes %.1f ms\n", copied.size(), before,
                m.table, m.engine);
    std::fflush(stdout);
    return m;
}

// The child run of memory_1m: the saved project opened and shown.
int openAndShow(const QString& file)
{
    BenchProject setup;
    setup.copyInputContent(STKT_CONTENT_DIR);
    if (!setup.project().open(file))
        fail(QStringLiteral("the project did not open"));
    {
        STKTCInputTableWidget table(&setup.mainForm());
        table.resize(1400, 800);
        table.show();
        QTest::qWaitForWindowExposed(&table);
        setup.mainForm().notifyStateListeners(5, 1, 1);
        QCoreApplication::processEvents();
        if (table.grid()->model()->rowCount() == 0)
            fail(QStringLiteral("the opened project shows no rows"));
        std::printf("%ld\n", peakRssKb());
        std::fflush(stdout);
        if (STKTCDetailDataSource* source =
                STKTCCommandLog::instance(setup.project().getProjectModel(), false)->getDetailDataSource())
            source->setActive(false);
    }
    setup.removeFolders();
    std::_Exit(0);
}

// Nobody answers here: a message of any kind ends the run.
class TypingPrompt : public BenchPrompt
{
public:
    TypingPrompt() : BenchPrompt(program) {}
    void information(QWidget* parent, const QString& title, const QString& text) override
    {
        warning(parent, title, text);
    }
};

} // namespace

int main(int argc, char** argv)
{
    BenchProject::prepareEnvironment();
    QApplication app(argc, argv);
    TypingPrompt prompt;
    STKTCPrompt::setInstance(&prompt);
    if (argc > 2 && QByteArray(argv[1]) == "--open")
        return openAndShow(QString::fromLocal8Bit(argv[2]));
    if (argc > 1 && QByteArray(argv[1]) == "--paste") {
        Project p(100000);
        p.openTable();
        pasteRounds(p, 10000);
        return 0;
    }
    const bool smoke = app.arguments().contains(QStringLiteral("--smoke"));
    if (argc > 1 && !smoke) {
        Project p(QString(argv[1]).toInt());
        p.openTable();
        editRounds(p, "typed edit");
        return 0;
    }
    if (smoke)
        rounds = 3;
    const int scale = smoke ? 50 : 1;

    Pair small, large, huge, pasted;
    {
        Project p(10000 / scale);
        p.openTable();
        small = editRounds(p, "typed edit");
    }
    {
        Project p(100000 / scale);
        p.openTable();
        large = editRounds(p, "typed edit");
        pasted = pasteRounds(p, 10000 / scale);
    }
    double memory = 0;
    {
        Project p(1000000 / scale);
        p.openTable();
        huge = editRounds(p, "typed edit");
        const QString file = p.setup.programFolder() + QStringLiteral("/large.stkt");
        p.table.reset();
        TBLModelStorage(p.model).saveToFile(file, 1, 1);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), file});
        if (!child.waitForFinished(1800000) || child.exitCode() != 0)
            fail(QStringLiteral("the child run failed: ") + QString::fromLocal8Bit(child.readAllStandardError()));
        const long rssKb = QString::fromLatin1(child.readAllStandardOutput()).trimmed().toLong();
        const qint64 size = QFileInfo(file).size();
        memory = rssKb * 1024.0 / size;
        std::printf("1000000 rows open and shown: peak RSS %.0f MB, file %.0f MB\n", rssKb / 1024.0, size / 1048576.0);
    }
    std::printf("ratio edit_growth %.2f goal <= 1.5\n", huge.table / small.table);
    std::printf("ratio paste_10k_into_100k %.2f goal <= 3\n", pasted.table / pasted.engine);
    std::printf("ratio memory_1m %.2f goal <= 8\n", memory);
    return 0;
}
