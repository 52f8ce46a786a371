/*
 * Runs a spin-box-shaped widget as a shell around a plain text editor. The box is the editor's
 * focus proxy, so it receives key, focus and input-method events and forwards them, and it paints
 * the frame and buttons itself. The private object keeps the value: setValue bounds it, updateEdit
 * writes it out as text, and interpret reads the text back when the box loses focus, is hidden or
 * closed, or its window goes inactive while pendingEmit is set. With an Invalid type both text
 * conversions are skipped, so the text stands on its own.
 */
#include "TBXWAbstractSpinBox.h"
#include "TBXWAbstractSpinBox_p.h"

#include "TBXException.h"
#include "TBXPlainTextEdit.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QStyleHints>
#include <QStyleOptionSpinBox>
#include <QStylePainter>

namespace {

// QPlainTextEdit keeps its event handler protected; QObject's is public and
// dispatches to the same override.
bool editEvent(QPlainTextEdit *edit, QEvent *event)
{
    return static_cast<QObject *>(edit)->event(event);
}

}

// --- private object ----------------------------------------------------------

TBXWAbstractSpinBoxPrivate::TBXWAbstractSpinBoxPrivate() = default;
TBXWAbstractSpinBoxPrivate::~TBXWAbstractSpinBoxPrivate() = default;

