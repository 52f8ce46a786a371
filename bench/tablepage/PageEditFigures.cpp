/*
 * Times edits, undo and table switches on the take-off page and sets most of them beside the same
 * work in a plain Qt table view. Each timed step is followed by a check of the result, made after
 * the figure is taken so that it does not count. For the comparison, shownCells copies the texts
 * and weights on display and gridGeometry copies the sizes, and both go into a QtBaseline. The
 * copies are taken from the live grid, so the page must already show the wanted table.
 */
#include "PageFigures.h"

#include <algorithm>

#include "TBLRowNode.h"

namespace pagerun {

// Types eleven lengths, from 4000 to 4130 in steps of 13, so that each edit differs from the one
// before. The first is reported under its own name, because one-time costs would distort the
// figures of the later ones.
void Run::firstEdit()
{
    TBLRecord element;
    const TBLRecord row = editedRow(element);
    for (int i = 0; i <= 10; ++i) {
        const int length = 4000 + 13 * i;
        start();
        const double t = page.type(row, lengthColumn, QString::number(length));
        checkRolled(row, length, QStringLiteral("typed edit"));
        page.checkElement(element, QStringLiteral("typed edit"));
        value(i == 0 ? "first" : "next", t);
    }
}

void Run::switchTables()
{
    const TakeoffChoice large = TakeoffProject::largeChoice(), small = TakeoffProject::smallChoice();
    QVector<QtBaseline::Row> cells;
    for (int round = 0; round < rounds; ++round) {
        // Each round starts from the small table, so the timed part is a full change of both floor
        // and type.
        page.choose(small);
        page.checkShown(small, QStringLiteral("the small table"));
        start();
        QElapsedTimer t;
        t.start();
        page.chooseFloor(large.floorOrder);
        page.chooseType(large.typeId);
        value("page", ms(t));
        page.checkShown(large, QStringLiteral("the large table"));
        // One copy is enough, since the rounds end on the same table. The baseline then fills
        // itself with exactly these cells.
        if (cells.isEmpty())
            cells = shownCells();
    }
    QtBaseline baseline(gridGeometry());
    for (int round = 0; round < rounds; ++round)
        value("qtableview", baseline.fillAndShow(cells));
}

QVector<QtBaseline::Row> Run::shownCells() const
{
    const QAbstractItemModel* m = page.grid()->model();
    QVector<QtBaseline::Row> rows;
    int elementRow = 0;
    for (int r = 0; r < m->rowCount(); ++r) {
        QtBaseline::Row row;
        for (int c = 0; c < m->columnCount(); ++c)
            row.cells << m->index(r, c).data().toString();
        const TBLCustomRowNode* node = page.grid()->recordAt(r);
        const TBLRecord rec = node ? node->record() : TBLRecord();
        if (!rec.isNull() && isDetail(rec)) {
            row.weightPerM = rec.asFloat("WeightPerM");
            row.areaPerM = rec.asFloat("AreaOfPerMeter");
            row.count = rec.asInteger("Count");
        } else {
            // A row without a detail record counts as an element row, and the details below refer
            // to it. With an element in row 0 and details in rows 1 to 3, all four carry
            // elementRow 0.
            elementRow = r;
        }
        row.elementRow = elementRow;
        rows << row;
    }
    return rows;
}

void Run::edits()
{
    TBLRecord element;
    const TBLRecord row = editedRow(element);
    // Kept for the baseline below, which edits the same row number. The cells are copied before
    // the first edit too, so both sides start from the same content.
    const QModelIndex at = page.grid()->indexOfRecord(row, lengthColumn);
    require(page.grid()->model()->headerData(lengthColumn, Qt::Horizontal).toString().startsWith(QStringLiteral("长度")),
            QStringLiteral("column %1 is not the length").arg(lengthColumn));
    const QVector<QtBaseline::Row> cells = shownCells();
    // Return moves the current cell down in the typed column, after a size as after a length.
    const auto wentOn = [&](int column, const QString& what) {
        const QModelIndex current = page.grid()->currentIndex();
        if (current.column() != column || current.row() != page.grid()->indexOfRecord(row, column).row() + 1)
            note(QStringLiteral("after a typed %1 the current cell is not the one below").arg(what));
    };
    for (int round = 0; round < rounds; ++round) {
        // The undo must bring back this length, so each round begins with the same row and the
        // typed value is a real change.
        const double before = row.asFloat("Length");
        const int length = 5000 + 17 * round;
        start();
        value("page", page.type(row, lengthColumn, QString::number(length)));
        checkRolled(row, length, QStringLiteral("typed edit"));
        page.checkElement(element, QStringLiteral("typed edit"));
        wentOn(lengthColumn, QStringLiteral("length"));
        start();
        value("undo", page.key(Qt::Key_Z));
        checkRolled(row, before, QStringLiteral("undo"));
        page.checkElement(element, QStringLiteral("undo"));
        // Undo should also leave the current cell on the edited record, which is compared by id
        // and not by position.
        const TBLCustomRowNode* current = page.grid()->recordAt(page.grid()->currentIndex().row());
        if (!current || current->record().id() != row.id())
            note(QStringLiteral("after undo the view left the row"));
    }
    // A size from the dictionary, to and fro.
    const QString sizes[2] = {QStringLiteral("HW250*250"), QStringLiteral("HW200*200")};
    for (int round = 0; round < rounds; ++round) {
        const QString size = sizes[round % 2];
        // The weight per metre must differ after the edit, which shows that the new size was
        // looked up and not just stored as text. This needs a row that does not start with the
        // first size.
        const double perM = row.asFloat("WeightPerM");
        start();
        value("size", page.type(row, sizeColumn, size));
        require(row.asString("Size").startsWith(size) && row.asFloat("WeightPerM") != perM,
                QStringLiteral("the typed size gave %1").arg(row.asString("Size")));
        checkRolled(row, row.asFloat("Length"), QStringLiteral("typed size"));
        page.checkElement(element, QStringLiteral("typed size"));
        wentOn(sizeColumn, QStringLiteral("size"));
    }
    // An odd number of rounds ends on HW250*250, so the row is put back to HW200*200, outside the
    // figures.
    if (row.asString("Size").startsWith(sizes[0]))
        page.type(row, sizeColumn, sizes[1]);

    // The stock view, and one that repaints only its current cell on a focus change.
    for (const bool tuned : {false, true}) {
        // Each variant gets a new view with the original cells, so the second does not inherit
        // edits from the first.
        QtBaseline baseline(gridGeometry(), tuned);
        baseline.fillAndShow(cells);
        const int shownRow = at.row();
        for (int round = 0; round < rounds; ++round) {
            const QStringList before = baseline.resultTexts(shownRow);
            const int length = 5000 + 17 * round;
            value(tuned ? "qtableview_tuned" : "qtableview", baseline.typeLength(shownRow, length));
            const QStringList after = baseline.resultTexts(shownRow);
            // The first text is the length itself; the other two are results computed from it and
            // must both change, or the baseline would be timed doing less work than the page.
            require(after.at(0) == QString::number(length) && after.at(1) != before.at(1) && after.at(2) != before.at(2),
                    QStringLiteral("the baseline's edit wrote %1").arg(after.join(' ')));
            require(baseline.currentIndex().row() == shownRow + 1
                        && baseline.currentIndex().column() == QtBaseline::lengthColumn,
                    QStringLiteral("after the baseline's edit the current cell is not the one below"));
            value(tuned ? "qtableview_tuned_undo" : "qtableview_undo", baseline.undo());
            require(baseline.resultTexts(shownRow) == before, QStringLiteral("the baseline's undo left %1")
                                                                  .arg(baseline.resultTexts(shownRow).join(' ')));
        }
    }
}

QtBaseline::Geometry Run::gridGeometry() const
{
    TBLTableView* grid = page.grid();
    QtBaseline::Geometry g;
    g.width = grid->width();
    g.height = grid->height();
    // A QTableView's section holds its grid line; the grid's lies beside it.
    const int line = grid->gridLineWidth();
    // Hidden columns are passed as -1 to keep the column numbers aligned. A visible column of 80
    // pixels with a line of 1 becomes 81.
    for (int c = 0, n = grid->model()->columnCount(); c < n; ++c)
        g.columnWidths << (grid->isColumnHidden(c) ? -1 : grid->columnWidth(c) + line);
    // The second row gives the height where there is one; a grid with a single row uses that row.
    g.rowHeight = (grid->model()->rowCount() > 1 ? grid->rowHeight(1) : grid->rowHeight(0)) + line;
    g.font = grid->font();
    g.topRow = grid->rowAt(0);
    require(g.rowHeight > 0 && std::count_if(g.columnWidths.cbegin(), g.columnWidths.cend(), [](int w) { return w > 0; }) > 0,
            QStringLiteral("the grid shows no cells to copy the geometry of"));
    return g;
}

}
