#ifndef BENCH_TABLEPAGE_QTBASELINE_H
#define BENCH_TABLEPAGE_QTBASELINE_H

#include <QFont>
#include <QStandardItemModel>
#include <QStringList>
#include <QTableView>
#include <QUndoStack>
#include <QVector>

#include <memory>

#include "STKTInputColumns.h"

// The same cells the table page shows, in a stock QTableView over a
// QStandardItemModel: a table filled and shown, a typed Length whose row results
// and element sums a slot writes, and its undo through a QUndoStack on Ctrl+Z.
// Return commits and moves the current cell down, as in the grid.
class QtBaseline
{
public:
    // Per shown row: its cells' texts; per detail row its weight and area per
    // metre and count, and the row of its element (itself for an element row).
    struct Row
    {
        QStringList cells;
        double weightPerM = 0, areaPerM = 0;
        int count = 0;
        int elementRow = 0;
    };

    // The grid's geometry: its size, its columns' widths (hidden ones -1), its
    // row pitch, font and first shown row, so that the baseline paints the cells
    // the grid paints.
    struct Geometry
    {
        int width = 0, height = 0;
        QVector<int> columnWidths;
        int rowHeight = 0;
        QFont font;
        int topRow = -1;
    };

    // tuned: the view repaints only its current cell on a focus change, not the
    // whole viewport as QAbstractItemView does.
    explicit QtBaseline(const Geometry& geometry, bool tuned = false);
    ~QtBaseline();

    // Milliseconds to fill a new model with the rows and show it painted.
    double fillAndShow(const QVector<Row>& rows);
    // Milliseconds from the first key of the length typed into the open editor of
    // the row's Length cell to the repainted view.
    double typeLength(int row, int length);
    // Milliseconds of Ctrl+Z to the repainted view.
    double undo();
    // The texts of the row's Length, Weight and its element's SumWeight.
    QStringList resultTexts(int row) const;
    QModelIndex currentIndex() const { return m_view.currentIndex(); }

    // The detail grid's columns.
    static constexpr int lengthColumn = InputColumn::Length, weightColumn = InputColumn::Weight,
                         sumWeightColumn = InputColumn::SumWeight, areaColumn = InputColumn::Area,
                         sumAreaColumn = InputColumn::SumArea, elementCountColumn = InputColumn::Count;

private:
    void lengthChanged(QStandardItem* item);

    void applyColumns();

    Geometry m_geometry;
    std::unique_ptr<QTableView> m_owned;
    QTableView& m_view;
    std::unique_ptr<QStandardItemModel> m_model;
    QVector<Row> m_rows;
    QUndoStack m_undo;
    bool m_writing = false;
    QString m_undoText;  // the Length cell's text before the edit
};

#endif