// The type of b picks the comparison. The result is -1, 0 or 1, or -2 when the two cannot be
// ordered. Since -2 is also below zero, a caller that tests for < 0 takes an unordered pair as
// less.
int TBXWAbstractSpinBoxPrivate::variantCompare(const QVariant &a, const QVariant &b)
{
    switch (b.type()) {
    case QVariant::Int:
    case QVariant::Double: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case QVariant::Date:
    case QVariant::Time:
    case QVariant::DateTime: {
        QDateTime x, y;
        if (b.type() == QVariant::Time) {
            // Both times are put on one shared date so that only the time of day decides.
            x = QDateTime(QDate(2000, 1, 1), a.toTime());
            y = QDateTime(QDate(2000, 1, 1), b.toTime());
        } else {
            x = a.toDateTime();
            y = b.toDateTime();
        }
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case QVariant::Invalid:
        if (a.type() == QVariant::Invalid)
            return 0;
        break;
    default:
        break;
    }
    return -2;
}

QVariant TBXWAbstractSpinBoxPrivate::getZeroVariant() const
{
    switch (type) {
    case QVariant::Int: return QVariant(0);
    case QVariant::Double: return QVariant(0.0);
    default: return QVariant();
    }
}

// A maximum that is not above the minimum collapses the range: setRange(10, 5) gives 10 to 10. The
// current value is then pulled into the new range. If it stays but equals the minimum, the text is
// refreshed because the special text may now apply.
void TBXWAbstractSpinBoxPrivate::setRange(const QVariant &min, const QVariant &max)
{
    clearCache();
    minimum = min;
    maximum = variantCompare(min, max) < 0 ? max : min;
    cachedSizeHint = QSize();
    cachedMinimumSizeHint = QSize();
    reset();
    if (!(bound(value) == value))
        setValue(bound(value), EmitIfChanged);
    else if (value == minimum && !specialValueText.isEmpty())
        updateEdit();
    q->updateGeometry();
}

// Without wrapping the value is clamped. With wrapping but no step information it jumps to the
// opposite bound, so in 0 to 10 a -1 becomes 10. With steps and an old value, a step stops at the
// bound first and wraps only from there: 9 plus 3 gives 10, and 10 plus 1 gives 0.
QVariant TBXWAbstractSpinBoxPrivate::bound(const QVariant &val, const QVariant &old, int steps) const
{
    QVariant v = val;
    if (!wrapping || steps == 0 || old.isNull()) {
        if (variantCompare(v, minimum) < 0)
            v = wrapping ? maximum : minimum;
        if (variantCompare(v, maximum) > 0)
            v = wrapping ? minimum : maximum;
        return v;
    }
    const bool wasMin = old == minimum;
    const bool wasMax = old == maximum;
    const int oldcmp = variantCompare(v, old);
    const int maxcmp = variantCompare(v, maximum);
    const int mincmp = variantCompare(v, minimum);
    // True when the value moved against the step direction, as it does when an addition overflows.
    const bool wrapped = (oldcmp > 0 && steps < 0) || (oldcmp < 0 && steps > 0);
    if (maxcmp > 0)
        v = ((wasMax && !wrapped && steps > 0) || (steps < 0 && !wasMin && wrapped)) ? minimum : maximum;
    else if (wrapped && (maxcmp > 0 || mincmp < 0))
        v = ((wasMax && steps > 0) || (!wasMin && steps < 0)) ? minimum : maximum;
    else if (mincmp < 0)
        v = (!wasMax && !wasMin) ? minimum : maximum;
    return v;
}

// The old value is kept first so that EmitIfChanged compares it with the bounded result, not with
// val. cleared must be reset before updateEdit, which leaves a cleared box alone.
void TBXWAbstractSpinBoxPrivate::setValue(const QVariant &val, EmitPolicy policy, bool doUpdate)
{
    const QVariant old = value;
    value = bound(val);
    pendingEmit = false;
    cleared = false;
    if (doUpdate)
        updateEdit();
    q->update();
    if (policy == AlwaysEmit || (policy == EmitIfChanged && old != value))
        emitSignals(policy, old);
}

// Shows the special text in place of prefix, value and suffix when the value equals the minimum.
// Text that already matches is not set again, since setPlainText would drop the cursor position
// and the undo history.
void TBXWAbstractSpinBoxPrivate::updateEdit()
{
    if (type == QVariant::Invalid || !edit)
        return;
    const QString newText = (value == minimum && !specialValueText.isEmpty())
        ? specialValueText
        : prefix + textFromValue(value) + suffix;
    if (newText == edit->toPlainText() || cleared)
        return;
    // Listeners of the editor should not take this write for typing. The earlier blocking state is
    // restored afterwards.
    const bool blocked = edit->blockSignals(true);
    edit->setPlainText(newText);
    edit->blockSignals(blocked);
    q->update();
}

// Empty hook: setValue calls it after storing the new value and passes the previous one, for
// subclasses that have signals to emit.
void TBXWAbstractSpinBoxPrivate::emitSignals(EmitPolicy, const QVariant &)
{
}

// setValue bounds the parsed value and rewrites the text in its normal form. valueFromText gets
// the text with prefix and suffix still in it. A cleared box keeps its stored value.
void TBXWAbstractSpinBoxPrivate::interpret(EmitPolicy policy)
{
    if (type == QVariant::Invalid || cleared || !edit)
        return;
    const QVariant v = valueFromText(edit->toPlainText());
    clearCache();
    setValue(v, policy, true);
}

QString TBXWAbstractSpinBoxPrivate::textFromValue(const QVariant &) const
{
    return QString();
}

QVariant TBXWAbstractSpinBoxPrivate::valueFromText(const QString &) const
{
    return QVariant();
}

void TBXWAbstractSpinBoxPrivate::editorCursorPositionChanged(int, int)
{
}

// Makes all sub-controls testable, even those the option would leave out, and stores both the
// control that was hit and its rectangle.
QStyle::SubControl TBXWAbstractSpinBoxPrivate::newHoverControl(const QPoint &pos)
{
    QStyleOptionSpinBox option;
    q->initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    hoverControl = q->style()->hitTestComplexControl(QStyle::CC_SpinBox, &option, pos, q);
    hoverRect = q->style()->subControlRect(QStyle::CC_SpinBox, &option, hoverControl, q);
    return hoverControl;
}

bool TBXWAbstractSpinBoxPrivate::updateHoverControl(const QPoint &pos)
{
    const QRect lastHoverRect = hoverRect;
    const QStyle::SubControl lastHoverControl = hoverControl;
    const bool doesHover = q->testAttribute(Qt::WA_Hover);
    // newHoverControl overwrites the stored control and rectangle, so it must run after the old
    // ones are copied. It stands first in the condition so that they are refreshed even when
    // hovering is off.
    if (lastHoverControl != newHoverControl(pos) && doesHover) {
        q->update(lastHoverRect);
        q->update(hoverRect);
        return true;
    }
    return !doesHover;
}

void TBXWAbstractSpinBoxPrivate::clearCache() const
{
    // No text or validation cache is kept: nothing is ever validated.
}

// The style decides the editor's area, so this has to run after a change of size, frame, style or
// layout direction.
void TBXWAbstractSpinBoxPrivate::updateEditFieldGeometry()
{
    if (!edit)
        return;
    QStyleOptionSpinBox option;
    q->initStyleOption(&option);
    option.subControls = QStyle::SC_SpinBoxEditField;
    edit->setGeometry(q->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, q));
}

