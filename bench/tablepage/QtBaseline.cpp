/*
 * Times filling, editing and undoing in a plain Qt table, as a yardstick for the program's own
 * grid. fillAndShow must come first, since it builds the model and keeps the row data the other
 * methods index into. typeLength then types into a cell editor; the commit makes the model emit
 * itemChanged, which leads to lengthChanged, where the dependent cells are written and one undo
 * command is pushed. A shared flag marks the code's own writes, so that they do not count as new
 * edits.
 */
#include "QtBaseline.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QUndoCommand>

#include <cmath>

namespace {

double ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

// Rounds to three decimals and prints up to 12 significant digits without trailing zeros:
// 1234.56789 becomes 1234.568, and 2.50 becomes 2.5.
QString number(double value)
{
    return QString::number(std::round(value * 1000) / 1000, 'g', 12);
}

// The cells one typed length changed, before and after; the first push is the edit itself.
class CellsCommand : public QUndoCommand
{
public:
    // The item belongs to the model, so a command must not outlive the model it was made on.
    struct Cell
    {
        QStandardItem* item;
        QString before, after;
    };

    CellsCommand(QVector<Cell> cells, bool* writing) : m_cells(std::move(cells)), m_writing(writing) {}

    void undo() override { write(false); }
    // QUndoStack::push calls redo() at once. The cells already hold the new texts then, so the
    // first call only marks the command as done, and later calls write.
    void redo() override
    {
        if (m_done)
            write(true);
        m_done = true;
    }

private:
    // The flag is up while the texts are set, because each setText emits itemChanged. Otherwise an
    // undo would be taken for typing, recompute the row and push another command.
    void write(bool after)
    {
        *m_writing = true;
        for (const Cell& c : qAsConst(m_cells))
            c.item->setText(after ? c.after : c.before);
        *m_writing = false;
    }

    QVector<Cell> m_cells;
    bool* m_writing;
    bool m_done = false;
};

// Return commits and moves the current cell to the one below, as the grid's
// Return does.
class MovingTableView : public QTableView
{
protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        QTableView::closeEditor(editor, hint);
        // Qt's delegate closes with this hint on Return; Escape and a loss of focus close with
        // others and leave the current cell where it is.
        if (hint != QAbstractItemDelegate::SubmitModelCache)
            return;
        const QModelIndex below = moveCursor(MoveDown, Qt::NoModifier);
        if (below.isValid())
            setCurrentIndex(below);
    }
};

// Repaints the current cell alone when the focus comes or goes: the rest of
// what QAbstractItemView does on it, less its update of the whole viewport.
class TunedTableView : public MovingTableView
{
protected:
    // Calls the scroll area's handler directly, skipping the one of QAbstractItemView that would
    // update the whole viewport.
    void focusInEvent(QFocusEvent* event) override
    {
        QAbstractScrollArea::focusInEvent(event);
        const QModelIndex current = currentIndex();
        setAttribute(Qt::WA_InputMethodEnabled, current.isValid() && (current.flags() & Qt::ItemIsEditable));
        viewport()->update(visualRect(current));
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QAbstractScrollArea::focusOutEvent(event);
        viewport()->update(visualRect(currentIndex()));
    }
};

}

// m_view refers to the object m_owned holds, so m_owned must stay declared before it.
QtBaseline::QtBaseline(const Geometry& geometry, bool tuned)
    : m_geometry(geometry)
    , m_owned(tuned ? new TunedTableView : new MovingTableView)
    , m_view(*m_owned)
{
    m_view.resize(geometry.width, geometry.height);
    m_view.setFont(geometry.font);
    if (geometry.rowHeight > 0) {
        // The minimum is lowered when the pitch is smaller: a pitch of 18 against a minimum of 21
        // makes it 18, while a pitch of 30 leaves it at 21.
        m_view.verticalHeader()->setMinimumSectionSize(qMin(geometry.rowHeight, m_view.verticalHeader()->minimumSectionSize()));
        m_view.verticalHeader()->setDefaultSectionSize(geometry.rowHeight);
    }
    auto* undo = m_undo.createUndoAction(&m_view);
    undo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    m_view.addAction(undo);
    m_view.show();
    QApplication::setActiveWindow(&m_view);
    if (!QTest::qWaitForWindowExposed(&m_view))
        qWarning("the baseline view was not shown");
}

double QtBaseline::fillAndShow(const QVector<Row>& rows)
{
    m_rows = rows;
    // The commands hold pointers to items of the old model, which is deleted further down, so they
    // are dropped first.
    m_undo.clear();
    QElapsedTimer t;
    t.start();
    const int columns = rows.isEmpty() ? 0 : rows.first().cells.size();
    auto model = std::make_unique<QStandardItemModel>(rows.size(), columns);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns; ++c)
            model->setItem(r, c, new QStandardItem(rows.at(r).cells.at(c)));
    // Connected only after the cells are filled, so the filling itself never reaches
    // lengthChanged.
    QObject::connect(model.get(), &QStandardItemModel::itemChanged, [this](QStandardItem* item) { lengthChanged(item); });
    // The view moves to the new model before the assignment below deletes the old one.
    m_view.setModel(model.get());
    m_model = std::move(model);
    // The header has sections to size or hide only once a model with columns is set.
    applyColumns();
    m_view.viewport()->update();
    QCoreApplication::processEvents();
    return ms(t);
}

