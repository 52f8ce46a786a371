/*
 * Opens a grid cell's editor by a real mouse click and falls back to less direct ways when the
 * click gives no focused line edit. The caller gets the editor ready for typing over its old text.
 */
#include "GridEditor.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "TBLRecord.h"
#include "TBLTableView.h"

QLineEdit* openCellEditor(TBLTableView* grid, const TBLRecord& row, int column)
{
    const QModelIndex index = grid->indexOfRecord(row, column);
    if (!index.isValid())
        return nullptr;
    grid->scrollTo(index);
    grid->setCurrentIndex(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(index).center());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor) {
        // The click may only have selected the cell, so the edit is asked for directly.
        grid->edit(index);
        editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }
    // An editor shown without the focus, as under a window that is not active.
    if (!editor)
        for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
    if (editor)
        editor->selectAll();
    return editor;
}
