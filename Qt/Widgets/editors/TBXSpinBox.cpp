/*
 * Adapts Qt's integer and floating-point spin boxes so that they can be driven like text editors.
 * Clipboard, deletion and selection queries go to the inner line edit, whose signals are relayed
 * as the box's own. Both open the range to the limits of their type and hide the buttons. The
 * floating-point box also replaces the text conversion: validate admits what valueFromText can
 * parse, and textFromValue writes in that same format.
 */
#include "TBXSpinBox.h"

#include <QDoubleValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>
#include <limits>

namespace {

bool isSteppingKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

void deleteSelection(QLineEdit *edit)
{
    // Without a selection del() would remove the character after the cursor.
    if (edit->hasSelectedText())
        edit->del();
}

}

namespace tbx {

// Stepping by wheel and keys is on; nothing switches it off.
class TBXSpinBoxPrivate
{
public:
    bool wheelStepping = true;
    bool keyStepping = true;
};

class TBXDoubleSpinBoxPrivate
{
public:
    bool wheelStepping = true;
    bool keyStepping = true;
    // Made on the first text that does not read as a number.
    QScopedPointer<QDoubleValidator> validator;
};

TBXSpinBox::TBXSpinBox(QWidget *parent)
    : QSpinBox(parent)
    , d(new TBXSpinBoxPrivate)
{
    // Qt's default range of 0 to 99 would clamp larger and negative values.
    setMaximum(std::numeric_limits<int>::max());
    setMinimum(std::numeric_limits<int>::min());
    setButtonSymbols(NoButtons);
    connect(lineEdit(), &QLineEdit::selectionChanged, this, &TBXSpinBox::doSelectionChanged);
    connect(lineEdit(), &QLineEdit::cursorPositionChanged, this, &TBXSpinBox::doCursorPositionChanged);
}

TBXSpinBox::~TBXSpinBox() = default;

bool TBXSpinBox::hasSelectedText() const
{
    return lineEdit()->hasSelectedText();
}

void TBXSpinBox::cut() { lineEdit()->cut(); }
void TBXSpinBox::copy() { lineEdit()->copy(); }
void TBXSpinBox::paste() { lineEdit()->paste(); }
void TBXSpinBox::deleteSelectedText() { deleteSelection(lineEdit()); }
void TBXSpinBox::doSelectionChanged() { emit selectionChanged(); }
// The relayed signal carries no positions, so the old and new ones are dropped here.
void TBXSpinBox::doCursorPositionChanged(int, int) { emit cursorPositionChanged(); }

void TBXSpinBox::wheelEvent(QWheelEvent *event)
{
    if (d->wheelStepping)
        QSpinBox::wheelEvent(event);
    else
        event->accept();
}

void TBXSpinBox::keyPressEvent(QKeyEvent *event)
{
    // With keyStepping off, the four stepping keys are accepted without effect, so they do not
    // travel on to the parent widget; other keys still reach the editor.
    if (!d->keyStepping && isSteppingKey(event->key()))
        event->accept();
    else
        QSpinBox::keyPressEvent(event);
}

TBXDoubleSpinBox::TBXDoubleSpinBox(QWidget *parent)
    : QDoubleSpinBox(parent)
    , d(new TBXDoubleSpinBoxPrivate)
{
    // Set before the range, since Qt rounds the bounds to the current decimals. A value given to
    // setValue is rounded likewise, so 1e-16 is stored as 0.
    setDecimals(15);
    setRange(std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
    setButtonSymbols(NoButtons);
    connect(lineEdit(), &QLineEdit::selectionChanged, this, &TBXDoubleSpinBox::doSelectionChanged);
    connect(lineEdit(), &QLineEdit::cursorPositionChanged, this, &TBXDoubleSpinBox::doCursorPositionChanged);
}

TBXDoubleSpinBox::~TBXDoubleSpinBox() = default;

bool TBXDoubleSpinBox::hasSelectedText() const
{
    return lineEdit()->hasSelectedText();
}

QValidator::State TBXDoubleSpinBox::validate(QString &text, int &pos) const
{
    bool ok = false;
    text.toDouble(&ok);
    // A text such as "1e5" is accepted at once. The validator judges the rest, so that an
    // unfinished entry like "1e" counts as intermediate and typing can go on.
    if (ok)
        return QValidator::Acceptable;
    if (!d->validator) {
        d->validator.reset(new QDoubleValidator(minimum(), maximum(), decimals(), nullptr));
        d->validator->setNotation(QDoubleValidator::ScientificNotation);
    }
    // The decimals can change after the validator was made, so they are copied at each call.
    d->validator->setDecimals(decimals());
    return d->validator->validate(text, pos);
}

double TBXDoubleSpinBox::valueFromText(const QString &text) const
{
    // Gives 0 for text that does not parse. It reads the C locale's format, with a point as
    // decimal separator, as textFromValue writes it.
    return text.toDouble();
}

QString TBXDoubleSpinBox::textFromValue(double value) const
{
    // Drops trailing zeros and turns to an exponent for large values: 0.1 shows as "0.1" and 1e20
    // as "1e+20", where a fixed format would show all 15 decimals.
    return QString::number(value, 'g', 15);
}

void TBXDoubleSpinBox::cut() { lineEdit()->cut(); }
void TBXDoubleSpinBox::copy() { lineEdit()->copy(); }
void TBXDoubleSpinBox::paste() { lineEdit()->paste(); }
void TBXDoubleSpinBox::deleteSelectedText() { deleteSelection(lineEdit()); }
void TBXDoubleSpinBox::doSelectionChanged() { emit selectionChanged(); }
void TBXDoubleSpinBox::doCursorPositionChanged(int, int) { emit cursorPositionChanged(); }

void TBXDoubleSpinBox::wheelEvent(QWheelEvent *event)
{
    if (d->wheelStepping)
        QDoubleSpinBox::wheelEvent(event);
    else
        event->accept();
}

void TBXDoubleSpinBox::keyPressEvent(QKeyEvent *event)
{
    if (!d->keyStepping && isSteppingKey(event->key()))
        event->accept();
    else
        QDoubleSpinBox::keyPressEvent(event);
}

}
