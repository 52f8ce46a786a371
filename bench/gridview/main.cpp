// Full-viewport paints and page scrolls of a 100,000 x 20 table, the grid
// table view beside Qt's QTableView over the same model, in one run.
// Usage: tableview_bench [rows] [rounds]

#include "TBXTableView_p.h"

#include <QAbstractTableModel>
#include <QApplication>

#include "PageScroll.h"
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Texts computed on the fly, so the model costs both views the same.
class SheetModel : public QAbstractTableModel
{
public:
    explicit SheetModel(int rows) : rows(rows) {}
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 20; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        if (index.column() == 0)
            return QStringLiteral("GZ-%1").arg(index.row() / 3 + 1);
        return QString::number(index.row() * 0.25 + index.column(), 'f', 2);
    }

private:
    int rows;
};

class GridView : public TabrixTableView
{
public:
    GridView() : TabrixTableView(*new TabrixTableViewPrivate, nullptr) {}
};


// Median time of one full paint of the viewport.
double timePaint(QWidget *viewport, int rounds)
{
    std::vector<qint64> samples;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        viewport->repaint();
        samples.push_back(timer.nsecsElapsed());
    }
    return medianMs(samples);
}


void prepare(QAbstractScrollArea *view)
{
    view->resize(1280, 800);
    view->show();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    const int rows = argc > 1 ? QString(argv[1]).toInt() : 100000;
    const int rounds = argc > 2 ? QString(argv[2]).toInt() : 200;

    SheetModel model(rows);
    // Qt's sections hold their grid line, ours have it beside them: 23 x 81 there
    // is 22 x 80 here, so both show the same cells.
    QTableView baseline;
    baseline.verticalHeader()->setMinimumSectionSize(1);
    baseline.verticalHeader()->setDefaultSectionSize(23);
    baseline.horizontalHeader()->setDefaultSectionSize(81);
    baseline.setModel(&model);
    GridView grid;
    grid.verticalHeader()->setDefaultSectionSize(22);
    grid.horizontalHeader()->setDefaultSectionSize(80);
    grid.setModel(&model);
    prepare(&baseline);
    prepare(&grid);

    // Warm both up, then alternate the measurements so neither gets a cooler machine.
    timePaint(baseline.viewport(), 10);
    timePaint(grid.viewport(), 10);
    const double basePaint = timePaint(baseline.viewport(), rounds);
    const double gridPaint = timePaint(grid.viewport(), rounds);
    const int scrolls = qMin(rounds, qMax(1, rows / 40));
    const double baseScroll = timePageScroll(&baseline, scrolls);
    const double gridScroll = timePageScroll(&grid, scrolls);

    // A look at what both views painted, for whoever doubts the numbers.
    if (!qEnvironmentVariableIsEmpty("STKT_BENCH_PNG")) {
        grid.grab().save(QStringLiteral("tableview_bench_grid.png"));
        baseline.grab().save(QStringLiteral("tableview_bench_qt.png"));
    }
    std::printf("rows %d, columns 20, viewport %dx%d, %d rounds\n", rows, grid.viewport()->width(),
                grid.viewport()->height(), rounds);
    std::printf("full paint:  TabrixTableView %.3f ms, QTableView %.3f ms, ratio %.2f\n", gridPaint, basePaint,
                gridPaint / basePaint);
    std::printf("page scroll: TabrixTableView %.3f ms, QTableView %.3f ms, ratio %.2f\n", gridScroll, baseScroll,
                gridScroll / baseScroll);
    std::printf("ratio gridview_paint %.2f goal <= 1.5\n", gridPaint / basePaint);
    std::printf("ratio gridview_scroll %.2f goal <= 1.5\n", gridScroll / baseScroll);
    return 0;
}
