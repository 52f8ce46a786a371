// A list-style report of N parts (title, one detail row of six fields and a computed
// weight formatted "0.00", sorted by name, a table total with three sums) expanded by
// CLVTTranslator::translate, against a plain loop that sorts the same rows with
// std::stable_sort, reads them through the data contract and builds the same texts
// with the same formatters into a grid of strings. The 10 times larger run shows
// how the run grows.
//
//   build/bench/lvt_extend_bench [rows]
#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <random>

#include "CLVTDataStore.h"
#include "GNumberFormatter.h"
#include "LVTBand.h"
#include "LVTCellExprFormat.h"
#include "LVTCellFormat.h"
#include "lvtengine/LVTOptionIntf.h"
#include "LVTDesignCell.h"
#include "LVTExtendCell.h"
#include "LVTExtendMatrix.h"
#include "LVTMetaData.h"
#include "LVTRegion.h"
#include "LVTTableDesignMatrix.h"
#include "LVTTranslator.h"
#include "TBXUtils.h"
#include "LVTMemoryData.h"
#include "lvtengine/LVTPageBuilderIntf.h"
#include "win/WinModule.h"

namespace {

using TextGrid = QVector<QVector<QString>>;

// The template's FormatString and the baseline's formatDateTime both take this pattern, so the two
// date texts can only match while it is shared.
const char* const dateFormat = "yyyy-MM-dd";

// The generator has a fixed seed, so two calls with the same n give the same rows and runs stay
// comparable. The caller gives the source back with Release, as measure does at its end.
LVTMemoryDataSource* makeParts(int n)
{
    auto* parts = new LVTMemoryDataSource(QStringLiteral("Part"));
    parts->addColumn(QStringLiteral("ID"), 2, 0);
    parts->addColumn(QStringLiteral("Name"), 4);
    parts->addColumn(QStringLiteral("Spec"), 4);
    parts->addColumn(QStringLiteral("Qty"), 3);
    parts->addColumn(QStringLiteral("Weight"), 3);
    parts->addColumn(QStringLiteral("Made"), 6);
    parts->reserveRows(n);
    std::mt19937 rng(7);
    // The braces evaluate from left to right, so the random draws go to name, spec, quantity,
    // weight and date in that order. Quantities are whole quarters up to 49.75 and weights whole
    // eighths up to 1124.875. Both are exact in binary, so the sums do not depend on the order of
    // adding. With 5000 possible names, 10,000 rows must hold duplicates, which makes the order of
    // equal names matter.
    for (int i = 0; i < n; ++i)
        parts->addRow({i + 1, QStringLiteral("P%1").arg(int(rng() % 5000), 4, 10, QLatin1Char('0')),
                       QStringLiteral("HW%1").arg(int(rng() % 400)), double(rng() % 200) / 4.0,
                       double(rng() % 9000) / 8.0, 45000.0 + double(rng() % 1500)});
    return parts;
}

// Title in row 1, the detail in row 2, the table total in row 3; column 1 drives.
CLVTMetaData* makeTemplate()
{
    // The reference taken here passes to the caller, and measure releases it.
    auto* meta = new CLVTMetaData(1);
    meta->AddRef();
    auto* grid = dynamic_cast<CLVTTableDesignMatrix*>(meta->detailBand()->firstItemMatrix());
    CLVTTableRegion* region = grid->addRegion();
    region->setName(QStringLiteral("Parts"));
    region->setDataSourceName(QStringLiteral("Part"));
    region->setDataSourceSort(QStringLiteral("Name"));
    // The baseline builds a title, the details and one total, so the region's page total and page
    // break are hidden to leave the same rows.
    region->pageTotal()->setVisible(false);
    region->pageBreak()->setVisible(false);
    // Nine columns are index 0, the driving column 1 and columns 2 to 8 for the seven values. Four
    // rows are index 0 and the three report rows.
    grid->setColCount(9);
    grid->setRowCount(4);
    grid->renumberRegions();
    // Cells take expressions, so a fixed title needs its own inner quotes, while the unquoted
    // names below refer to fields of Part.
    const QStringList titles = {QStringLiteral("'ID'"), QStringLiteral("'Name'"), QStringLiteral("'Spec'"),
                                QStringLiteral("'Qty'"), QStringLiteral("'Weight'"), QStringLiteral("'Made'"),
                                QStringLiteral("'Total'")};
    const QStringList fields = {QStringLiteral("Part.ID"), QStringLiteral("Part.Name"), QStringLiteral("Part.Spec"),
                                QStringLiteral("Part.Qty"), QStringLiteral("Part.Weight"), QStringLiteral("Part.Made"),
                                QStringLiteral("Part.Qty*Part.Weight")};
    // Entry i goes to column 2 + i: the last one, i = 6, puts the Total title in column 8 of row 1
    // and the product in column 8 of row 2.
    for (int i = 0; i < titles.count(); ++i) {
        grid->designCell(2 + i, 1)->setValueExpr(titles.at(i));
        grid->designCell(2 + i, 2)->setValueExpr(fields.at(i));
    }
    // The format slot is found by its property name and holds an expression too, so the pattern is
    // wrapped in quotes. The type codes are the ones makeParts gives its columns: 6 as for Made, 3
    // as for Weight.
    auto formatted = [](CLVTDesignCell* cell, int type, const QString& text) {
        cell->exprFormat()->setExpr(CLVTCellExprFormat::propertyNames().indexOf(QStringLiteral("FormatString")),
                                    QLatin1Char('\'') + text + QLatin1Char('\''));
        cell->setDataType(type);
    };
    formatted(grid->designCell(7, 2), 6, QString::fromLatin1(dateFormat));
    formatted(grid->designCell(8, 2), 3, QStringLiteral("0.00"));
    formatted(grid->designCell(8, 3), 3, QStringLiteral("0.00"));
    // Fit mode 0 everywhere, numbers included: the run is timed without text measuring.
    meta->getOptions()->getOption(5)->setAsBoolean(false);
    for (int32_t row = 0; row < grid->getRowCount(); ++row)
        for (int32_t col = 0; col < grid->getColCount(); ++col)
            if (CLVTCellFormat* format = grid->designCell(col, row)->cellFormat())
                format->setCellStyle(0);
    // The letter is the column and the digit the template row: E2 is column 5 of the detail row,
    // the quantity. F2 is the weight and H2 the product, each summed below its own column.
    grid->designCell(5, 3)->setValueExpr(QStringLiteral("sum(E2[])"));
    grid->designCell(6, 3)->setValueExpr(QStringLiteral("sum(F2[])"));
    grid->designCell(8, 3)->setValueExpr(QStringLiteral("sum(H2[])"));
    return meta;
}

// Reading starts at row 1 and column 2, which leaves out index 0 and the driving column and gives
// seven texts a row, the shape of baselineTexts. A missing cell becomes a null string, which
// QString compares as equal to an empty one.
TextGrid engineTexts(CLVTExtendMatrix* grid)
{
    TextGrid texts;
    for (int32_t row = 1; row < grid->getRowCount(); ++row) {
        QVector<QString> line;
        for (int32_t col = 2; col < grid->getColCount(); ++col) {
            CLVTExtendCell* cell = grid->extendCell(col, row);
            line.append(cell ? cell->displayText() : QString());
        }
        texts.append(line);
    }
    return texts;
}

// The baseline: the same rows, order and texts, without the report engine.
TextGrid baselineTexts(LVTMemoryDataSource* parts)
{
    const int n = parts->recordCount();
    CLVTFieldSchema* id = parts->column(QStringLiteral("ID"));
    CLVTFieldSchema* name = parts->column(QStringLiteral("Name"));
    CLVTFieldSchema* spec = parts->column(QStringLiteral("Spec"));
    CLVTFieldSchema* qty = parts->column(QStringLiteral("Qty"));
    CLVTFieldSchema* weight = parts->column(QStringLiteral("Weight"));
    CLVTFieldSchema* made = parts->column(QStringLiteral("Made"));
    // Row numbers are sorted instead of records, and the names are read once beforehand, so a
    // comparison does not go back to the data source.
    std::vector<int> order(static_cast<size_t>(n));
    std::vector<QString> names(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        order[size_t(i)] = i;
        names[size_t(i)] = name->asString(parts->row(i));
    }
    // Rows of equal name keep their source order. The grids can only match if the engine breaks
    // ties the same way.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return names[size_t(a)].localeAwareCompare(names[size_t(b)]) < 0; });
    TextGrid texts;
    // Two more than the details, for the title row and the total row.
    texts.reserve(n + 2);
    texts.append({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Spec"), QStringLiteral("Qty"),
                  QStringLiteral("Weight"), QStringLiteral("Made"), QStringLiteral("Total")});
    double sumQty = 0, sumWeight = 0, sumTotal = 0;
    for (int i : order) {
        CLVTRecord* record = parts->row(i);
        const double q = qty->asFloat(record);
        const double w = weight->asFloat(record);
        sumQty += q;
        sumWeight += w;
        sumTotal += q * w;
        // Quantity and weight go through floatToStr because the template gives those columns no
        // FormatString; the product and the date use the template's patterns.
        texts.append({intToStr(id->asInteger(record)), names[size_t(i)], spec->asString(record), floatToStr(q),
                      floatToStr(w), formatDateTime(floatToDateTime(made->asFloat(record)), QString::fromLatin1(dateFormat)),
                      formatFloat(q * w, QStringLiteral("0.00"))});
    }
    // The empty texts stand in columns 2, 3, 4 and 7, where the template's total row has no
    // expression.
    texts.append({QString(), QString(), QString(), floatToStr(sumQty), floatToStr(sumWeight), QString(),
                  formatFloat(sumTotal, QStringLiteral("0.00"))});
    return texts;
}

// Notes when each step of a run begins, by the text of its first report.
class StepClock : public ILVTProgressEvent
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count is fixed and nothing is deleted, because the object lives on the stack of main and
    // must outlast the translator that reports to it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    void reserved1() override {}
    void notify(const QString& text, int32_t, int32_t, int32_t) override
    {
        // The row, column or cell in brackets changes within a step.
        const int open = text.indexOf(QLatin1Char('['));
        // Cutting out the bracketed part makes "ab [3]" and "ab [4]" the same step "ab ". A text
        // without a full pair of brackets is taken whole.
        const int close = text.indexOf(QLatin1Char(']'), open);
        const QString step = open < 0 || close < 0 ? text : text.left(open) + text.mid(close + 1);
        // Compared with the last entry alone, so a step that comes back after another one is noted
        // again.
        if (steps.isEmpty() || steps.last().first != step)
            steps.append({step, double(timer.nsecsElapsed()) / 1e6});
    }
    // measure starts this just before translate, so the times in steps are milliseconds from the
    // start of the translation.
    QElapsedTimer timer;
    QVector<QPair<QString, double>> steps;
};

