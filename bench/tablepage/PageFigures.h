#ifndef BENCH_TABLEPAGE_PAGEFIGURES_H
#define BENCH_TABLEPAGE_PAGEFIGURES_H

#include <QString>
#include <QStringList>
#include <QVector>

#include "PageWindow.h"
#include "QtBaseline.h"
#include "STKTInputColumns.h"

namespace pagerun {

constexpr int sizeColumn = InputColumn::Size, lengthColumn = InputColumn::Length;

bool isDetail(const TBLRecord& r);

// The child run: its window, the figures by name, and their value lines.
class Run
{
public:
    Run(const QString& file, int rounds, const QString& homeRoot);
    // The home holds the open's backup of the project: gone before the run ends without unwinding.
    void removeHome() { page.home.remove(); }

    void figure(const QString& name);

    void openFirst();

private:
    void value(const char* key, double v);
    void start() { line(QStringLiteral("start ") + current); }
    // What a user would see amiss without a figure being wrong: said once a figure.
    void note(const QString& text);
    QStringList notes;

    // The element in the middle of the choice's table, and its first rolled section row.
    TBLRecord middleElement(const TakeoffChoice& c) const;
    TBLRecord rolledRow(const TBLRecord& element) const;
    // A rolled section's weight is its metre weight times its length.
    void checkRolled(const TBLRecord& row, double length, const QString& when) const;
    // The element of the middle of the large table, clicked in the list; its rolled row.
    TBLRecord editedRow(TBLRecord& element);

    // PageEditFigures.cpp: typed edits, their undo, and the switch between tables.
    void firstEdit();
    void switchTables();
    // The cells the grid shows, with what the baseline's slot computes from.
    QVector<QtBaseline::Row> shownCells() const;
    void edits();
    // The grid's size, visible columns at their widths, row pitch, font and first shown row.
    QtBaseline::Geometry gridGeometry() const;

    // PageRowFigures.cpp: rows pasted and deleted.
    void paste(const TakeoffChoice& c, int count, bool engineBaseline);
    // The same rows written by the engine with the grid switched off: each field
    // copied as the paste copies it, inserted below the target, and the element's
    // sums grown by theirs.
    double engineWrites(const QList<TBLRecord>& copied, const TBLRecord& target, const TBLRecord& element);
    void deleteRows(int count);
    // The grid rows of the element's details; its split plates too unless topOnly.
    QList<int> detailRowsOf(const TBLRecord& element, bool topOnly = false) const;
    void checkRowsOf(const TBLRecord& element, const QList<TBLRecord>& want, const QString& when) const;
    // Every row of the one large element copied and pasted below its last row,
    // the paste undone; then every row deleted and the delete undone.
    void bigElement();

    // PageFileFigures.cpp: the open, the save and the memory.
    // Close and open again through the window, to the first table shown, with its
    // CPU time and the longest its event loop leaves a posted event unanswered; the
    // engine's plain load of the same file; SQLite's scan of every table of it
    // into Qt values; and the first edit after the open
    // against the next ten.
    void openRounds();

    // Ctrl+S on the table page: the whole command, the longest its event loop
    // leaves a posted event unanswered, the engine's own save of the model, and
    // SQLite's write of the same rows into a new file.
    void saves();

    void memory();

    QString file;
    int rounds;
    Page page;
    QString current;
};

}

#endif
