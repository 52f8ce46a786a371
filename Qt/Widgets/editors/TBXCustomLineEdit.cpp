/*
 * Dresses a line edit with the kit's sheet and loads that sheet again after the border setting
 * changes.
 */
#include "TBXCustomLineEdit.h"

#include "TBXStyleSheet.h"

namespace {

const QString sheetPath = QStringLiteral(":/qsses/TBXCustomLineEdit.qss");

}

TBXCustomLineEdit::TBXCustomLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    loadStyleSheet(this, sheetPath);
}

void TBXCustomLineEdit::setHasBorder(bool on)
{
    hasBorder = on;
    if (!hasBorder)
        setProperty("border", QStringLiteral("noBorder"));
    loadStyleSheet(this, sheetPath);
}

void TBXCustomLineEdit::deleteSelectedText()
{
    // Without a selection del() would remove the character after the cursor.
    if (hasSelectedText())
        del();
}