// Ends a running press: no button, no timers, no acceleration. A timer id of -1 means that the
// timer is not running.
void TBXWAbstractSpinBoxPrivate::reset()
{
    buttonState = None;
    if (spinClickTimerId != -1)
        q->killTimer(spinClickTimerId);
    if (spinClickThresholdTimerId != -1)
        q->killTimer(spinClickThresholdTimerId);
    spinClickTimerId = spinClickThresholdTimerId = -1;
    acceleration = 0;
    q->update();
}

// --- the box -------------------------------------------------------------------

TBXWAbstractSpinBox::TBXWAbstractSpinBox(QWidget *parent)
    : TBXWAbstractSpinBox(*new TBXWAbstractSpinBoxPrivate, parent)
{
}

// Takes ownership of dd. The back pointer must be set before init, which reaches the widget
// through q when it places the editor.
TBXWAbstractSpinBox::TBXWAbstractSpinBox(TBXWAbstractSpinBoxPrivate &dd, QWidget *parent)
    : QWidget(parent)
    , d_spin(&dd)
{
    d_spin->q = this;
    init();
    setObjectName(QStringLiteral("TBXWAbstractSpinBox"));
}

// Defined here because QScopedPointer needs the complete private class to delete it.
TBXWAbstractSpinBox::~TBXWAbstractSpinBox() = default;

void TBXWAbstractSpinBox::init()
{
    auto *edit = new TBXPlainTextEdit(this);
    edit->setContentsMargins(0, 0, 0, 0);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setFixedHeight(height());
    setLineEdit(edit);
    edit->setObjectName(QStringLiteral("TBXPlainTextEdit"));

    QStyleOptionSpinBox option;
    initStyleOption(&option);
    d_spin->spinClickTimerInterval = style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, &option, this);
    d_spin->spinClickThresholdTimerInterval = style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, &option, this);

    setFocusPolicy(Qt::WheelFocus);
    setSizePolicy(QSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed, QSizePolicy::SpinBox));
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_MacShowFocusRect);
}

bool TBXWAbstractSpinBox::wrapping() const { return d_spin->wrapping; }
void TBXWAbstractSpinBox::setWrapping(bool wrapping) { d_spin->wrapping = wrapping; }
bool TBXWAbstractSpinBox::hasFrame() const { return d_spin->frame; }

void TBXWAbstractSpinBox::setFrame(bool frame)
{
    d_spin->frame = frame;
    update();
    d_spin->updateEditFieldGeometry();
}

Qt::Alignment TBXWAbstractSpinBox::alignment() const { return Qt::AlignLeft; }
void TBXWAbstractSpinBox::setAlignment(Qt::Alignment) {}
bool TBXWAbstractSpinBox::isReadOnly() const { return d_spin->readOnly; }

void TBXWAbstractSpinBox::setReadOnly(bool readOnly)
{
    d_spin->readOnly = readOnly;
    d_spin->edit->setReadOnly(readOnly);
    update();
}

QString TBXWAbstractSpinBox::specialValueText() const { return d_spin->specialValueText; }

void TBXWAbstractSpinBox::setSpecialValueText(const QString &text)
{
    d_spin->specialValueText = text;
    d_spin->cachedSizeHint = QSize();
    d_spin->clearCache();
    d_spin->updateEdit();
}

// Returns the raw editor text, prefix and suffix included.
QString TBXWAbstractSpinBox::text() const { return d_spin->edit->toPlainText(); }
bool TBXWAbstractSpinBox::isAccelerated() const { return d_spin->accelerate; }
void TBXWAbstractSpinBox::setAccelerated(bool on) { d_spin->accelerate = on; }
bool TBXWAbstractSpinBox::hasAcceptableInput() const { return true; }
bool TBXWAbstractSpinBox::keyboardTracking() const { return d_spin->keyboardTracking; }
void TBXWAbstractSpinBox::setKeyboardTracking(bool on) { d_spin->keyboardTracking = on; }
QPlainTextEdit *TBXWAbstractSpinBox::lineEdit() const { return d_spin->edit; }