// Times are in milliseconds; same tells whether the two text grids were equal.
struct Timing {
    double engine = 0;
    double baseline = 0;
    bool same = false;
};

// Source, store and template are built anew for every call, so no run profits from an earlier one.
// Building them stays outside both times.
Timing measure(int rows, StepClock* clock = nullptr)
{
    LVTMemoryDataSource* parts = makeParts(rows);
    auto* store = new CLVTDataStore;
    store->AddRef();
    store->addDataSource(parts, QStringLiteral("Part"), QString());
    CLVTMetaData* meta = makeTemplate();
    CLVTDesignMatrix* grid = meta->detailBand()->firstItemMatrix();

    Timing t;
    QElapsedTimer timer;
    CLVTExtendMatrix* out = nullptr;
    {
        // The scope destroys the translator before the template, grid and store it works with are
        // released below.
        CLVTTranslator translator(store, meta->parameters(), meta);
        translator.setProgressEvent(clock);
        if (clock)
            clock->timer.start();
        timer.start();
        translator.translate(grid, &out);
        t.engine = double(timer.nsecsElapsed()) / 1e6;
    }
    timer.start();
    const TextGrid expected = baselineTexts(parts);
    t.baseline = double(timer.nsecsElapsed()) / 1e6;

    // The engine's texts are collected after both times are taken. If translate delivered no grid,
    // the empty result differs from the baseline, which has at least its title and total rows.
    const TextGrid got = out ? engineTexts(out) : TextGrid();
    t.same = got == expected;
    if (!t.same) {
        // value() gives an empty row past the end, so grids of different length can be compared.
        // Only the first difference is printed, and r + 1 is its row in the expanded grid, since
        // engineTexts began at row 1.
        for (int r = 0; r < qMax(got.size(), expected.size()); ++r) {
            const QVector<QString> a = got.value(r), b = expected.value(r);
            if (a != b) {
                std::fprintf(stderr, "row %d differs:\n  engine:  %s\n  baseline: %s\n", r + 1,
                             qPrintable(QStringList(a.toList()).join(QLatin1Char('|'))),
                             qPrintable(QStringList(b.toList()).join(QLatin1Char('|'))));
                break;
            }
        }
    }
    // The template's parsers may still name the grid's cells: the template goes first.
    meta->Release();
    if (out)
        out->Release();
    store->Release();
    parts->Release();
    return t;
}

} // namespace

