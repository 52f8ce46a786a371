// An engine-bound grid of detail rows (engine table, grid data source, model
// and TBLTableView) beside Qt's QTableView over a QStandardItemModel showing
// the same cells, in one run: page scrolling, and sorting by a column against
// std::stable_sort of the same texts by the same comparison.
// Usage: livegrid_bench [rows] [scrolls]

#include <QApplication>

#include "PageScroll.h"
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "TBLDatabase.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLFieldSchema.h"
#include "TBLGridDataSource.h"
#include "TBLGridDataSourceModel.h"
#include "TBLGridSetting.h"
#include "TBLGridSort.h"
#include "TBLModel.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBLTableView.h"
#include "tblengine/TBLCodes.h"

namespace {

QString nameOf(int i)
{
    // Names repeat and are not in order, so the sort has work and ties.
    return QStringLiteral("GZ-%1").arg((i * 7919) % 5000, 4, 10, QLatin1Char('0'));
}

TBLTable makeTable(const TBLModel& model, int rows)
{
    const TBLDatabase db = model.createDatabase(QStringLiteral("DB"));
    model.addDatabase(db);
    const TBLTable table = db.tables().createTable(tbl::TableOrdinary);
    table.setName(QStringLiteral("Detail"));
    const TBLFieldSchemas fields = table.tableSchema().fieldSchemas();
    fields.at(0).setFieldName(QStringLiteral("ID"));
    auto add = [&](const char* name, int dataType) {
        const TBLFieldSchema f = fields.add(tbl::FieldData);
        f.setFieldName(QLatin1String(name));
        f.setDataType(dataType);
    };
    add("Name", tbl::DataText);
    add("Qty", tbl::DataInt32);
    add("Secret", tbl::DataText);
    add("Amount", tbl::DataDouble);
    db.tables().add(table);
    for (int i = 0; i < rows; ++i) {
        const TBLRecord r = table.newRecord();
        r.setAsString(QStringLiteral("Name"), nameOf(i));
        r.setAsInteger(QStringLiteral("Qty"), i % 97);
        r.setAsFloat(QStringLiteral("Amount"), (i % 1000) * 0.25);
        table.append(r);
    }
    return table;
}



void showView(QAbstractScrollArea* view)
{
    view->resize(1280, 800);
    view->show();
    view->viewport()->repaint();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TBLEngine", TBLENGINE_LIBRARY);
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    const int rows = argc > 1 ? QString(argv[1]).toInt() : 100000;
    const int scrolls = argc > 2 ? QString(argv[2]).toInt() : 100;

    const TBLModel engineModel = tbl::getEngine().createModel(tbl::ModelProject);
    const TBLTable table = makeTable(engineModel, rows);

    // The test grid setting without its total row: a grid total names every
    // shown row in its filter, and 100,000 of them exceed the engine's text limit.
    QTemporaryDir dir;
    const QString settingFile = dir.filePath(QStringLiteral("Bench.tbf"));
    {
        QFile in(QStringLiteral(LIVE_GRID_SETTING));
        QFile out(settingFile);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot prepare the grid setting\n");
            return 1;
        }
        QString text = QString::fromUtf8(in.readAll());
        text.remove(QRegularExpression(QStringLiteral("<c:TotalRows>.*</c:TotalRows>"),
                                       QRegularExpression::DotMatchesEverythingOption));
        out.write(text.toUtf8());
    }

    // Opening: from the stored rows to a painted window.
    QElapsedTimer timer;
    timer.start();
    TBLGridDataSourceModel model;
    auto* source = static_cast<TBLGridDataSource*>(model.dataSource());
    source->loadGridSetting(settingFile);
    source->gridSetting()->setAllowSort(false);
    source->assignViews({table.createView(QString())});
    source->setActive(true);
    TBLTableView grid;
    grid.setModel(&model);
    showView(&grid);
    const double gridOpen = timer.nsecsElapsed() / 1e6;

    // The baseline shows the same cells: the grid's texts, column widths, row
    // heights and row numbers.
    const int columns = model.columnCount();
    QStandardItemModel items(rows, columns);
    // The grid's sort keys: the name, then the quantity descending (the setting's second key).
    std::vector<QString> names(rows);
    std::vector<int> quantities(rows);
    for (int i = 0; i < rows; ++i) {
        for (int c = 0; c < columns; ++c)
            items.setItem(i, c, new QStandardItem(model.data(model.index(i, c)).toString()));
        names[i] = items.item(i, 0)->text();
        quantities[i] = table.record(i).asIntegerAt(2);
    }
    QTableView baseline;
    baseline.setModel(&items);
    for (int c = 0; c < columns; ++c)
        baseline.setColumnWidth(c, grid.columnWidth(c));
    baseline.verticalHeader()->setMinimumSectionSize(1);
    baseline.verticalHeader()->setDefaultSectionSize(grid.rowHeight(0));
    baseline.verticalHeader()->setFixedWidth(grid.verticalHeader()->width());
    baseline.horizontalHeader()->setFixedHeight(grid.horizontalHeader()->height());
    timer.restart();
    showView(&baseline);
    const double baseOpen = timer.nsecsElapsed() / 1e6;

    timePageScroll(&grid, 5);
    timePageScroll(&baseline, 5);
    const double gridScroll = timePageScroll(&grid, scrolls);
    const double baseScroll = timePageScroll(&baseline, scrolls);

    // Sorting by the name column: the grid against a stable sort of the same
    // texts by the same comparison.
    timer.restart();
    model.sort(0, Qt::AscendingOrder);
    QApplication::processEvents();
    const double gridSort = timer.nsecsElapsed() / 1e6;
    bool ordered = model.rowCount() == rows;
    for (int i = 1; i < model.rowCount() && ordered; ++i)
        ordered = GSortCompare::compareKey(3, model.data(model.index(i - 1, 0)).toString(),
                                           model.data(model.index(i, 0)).toString()) <= 0;
    timer.restart();
    model.sort(0, Qt::DescendingOrder);
    QApplication::processEvents();
    const double gridReverse = timer.nsecsElapsed() / 1e6;
    for (int i = 1; i < model.rowCount() && ordered; ++i)
        ordered = GSortCompare::compareKey(3, model.data(model.index(i - 1, 0)).toString(),
                                           model.data(model.index(i, 0)).toString()) >= 0;

    std::vector<int> order(rows);
    for (int i = 0; i < rows; ++i)
        order[i] = i;
    timer.restart();
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int byName = GSortCompare::compareKey(3, names[a], names[b]);
        return byName != 0 ? byName < 0 : quantities[a] > quantities[b];
    });
    const double baseSort = timer.nsecsElapsed() / 1e6;

    std::printf("rows %d, viewport %dx%d, %d page scrolls, row height %d\n", rows, grid.viewport()->width(),
                grid.viewport()->height(), scrolls, grid.rowHeight(0));
    std::printf("open:        TBLTableView %.1f ms, QTableView %.1f ms (shown only)\n", gridOpen, baseOpen);
    std::printf("page scroll: TBLTableView %.3f ms, QTableView %.3f ms\n", gridScroll, baseScroll);
    std::printf("sort:        TBLTableView %.1f ms (again, descending: %.1f ms), std::stable_sort %.1f ms; "
                "every neighbouring pair in order: %s\n",
                gridSort, gridReverse, baseSort, ordered ? "yes" : "NO");
    std::printf("ratio scroll_100k %.2f goal <= 1.5\n", gridScroll / baseScroll);
    std::printf("ratio sort_100k %.2f goal <= 3\n", gridSort / baseSort);
    return ordered ? 0 : 1;
}