// Null keeps the current editor, so d_spin->edit stays non-null after init and the other methods
// use it unchecked.
void TBXWAbstractSpinBox::setLineEdit(QPlainTextEdit *edit)
{
    if (!edit)
        return;
    if (edit != d_spin->edit)
        delete d_spin->edit;
    d_spin->edit = edit;
    if (edit->parent() != this)
        edit->setParent(this);
    edit->setFocusProxy(this);
    edit->setAcceptDrops(false);
    d_spin->updateEditFieldGeometry();
    // The editor leaves the context menu to its parent, so contextMenuEvent of the box builds it.
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    if (isVisible()) {
        // A child added to a visible parent stays hidden until it is shown explicitly.
        edit->show();
        d_spin->updateEdit();
    }
}

// While a button is down the option is sunken and has no active control; otherwise the hovered
// control is active. Hit tests, size hints, editor placement and painting all start from this
// option, so a change here affects layout as well as looks.
void TBXWAbstractSpinBox::initStyleOption(QStyleOptionSpinBox *option) const
{
    if (!option)
        return;
    option->initFrom(this);
    option->activeSubControls = QStyle::SC_None;
    option->buttonSymbols = static_cast<QAbstractSpinBox::ButtonSymbols>(d_spin->buttonSymbols);
    option->subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
    if (d_spin->buttonSymbols != QAbstractSpinBox::NoButtons)
        option->subControls |= QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    if (d_spin->buttonState)
        option->state |= QStyle::State_Sunken;
    else
        option->activeSubControls = d_spin->hoverControl;
    option->frame = d_spin->frame;
}

namespace {

// Width of the widest text the box can show: either bound (cut to 18 characters)
// with the fixed content, or the special-value text.
int widestText(const TBXWAbstractSpinBoxPrivate *d, const QFontMetrics &metrics, const QString &fixedContent)
{
    int w = 0;
    for (const QVariant &bound : {d->minimum, d->maximum}) {
        QString s = d->textFromValue(bound);
        s.truncate(18);
        w = qMax(w, metrics.horizontalAdvance(s + fixedContent));
    }
    if (!d->specialValueText.isEmpty())
        w = qMax(w, metrics.horizontalAdvance(d->specialValueText));
    return w;
}

} // namespace

// The width is measured once and kept until the cache is reset to an invalid size. The editor's
// height only feeds the style's calculation, since fixedHeight replaces the resulting height.
QSize TBXWAbstractSpinBox::sizeHint() const
{
    if (d_spin->cachedSizeHint.width() < 1 || d_spin->cachedSizeHint.height() < 1) {
        ensurePolished();
        const int h = d_spin->edit->sizeHint().height();
        int w = widestText(d_spin.data(), fontMetrics(), d_spin->prefix + d_spin->suffix + QLatin1Char(' '));
        w += 2; // room for the blinking cursor
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        d_spin->cachedSizeHint = style()->sizeFromContents(QStyle::CT_SpinBox, &option, QSize(w, h), this)
                                     .expandedTo(QApplication::globalStrut());
        d_spin->cachedSizeHint.setHeight(fixedHeight);
    }
    return QSize(d_spin->cachedSizeHint.width(), fixedHeight);
}

// Works like sizeHint but leaves the suffix out of the measured text, so the box may shrink below
// its preferred width.
QSize TBXWAbstractSpinBox::minimumSizeHint() const
{
    if (d_spin->cachedMinimumSizeHint.width() < 1 || d_spin->cachedMinimumSizeHint.height() < 1) {
        ensurePolished();
        const int h = d_spin->edit->minimumSizeHint().height();
        int w = widestText(d_spin.data(), fontMetrics(), d_spin->prefix + QLatin1Char(' '));
        w += 2;
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        d_spin->cachedMinimumSizeHint = style()->sizeFromContents(QStyle::CT_SpinBox, &option, QSize(w, h), this)
                                            .expandedTo(QApplication::globalStrut());
        d_spin->cachedMinimumSizeHint.setHeight(fixedHeight);
    }
    return QSize(d_spin->cachedMinimumSizeHint.width(), fixedHeight);
}