// The exit code depends on equal texts in the small and the large run. The ratios are only
// printed, and a missed goal does not fail the program.
int main(int argc, char** argv)
{
    // Qt reads this when the application object is constructed, so it must be set before; a
    // platform chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The library is looked up relative to the program's own folder, not the working directory.
    // applicationDirPath needs the application object to exist.
    const QString engine = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/")
                           + win::libraryFileName(QStringLiteral("TBLEngine"));
    qputenv("TBLEngine", engine.toLocal8Bit());
    // Fewer than ten rows are raised to ten; a text that is no number reads as 0 and so also gives
    // ten.
    const int rows = argc > 1 ? qMax(10, atoi(argv[1])) : 10000;

    const Timing small = measure(rows);
    const Timing large = measure(rows * 10);
    // The steps of one more run, with progress reports on (not in the ratios).
    StepClock clock;
    const double total = measure(rows, &clock).engine;
    // A step lasts until the next one begins, and the last until the end of the translation. With
    // starts at 0 and 40 ms and a total of 100 ms, the steps take 40 and 60 ms.
    for (int i = 0; i < clock.steps.count(); ++i) {
        const double end = i + 1 < clock.steps.count() ? clock.steps.at(i + 1).second : total;
        std::printf("  step %s %.1f ms\n", qPrintable(clock.steps.at(i).first), end - clock.steps.at(i).second);
    }
    std::printf("rows %d: translate %.1f ms, baseline %.1f ms, same texts %s\n", rows, small.engine, small.baseline,
                small.same ? "yes" : "no");
    std::printf("rows %d: translate %.1f ms, baseline %.1f ms, same texts %s\n", rows * 10, large.engine,
                large.baseline, large.same ? "yes" : "no");
    if (!small.same || !large.same)
        std::fprintf(stderr, "lvt_extend_bench: the grids hold different texts\n");
    std::printf("ratio extend_10k %.2f goal <= 5\n", small.engine / small.baseline);
    // The large run has ten times the rows, so purely linear growth would give about 10; the goal
    // leaves some room above that for the sort.
    std::printf("ratio extend_growth %.2f goal <= 12\n", large.engine / small.engine);
    return small.same && large.same ? 0 : 1;
}
