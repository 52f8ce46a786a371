/*
 * Runs the user's edits past a hidden spin box's validator and, unless the text is acceptable,
 * deletes the character before the cursor and shows the tool tip below the field.
 */
#include "STKTCLineEdit.h"

#include <QDoubleSpinBox>
#include <QToolTip>

STKTCLineEdit::STKTCLineEdit(QWidget* parent) : QLineEdit(parent), m_checker(new QDoubleSpinBox(this))
{
    m_checker->hide();
    m_checker->setRange(0, 10000000000.0);
    // textEdited is not sent for setText(), so loaded values are not checked.
    connect(this, &QLineEdit::textEdited, this, &STKTCLineEdit::check);
}

void STKTCLineEdit::check(const QString& text)
{
    QString probe = text;
    int pos = 0;
    if (m_checker->validate(probe, pos) == QValidator::Acceptable) {
        QToolTip::showText(mapToGlobal(QPoint(0, 0)), QString(), this);
        return;
    }
    backspace();
    QToolTip::showText(mapToGlobal(QPoint(0, height())), toolTip(), this);
}