QVariant TBXWAbstractSpinBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    return d_spin->edit->inputMethodQuery(query);
}

void TBXWAbstractSpinBox::selectAll()
{
    d_spin->edit->selectAll();
}

// Keeps the stored value. Until setValue runs again, cleared makes updateEdit and interpret return
// early, so the emptied text is neither replaced by the old value nor read as a new one.
void TBXWAbstractSpinBox::clear()
{
    d_spin->edit->setPlainText(d_spin->prefix + d_spin->suffix);
    d_spin->cleared = true;
}

bool TBXWAbstractSpinBox::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        d_spin->cachedSizeHint = d_spin->cachedMinimumSizeHint = QSize();
        break;
    case QEvent::ApplicationLayoutDirectionChange:
    case QEvent::LayoutDirectionChange:
        d_spin->updateEditFieldGeometry();
        break;
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
        d_spin->updateHoverControl(static_cast<const QHoverEvent *>(event)->pos());
        break;
    case QEvent::ShortcutOverride:
        // The editor is asked first, so that editing keys it claims are not taken by a window or
        // menu shortcut.
        if (editEvent(d_spin->edit, event))
            return true;
        break;
    case QEvent::InputMethod:
        return editEvent(d_spin->edit, event);
    default:
        break;
    }
    return QWidget::event(event);
}

void TBXWAbstractSpinBox::timerEvent(QTimerEvent *event)
{
    // The repeat timers keep Qt's spin-box rhythm but never step.
    if (event->timerId() == d_spin->spinClickThresholdTimerId) {
        // The threshold timer fires once and hands over to the repeating timer.
        killTimer(d_spin->spinClickThresholdTimerId);
        d_spin->spinClickThresholdTimerId = -1;
        d_spin->effectiveSpinRepeatRate = (d_spin->buttonState & TBXWAbstractSpinBoxPrivate::Keyboard)
            ? QGuiApplication::styleHints()->keyboardAutoRepeatRate()
            : d_spin->spinClickTimerInterval;
        d_spin->spinClickTimerId = startTimer(d_spin->effectiveSpinRepeatRate);
    } else if (event->timerId() == d_spin->spinClickTimerId) {
        if (d_spin->accelerate) {
            // Each tick takes 5 percent of the starting rate off the interval as long as at least
            // 10 ms remain: a rate of 100 runs at 100, 95, 90 and so on. Below a rate of 20 the
            // product truncates to 0 and the pace stays the same.
            d_spin->acceleration += static_cast<int>(d_spin->effectiveSpinRepeatRate * 0.05);
            if (d_spin->effectiveSpinRepeatRate - d_spin->acceleration >= 10) {
                killTimer(d_spin->spinClickTimerId);
                d_spin->spinClickTimerId = startTimer(d_spin->effectiveSpinRepeatRate - d_spin->acceleration);
            }
        }
    } else {
        QWidget::timerEvent(event);
    }
}

void TBXWAbstractSpinBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || d_spin->buttonState != TBXWAbstractSpinBoxPrivate::None)
        return;
    d_spin->updateHoverControl(event->pos());
    event->accept();
}

void TBXWAbstractSpinBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (d_spin->buttonState & TBXWAbstractSpinBoxPrivate::Mouse)
        d_spin->reset();
    event->accept();
}

void TBXWAbstractSpinBox::mouseMoveEvent(QMouseEvent *event)
{
    d_spin->updateHoverControl(event->pos());
}

void TBXWAbstractSpinBox::wheelEvent(QWheelEvent *event)
{
    // Accepting the event without using it keeps a surrounding scroll area from scrolling while
    // the mouse is over the box.
    event->accept();
}

void TBXWAbstractSpinBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_U:
        if ((event->modifiers() & Qt::ControlModifier)
            && QGuiApplication::platformName() == QLatin1String("xcb")) {
            event->accept();
            // The key is consumed in read-only mode too; just the clearing is skipped.
            if (!isReadOnly())
                clear();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        break;
    default:
        if (event == QKeySequence::SelectAll) {
            selectAll();
            event->accept();
            return;
        }
        break;
    }
    editEvent(d_spin->edit, event);
    // Keys can arrive while the box is not visible. The flag makes the next showEvent keep their
    // text instead of rewriting it from the value.
    if (!isVisible())
        d_spin->ignoreUpdateEdit = true;
}

