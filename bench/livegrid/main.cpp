// An engine-bound grid of detail rows (engine table, grid data source, model
// and TBLTableView) beside Qt's QTableView over a QStandardItemModel holding
// the same texts, in one run: opening, page scrolling and sorting by a column.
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

    timer.restart();
    QStandardItemModel items(rows, 4);
    for (int i = 0; i < rows; ++i) {
        const TBLRecord r = table.record(i);
        items.setItem(i, 0, new QStandardItem(r.asString(QStringLiteral("Name"))));
        items.setItem(i, 1, new QStandardItem(QString::number(r.asIntegerAt(2))));
        items.setItem(i, 2, new QStandardItem(QString::number(r.asFloatAt(4), 'f', 2)));
        items.setItem(i, 3, new QStandardItem(QString::number(r.asIntegerAt(2) * 2)));
    }
    QTableView baseline;
    baseline.setModel(&items);
    showView(&baseline);
    const double baseOpen = timer.nsecsElapsed() / 1e6;

    timePageScroll(&grid, 5);
    timePageScroll(&baseline, 5);
    const double gridScroll = timePageScroll(&grid, scrolls);
    const double baseScroll = timePageScroll(&baseline, scrolls);

    timer.restart();
    model.sort(0, Qt::AscendingOrder);
    QApplication::processEvents();
    const double gridSort = timer.nsecsElapsed() / 1e6;
    timer.restart();
    baseline.sortByColumn(0, Qt::AscendingOrder);
    QApplication::processEvents();
    const double baseSort = timer.nsecsElapsed() / 1e6;

    const bool sameFirst = model.data(model.index(0, 0)).toString() == items.item(0, 0)->text();
    std::printf("rows %d, viewport %dx%d, %d page scrolls; first rows agree after the sort: %s\n", rows,
                grid.viewport()->width(), grid.viewport()->height(), scrolls, sameFirst ? "yes" : "no");
    std::printf("open:        TBLTableView %.1f ms, QTableView %.1f ms, ratio %.2f\n", gridOpen, baseOpen,
                gridOpen / baseOpen);
    std::printf("page scroll: TBLTableView %.3f ms, QTableView %.3f ms, ratio %.2f (goal 1.5)\n", gridScroll,
                baseScroll, gridScroll / baseScroll);
    std::printf("sort:        TBLTableView %.1f ms, QTableView %.1f ms, ratio %.2f (goal 3)\n", gridSort, baseSort,
                gridSort / baseSort);
    return 0;
}
