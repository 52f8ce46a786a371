/*
 * Gives both spin boxes up and down arrows, a style sheet and a wider text field. Border and hover
 * states are stored as dynamic properties, and the sheet is loaded again after each change so that
 * its selectors can see the new value. On a resize the style's edit field is computed, widened and
 * imposed on the line edit. The integer and floating-point classes share the helpers for this.
 */
#include "TBXSpinBoxEx.h"

#include "TBXStyleSheet.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

namespace {

const QString sheetPath = QStringLiteral(":/qsses/TBXSpinBoxEx.qss");

void setUpDownBorder(QAbstractSpinBox *box, bool on)
{
    box->setProperty("UpDownBtnBorder", on);
    loadStyleSheet(box, sheetPath);
}

// The text field reaches over the style's edit field: 6 pixels beside the
// arrows, 22 when there are none.
QRect editFieldRect(const QAbstractSpinBox *box, const QStyleOptionSpinBox &option)
{
    QRect rect = box->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, box);
    // With arrows a right edge at 80 moves to 86, without them to 102; the left edge stays.
    rect.setRight(rect.right() + (box->buttonSymbols() == QAbstractSpinBox::NoButtons ? 22 : 6));
    return rect;
}

void placeLineEdit(QAbstractSpinBox *box, QLineEdit *edit, QStyleOptionSpinBox &option)
{
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
    const QRect rect = editFieldRect(box, option);
    // Equal minimum and maximum sizes pin the field: a later setGeometry from elsewhere can move
    // it but not resize it.
    edit->setMinimumSize(rect.size());
    edit->setMaximumSize(rect.size());
    edit->setGeometry(rect);
}

}

namespace tbx {

TBXSpinBoxEx::TBXSpinBoxEx(QWidget *parent)
    : TBXSpinBox(parent)
{
    setObjectName(QStringLiteral("TBXSpinBoxEx"));
    // Replaces the NoButtons set by the base constructor, which also makes editFieldRect use the
    // narrower extension.
    setButtonSymbols(UpDownArrows);
    loadStyleSheet(this, sheetPath);
}

void TBXSpinBoxEx::setHasBorder(bool on)
{
    setProperty("border", on);
    loadStyleSheet(this, sheetPath);
}

void TBXSpinBoxEx::enterEvent(QEvent *) { setUpDownBorder(this, true); }
void TBXSpinBoxEx::leaveEvent(QEvent *) { setUpDownBorder(this, false); }

// The base handler is not called; the line edit's place after a resize comes from placeLineEdit
// alone.
void TBXSpinBoxEx::resizeEvent(QResizeEvent *)
{
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    placeLineEdit(this, lineEdit(), option);
}

TBXDoubleSpinBoxEx::TBXDoubleSpinBoxEx(QWidget *parent)
    : TBXDoubleSpinBox(parent)
{
    setObjectName(QStringLiteral("TBXDoubleSpinBoxEx"));
    setButtonSymbols(UpDownArrows);
    loadStyleSheet(this, sheetPath);
}

void TBXDoubleSpinBoxEx::setHasBorder(bool on)
{
    setProperty("border", on);
    loadStyleSheet(this, sheetPath);
}

// Entering and leaving only flip UpDownBtnBorder; the border property set by setHasBorder is left
// alone.
void TBXDoubleSpinBoxEx::enterEvent(QEvent *) { setUpDownBorder(this, true); }
void TBXDoubleSpinBoxEx::leaveEvent(QEvent *) { setUpDownBorder(this, false); }

void TBXDoubleSpinBoxEx::resizeEvent(QResizeEvent *)
{
    QStyleOptionSpinBox option;
    // Fills in the current size, state and button symbols, from which the style works out the edit
    // field.
    initStyleOption(&option);
    placeLineEdit(this, lineEdit(), option);
}

}
