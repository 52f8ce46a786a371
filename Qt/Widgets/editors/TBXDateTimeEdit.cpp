/*
 * Passes the clipboard and selection operations of a date-time edit on to its inner line edit, and
 * reports that line edit's selection and cursor changes as signals of its own.
 */
#include "TBXDateTimeEdit.h"

#include <QLineEdit>

TBXDateTimeEdit::TBXDateTimeEdit(const QDateTime &dateTime, QWidget *parent)
    : QDateTimeEdit(dateTime, parent)
{
    connect(lineEdit(), &QLineEdit::selectionChanged, this, &TBXDateTimeEdit::doSelectionChanged);
    connect(lineEdit(), &QLineEdit::cursorPositionChanged, this, &TBXDateTimeEdit::doCursorPositionChanged);
}

bool TBXDateTimeEdit::hasSelectedText() const
{
    return lineEdit()->hasSelectedText();
}

void TBXDateTimeEdit::cut() { lineEdit()->cut(); }
void TBXDateTimeEdit::copy() { lineEdit()->copy(); }
void TBXDateTimeEdit::paste() { lineEdit()->paste(); }

void TBXDateTimeEdit::deleteSelectedText()
{
    // Without a selection del() would erase the character after the cursor.
    if (lineEdit()->hasSelectedText())
        lineEdit()->del();
}

void TBXDateTimeEdit::doSelectionChanged() { emit selectionChanged(); }
void TBXDateTimeEdit::doCursorPositionChanged(int, int) { emit cursorPositionChanged(); }