QtBaseline::~QtBaseline() = default;

void QtBaseline::applyColumns()
{
    for (int c = 0; c < m_geometry.columnWidths.size(); ++c) {
        const int width = m_geometry.columnWidths.at(c);
        m_view.setColumnHidden(c, width < 0);
        if (width >= 0)
            m_view.setColumnWidth(c, width);
    }
}

// Recomputes a detail row and its element after a Length edit. The element's sums are adjusted by
// the difference instead of being added up again over all its rows, so the cost does not grow with
// the table.
void QtBaseline::lengthChanged(QStandardItem* item)
{
    if (m_writing || item->column() != lengthColumn)
        return;
    const int r = item->row();
    const Row& row = m_rows.at(r);
    const auto cell = [&](int rowIndex, int column) { return m_model->item(rowIndex, column); };
    const double length = item->text().toDouble();
    // The per-metre value times the length is rounded and divided by 1000, which leaves three
    // decimals: 0.888 with a length of 2500 gives 2220, then 2.22.
    const double weight = std::round(row.weightPerM * length) / 1000, area = std::round(row.areaPerM * length) / 1000;
    // The old sums are read before the row is overwritten, as the element needs the difference. If
    // a row of count 4 goes from 7.104 to 8.88 and the element count is 2, the element's sum grows
    // by 2 * 1.776 = 3.552.
    const double oldSum = cell(r, sumWeightColumn)->text().toDouble();
    const double oldArea = cell(r, sumAreaColumn)->text().toDouble();
    const int elementCount = cell(row.elementRow, elementCountColumn)->text().toInt();
    QVector<CellsCommand::Cell> cells;
    const auto write = [&](QStandardItem* target, const QString& text) {
        cells.append({target, target->text(), text});
        target->setText(text);
    };
    m_writing = true;
    // The item already holds the new text when the signal arrives, so its former text comes from
    // m_undoText, which typeLength saved.
    cells.append({item, m_undoText, item->text()});
    write(cell(r, weightColumn), number(weight));
    write(cell(r, sumWeightColumn), number(weight * row.count));
    write(cell(r, areaColumn), number(area));
    write(cell(r, sumAreaColumn), number(area * row.count));
    write(cell(row.elementRow, sumWeightColumn),
          number(cell(row.elementRow, sumWeightColumn)->text().toDouble() + elementCount * (weight * row.count - oldSum)));
    write(cell(row.elementRow, sumAreaColumn),
          number(cell(row.elementRow, sumAreaColumn)->text().toDouble() + elementCount * (area * row.count - oldArea)));
    m_writing = false;
    m_undo.push(new CellsCommand(cells, &m_writing));
}

// Gives -1 when no line edit has the focus after edit(), so callers must check for it before using
// the time.
double QtBaseline::typeLength(int row, int length)
{
    const QModelIndex index = m_model->index(row, lengthColumn);
    // The rows the grid shows; the move down after Return then scrolls neither.
    if (m_geometry.topRow >= 0 && m_view.verticalScrollMode() == QAbstractItemView::ScrollPerItem)
        m_view.verticalScrollBar()->setValue(m_geometry.topRow);
    m_view.scrollTo(index);
    m_view.setCurrentIndex(index);
    QTest::mouseClick(m_view.viewport(), Qt::LeftButton, Qt::NoModifier, m_view.visualRect(index).center());
    m_view.edit(index);
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!line)
        return -1;
    m_undoText = m_model->item(row, lengthColumn)->text();
    // With the old text selected, the first typed digit replaces it. The events of opening the
    // editor are handled before the clock starts.
    line->selectAll();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    QTest::keyClicks(line, QString::number(length));
    QTest::keyClick(line, Qt::Key_Return);
    // Part of the timed stretch, since the repaint takes place in the event loop.
    QCoreApplication::processEvents();
    return ms(t);
}

// The key goes through the view's undo action, so the shortcut handling is timed along with the
// writes and the repaint.
double QtBaseline::undo()
{
    QElapsedTimer t;
    t.start();
    QTest::keyClick(m_view.viewport(), Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    return ms(t);
}

QStringList QtBaseline::resultTexts(int row) const
{
    const int element = m_rows.at(row).elementRow;
    return {m_model->item(row, lengthColumn)->text(), m_model->item(row, weightColumn)->text(),
            m_model->item(element, sumWeightColumn)->text()};
}