void TBXWAbstractSpinBox::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeat sends releases while the key is still held, so these do not end the press.
    if ((d_spin->buttonState & TBXWAbstractSpinBoxPrivate::Keyboard) && !event->isAutoRepeat())
        d_spin->reset();
    else
        editEvent(d_spin->edit, event);
}

void TBXWAbstractSpinBox::focusInEvent(QFocusEvent *event)
{
    editEvent(d_spin->edit, event);
    // Tabbing in selects the whole text; other ways of gaining focus leave the selection alone.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        selectAll();
    QWidget::focusInEvent(event);
}

// The text is interpreted before updateEdit rewrites it from the value, or pending input would be
// lost. The signal comes last, when value and text have settled.
void TBXWAbstractSpinBox::focusOutEvent(QFocusEvent *event)
{
    if (d_spin->pendingEmit)
        d_spin->interpret(TBXWAbstractSpinBoxPrivate::EmitIfChanged);
    d_spin->reset();
    editEvent(d_spin->edit, event);
    d_spin->updateEdit();
    QWidget::focusOutEvent(event);
    emit editingFinished();
}

// A new style brings other timings and another edit area. Disabling the box or losing window
// activation stops a running repeat, and losing activation also interprets pending text.
void TBXWAbstractSpinBox::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::StyleChange:
        d_spin->spinClickTimerInterval = style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, this);
        d_spin->spinClickThresholdTimerInterval = style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, this);
        d_spin->reset();
        d_spin->updateEditFieldGeometry();
        break;
    case QEvent::EnabledChange:
        if (!isEnabled())
            d_spin->reset();
        break;
    case QEvent::ActivationChange:
        if (!isActiveWindow()) {
            d_spin->reset();
            if (d_spin->pendingEmit)
                d_spin->interpret(TBXWAbstractSpinBoxPrivate::EmitIfChanged);
        }
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

// Brings the text in line with the value, except once after keys were handled while the box was
// not visible.
void TBXWAbstractSpinBox::showEvent(QShowEvent *)
{
    d_spin->reset();
    if (d_spin->ignoreUpdateEdit)
        d_spin->ignoreUpdateEdit = false;
    else
        d_spin->updateEdit();
}

void TBXWAbstractSpinBox::hideEvent(QHideEvent *event)
{
    d_spin->reset();
    if (d_spin->pendingEmit)
        d_spin->interpret(TBXWAbstractSpinBoxPrivate::EmitIfChanged);
    QWidget::hideEvent(event);
}

void TBXWAbstractSpinBox::closeEvent(QCloseEvent *event)
{
    d_spin->reset();
    // setValue clears pendingEmit, so a value taken over here is not interpreted again by the hide
    // that follows.
    if (d_spin->pendingEmit)
        d_spin->interpret(TBXWAbstractSpinBoxPrivate::EmitIfChanged);
    QWidget::closeEvent(event);
}

void TBXWAbstractSpinBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    d_spin->updateEditFieldGeometry();
    update();
}

// The editor is a child widget and paints the text on top of this.
void TBXWAbstractSpinBox::paintEvent(QPaintEvent *)
{
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    QStylePainter painter(this);
    painter.drawComplexControl(QStyle::CC_SpinBox, option);
}

void TBXWAbstractSpinBox::contextMenuEvent(QContextMenuEvent *event)
{
    // exec runs its own event loop, in which the menu can be destroyed. The QPointer is then null,
    // and the delete below does nothing.
    QPointer<QMenu> menu = d_spin->edit->createStandardContextMenu();
    if (!menu)
        return;
    menu->addSeparator();
    menu->addAction(tbxTr("&Step up"));
    menu->addAction(tbxTr("Step &down"));
    menu->addSeparator();
    // For a request not made by mouse, half the box size is added: an x of 0 in a box of 100 by 25
    // opens the menu 50 to the right of and 12 below the top-left corner.
    const QPoint pos = (event->reason() == QContextMenuEvent::Mouse)
        ? event->globalPos()
        : mapToGlobal(QPoint(event->pos().x(), 0)) + QPoint(width() / 2, height() / 2);
    menu->exec(pos);
    delete static_cast<QMenu *>(menu);
    event->accept();
}
