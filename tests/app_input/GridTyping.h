#ifndef TESTS_APP_INPUT_GRIDTYPING_H
#define TESTS_APP_INPUT_GRIDTYPING_H

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "TBLRecord.h"
#include "TBLTableView.h"

// Makes the cell current and clicks it, as a user opens its editor; a cell that a
// click does not open (the element's bill type) is opened by edit(). The editor's
// line edit, or null when the cell opens none.
inline QLineEdit* openGridEditor(TBLTableView* grid, const TBLRecord& rec, int column)
{
    const QModelIndex index = grid->indexOfRecord(rec, column);
    if (!index.isValid())
        return nullptr;
    grid->setCurrentIndex(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(index).center());
    // edit() on the cell the click is editing fails, with a warning, and leaves
    // the view's last trigger as no click would.
    if (!grid->indexWidget(index))
        grid->edit(index);
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!line)
        for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                line = e;
    return line;
}

// Clicks the cell, opens its editor, types the text and presses Return.
inline bool typeInGrid(TBLTableView* grid, const TBLRecord& rec, int column, const QString& text)
{
    QLineEdit* line = openGridEditor(grid, rec, column);
    if (!line)
        return false;
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    return true;
}

#endif
