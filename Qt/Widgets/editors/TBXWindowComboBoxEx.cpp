/*
 * Draws a text box with an arrow or ellipsis button and runs the popup window that opens from it.
 * A left press on the button asks listeners through shouldShowPopup, then showPopup creates the
 * popup on demand, and the popup places itself by the box's global position before it appears.
 * When the popup hides, its onHide signal leads back to doPopupHide, which raises the button again
 * and restores the hidden style state. The classes use each other's private data as friends: the
 * box hands down the animation setting, and the popup reads the box's focus request.
 */
#include "TBXWindowComboBoxEx.h"
#include "TBXWAbstractSpinBox_p.h"

#include "TBXPlainTextEdit.h"
#include "TBXScrollStyle.h"
#include "TBXShadow.h"
#include "TBXStyleSheet.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSizeGrip>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QStylePainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

const char *const windowComboSheetPath = ":/qsses/TBXWindowComboBoxEx.qss";
const int gripRoom = 18;
const int minimumPopupHeight = 30;
// In milliseconds, counted from the popup's show event.
const int editorFocusDelay = 10;

// The drop-down arrow's rectangle in the box's own coordinates.
QRect comboArrowRect(const QWidget *box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    return box->style()->proxy()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
}

// QGuiApplication::screenAt gives null for a point in no screen, such as a box dragged partly off
// the desktop, so the widget's own screen and then the primary one stand in.
QScreen *screenAt(const QPoint &point, const QWidget *widget)
{
    if (QScreen *screen = QGuiApplication::screenAt(point))
        return screen;
    if (widget && widget->screen())
        return widget->screen();
    return QGuiApplication::primaryScreen();
}

}

class TBXWindowComboBoxExPrivate : public TBXWAbstractSpinBoxPrivate
{
public:
    bool hadFocus = false;
    bool popupEnabled = true;
    bool passThroughFilter = true;
    bool popupOnFocus = false;
    bool closeSignalOnOutsidePress = false;
    // Either 0 or QStyle::State_Sunken; paintEvent turns it into the pressed look of the button.
    int arrowState = 0;
    TBXComboBoxPopupEx *popup = nullptr;
    // A one-time request: setEditorFocus clears it once it has moved the focus.
    bool focusEditorOnShow = false;
    int buttonKind = TBXWindowComboBoxEx::ArrowButton;
    bool animatePopup = true;
    bool hasBorder = true;
};

class TBXComboBoxPopupExPrivate
{
public:
    // A QPointer, so it turns null by itself if the client deletes the widget first.
    QPointer<QWidget> popupWidget;
    QPoint pressPosition;
    QSizeGrip *sizeGrip = nullptr;
    bool sizeGripEnabled = false;
    bool resizeCursorShown = false;
    bool resizing = false;
    // Written by placePopup and read by placeSizeGrip, which puts the grip on the edge away from
    // the box.
    bool shownBelow = true;
    // Set once in the popup's constructor; placePopup works with this size through sizeHint.
    QSize preferredSize = QSize(-1, -1);
    int effectDuration = 150;
    bool animate = true;
    QVBoxLayout *layout = nullptr;
};

// --- TBXWindowComboBoxEx -------------------------------------------------------

TBXWindowComboBoxEx::TBXWindowComboBoxEx(QWidget *parent)
    : TBXWAbstractSpinBox(*new TBXWindowComboBoxExPrivate, parent)
{
    setWrapping(true);
    setInputMethodHints(Qt::ImhPreferNumbers);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    priv()->popupEnabled = true;
    // A virtual call made inside the constructor, so this class's version runs even when a
    // subclass overrides it.
    updateEditorGeometry();
    update();
    setStyle(new TBXScrollStyle(this, true));
    setHasBorder(true);
    setObjectName(QStringLiteral("TBXWindowComboBoxEx"));
    setPopupState(false);
    loadStyleSheet(this, QString::fromLatin1(windowComboSheetPath));
    (new TBXShadow(this))->install();
    connect(lineEdit(), &QPlainTextEdit::cursorPositionChanged, this, &TBXWindowComboBoxEx::doCursorPositionChanged);
    connect(lineEdit(), &QPlainTextEdit::selectionChanged, this, &TBXWindowComboBoxEx::doSelectionChanged);
}

TBXWindowComboBoxEx::~TBXWindowComboBoxEx()
{
    // The popup is also a QObject child of the box. Deleting it here takes it off the child list,
    // so the base destructor does not delete it again; a popup that was never created is null,
    // which delete accepts.
    delete priv()->popup;
}

TBXWindowComboBoxExPrivate *TBXWindowComboBoxEx::priv() const
{
    // The cast holds because the constructor hands the base class a TBXWindowComboBoxExPrivate.
    return static_cast<TBXWindowComboBoxExPrivate *>(d_spin.data());
}

TBXComboBoxPopupEx *TBXWindowComboBoxEx::popup() const
{
    return priv()->popup;
}

QString TBXWindowComboBoxEx::text() const
{
    return lineEdit()->toPlainText();
}

void TBXWindowComboBoxEx::setText(const QString &text)
{
    lineEdit()->setPlainText(text);
}

void TBXWindowComboBoxEx::setEditable(bool editable)
{
    lineEdit()->setReadOnly(!editable);
}

void TBXWindowComboBoxEx::setHasBorder(bool hasBorder)
{
    priv()->hasBorder = hasBorder;
    if (hasBorder)
        return;
    // The property has to be set before the sheet is loaded again, since Qt does not re-evaluate
    // property selectors when a dynamic property changes.
    lineEdit()->setProperty("borderStyle", "noBorder");
    loadStyleSheet(this, QString::fromLatin1(windowComboSheetPath));
}

bool TBXWindowComboBoxEx::hasSelectedText() const
{
    return lineEdit()->textCursor().hasSelection();
}

void TBXWindowComboBoxEx::cut() { lineEdit()->cut(); }
void TBXWindowComboBoxEx::copy() { lineEdit()->copy(); }
void TBXWindowComboBoxEx::paste() { lineEdit()->paste(); }

void TBXWindowComboBoxEx::deleteSelectedText()
{
    QTextCursor cursor = lineEdit()->textCursor();
    if (!cursor.hasSelection())
        return;
    cursor.removeSelectedText();
    // textCursor returns a copy, so the changed cursor is put back to move the editor's own one.
    lineEdit()->setTextCursor(cursor);
}

void TBXWindowComboBoxEx::doSelectionChanged() { emit selectionChanged(); }
void TBXWindowComboBoxEx::doCursorPositionChanged() { emit cursorPositionChanged(); }

// Builds the state name that the style sheet can select on: ArrowButton with shown true gives
// "ComboBoxArrow-show", and NoButton with false gives just "-hide".
void TBXWindowComboBoxEx::setPopupState(bool shown)
{
    QString kind;
    switch (priv()->buttonKind) {
    case ArrowButton: kind = QStringLiteral("ComboBoxArrow"); break;
    case EllipsisButton: kind = QStringLiteral("Ellipsis"); break;
    default: break;
    }
    lineEdit()->setProperty("TBXPlainTextEditState", kind + (shown ? QStringLiteral("-show") : QStringLiteral("-hide")));
    loadStyleSheet(this, QString::fromLatin1(windowComboSheetPath));
}

void TBXWindowComboBoxEx::setPopupWidget(QWidget *widget)
{
    if (!widget) {
        qWarning("GWindowComboBox::setPopupWidget: Cannot set a null popup widget");
        return;
    }
    // With popups disabled the widget is not taken over, so it stays with the caller.
    if (!priv()->popupEnabled)
        return;
    ensurePopup(widget);
}

// Creates the popup on the first call, even with a null widget, and makes the connections only
// then, so later calls cannot double them. On an existing popup a null widget means "keep the
// current content".
void TBXWindowComboBoxEx::ensurePopup(QWidget *widget)
{
    TBXWindowComboBoxExPrivate *d = priv();
    if (!d->popup) {
        d->popup = new TBXComboBoxPopupEx(this, widget);
        d->popup->setObjectName(QStringLiteral("TBXComboBoxPopupEx"));
        connect(d->popup, &TBXComboBoxPopupEx::onHide, this, &TBXWindowComboBoxEx::doPopupHide);
        connect(d->popup, &TBXComboBoxPopupEx::shouldShowPopup, this, &TBXWindowComboBoxEx::shouldShowPopup);
        d->popup->installEventFilter(this);
    } else if (widget) {
        d->popup->setPopupWidget(widget);
    }
    // Copied on each call, so a changed animatePopup takes effect at the next showPopup.
    d->popup->d->animate = d->animatePopup;
}

void TBXWindowComboBoxEx::showPopup()
{
    TBXWindowComboBoxExPrivate *d = priv();
    if (d->popup && d->popup->isVisible())
        return;
    if (d->arrowState != QStyle::State_Sunken) {
        d->arrowState = QStyle::State_Sunken;
        update();
    }
    // Without an earlier setPopupWidget this yields an empty popup instead of a null pointer for
    // the next line.
    ensurePopup(nullptr);
    d->popup->show();
}

void TBXWindowComboBoxEx::updateEditorGeometry()
{
    QPlainTextEdit *edit = lineEdit();
    if (!edit)
        return;
    // With a button the editor is pinned to the full size of the box by equal minimum and maximum
    // sizes. Without one it is a pixel smaller each way, so a 160 x 24 box holds a 159 x 23
    // editor, and its position is left alone.
    if (priv()->buttonKind != NoButton) {
        edit->setMinimumSize(size());
        edit->setMaximumSize(size());
        edit->setGeometry(rect());
    } else {
        edit->setMinimumSize(width() - 1, height() - 1);
        edit->setMaximumSize(width() - 1, height() - 1);
    }
}

void TBXWindowComboBoxEx::doPopupHide()
{
    TBXWindowComboBoxExPrivate *d = priv();
    // A repeated call finds 0 here and skips the repaint.
    if (d->arrowState != 0) {
        d->arrowState = 0;
        update();
    }
    emit onHide();
    setPopupState(false);
    updateEditorGeometry();
}

bool TBXWindowComboBoxEx::eventFilter(QObject *watched, QEvent *event)
{
    // Returns false, so the popup's events, which arrive here through the filter set in
    // ensurePopup, go on to the popup.
    return QObject::eventFilter(watched, event);
}

void TBXWindowComboBoxEx::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || priv()->buttonKind == NoButton) {
        TBXWAbstractSpinBox::mousePressEvent(event);
        return;
    }
    if (!comboArrowRect(this).contains(event->pos()))
        return;
    event->accept();
    bool value = true;
    // Listeners answer through the reference before emit returns, which needs a direct connection.
    // With no listener the value stays true and the popup opens.
    emit shouldShowPopup(value);
    if (!value)
        return;
    setPopupState(true);
    updateEditorGeometry();
    showPopup();
}

void TBXWindowComboBoxEx::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    emit keyPressType(static_cast<Qt::Key>(event->key()), handled);
    if (handled)
        return;
    // Return and Enter announce the end of editing but still go on to the base class below.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        emit editingFinished();
    }
    TBXWAbstractSpinBox::keyPressEvent(event);
}

void TBXWindowComboBoxEx::focusInEvent(QFocusEvent *event)
{
    TBXWAbstractSpinBox::focusInEvent(event);
    priv()->hadFocus = true;
}

void TBXWindowComboBoxEx::moveEvent(QMoveEvent *event)
{
    TBXWAbstractSpinBox::moveEvent(event);
    // The popup is a window of its own, placed in global coordinates when shown, so it would stay
    // behind when the box moves.
    if (priv()->popup && priv()->popup->isVisible())
        priv()->popup->hide();
}

void TBXWindowComboBoxEx::resizeEvent(QResizeEvent *)
{
    updateEditorGeometry();
}

void TBXWindowComboBoxEx::paintEvent(QPaintEvent *)
{
    TBXWindowComboBoxExPrivate *d = priv();
    const QStyle::SubControls frameAndArrows(7);

    QStyleOptionSpinBox spin;
    initStyleOption(&spin);
    spin.subControls = frameAndArrows;
    if (d->arrowState)
        spin.state |= QStyle::State_Sunken;
    else
        spin.state &= ~QStyle::State_Sunken;

    QStyleOptionComboBox combo;
    combo.initFrom(this);
    combo.state = spin.state;
    combo.activeSubControls = spin.activeSubControls;
    combo.subControls = frameAndArrows;
    combo.editable = true;
    combo.frame = spin.frame;
    // Only the drawn state changes: a read-only box looks disabled but keeps taking events.
    if (lineEdit()->isReadOnly())
        combo.state &= ~QStyle::State_Enabled;

    const QRect arrow = comboArrowRect(this);
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    // The hit test runs on a copy with all sub-controls switched on, so the mask used for drawing
    // does not limit what can be hit.
    QStyleOptionComboBox hitOption = combo;
    hitOption.subControls = QStyle::SC_All;
    const QStyle::SubControl hit = style()->hitTestComplexControl(QStyle::CC_ComboBox, &hitOption, cursor, this);
    // Over the arrow the part under the mouse is added to the active ones. Elsewhere only that
    // part may stay active, and a miss, which is SC_None or 0, clears them all.
    if (arrow.contains(cursor))
        combo.activeSubControls |= hit;
    else
        combo.activeSubControls &= hit;

    QStylePainter painter(this);
    if (d->buttonKind == ArrowButton) {
        painter.drawComplexControl(QStyle::CC_ComboBox, combo);
    } else if (d->buttonKind == EllipsisButton) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = arrow;
        painter.drawControl(QStyle::CE_PushButton, button);
        painter.setPen(Qt::black);
        // Three dots on the middle row. For an arrow rectangle from x = 140 to 159 they land at
        // 142, 149 and 157.
        const int y = arrow.center().y();
        painter.drawPoint(arrow.left() + 2, y);
        painter.drawPoint(arrow.center().x(), y);
        painter.drawPoint(arrow.right() - 2, y);
        const int top = lineEdit()->y();
        painter.fillRect(QRect(QPoint(lineEdit()->width(), top),
                               QPoint(width() - arrow.width() - 1, top + arrow.height() - 4)),
                         Qt::white);
    }
}

void TBXWindowComboBoxEx::contextMenuEvent(QContextMenuEvent *event)
{
    // exec runs a nested event loop in which the menu may be destroyed along with its parent; the
    // QPointer is then null and the delete below does nothing.
    QPointer<QMenu> menu = lineEdit()->createStandardContextMenu();
    if (!menu)
        return;
    // A menu asked for from the keyboard has no mouse position to use, so it opens half the box's
    // height below its top edge.
    const QPoint pos = (event->reason() == QContextMenuEvent::Mouse)
        ? event->globalPos()
        : mapToGlobal(QPoint(event->pos().x(), 0)) + QPoint(width() / 2, height() / 2);
    menu->exec(pos);
    delete static_cast<QMenu *>(menu);
    event->accept();
}

// --- TBXComboBoxPopupEx --------------------------------------------------------

TBXComboBoxPopupEx::TBXComboBoxPopupEx(QWidget *parent, QWidget *widget)
    : QDialog(parent, Qt::Popup)
    , d(new TBXComboBoxPopupExPrivate)
{
    // Lets the popup, a window of its own, still inherit font and palette from the box.
    setAttribute(Qt::WA_WindowPropagation);
    if (widget)
        setPopupWidget(widget);
    setFocusPolicy(Qt::ClickFocus);
    // As wide as the box and at least minimumPopupHeight high: a 220 x 25 box gives 220 x 30. The
    // base class's sizeHint is named outright because this class's version returns the very field
    // being set.
    d->preferredSize = parent ? QSize(parent->width(), qMax(parent->height(), minimumPopupHeight))
                              : QWidget::sizeHint();
}

TBXComboBoxPopupEx::~TBXComboBoxPopupEx() = default;

QWidget *TBXComboBoxPopupEx::popupWidget() const
{
    return d->popupWidget.data();
}

// Takes ownership of the widget: the layout makes it a child of the popup, and the next different
// widget deletes it. A null widget changes nothing.
void TBXComboBoxPopupEx::setPopupWidget(QWidget *widget)
{
    // Handing over the widget already held keeps it: deleting it first would
    // leave the popup holding a dead widget.
    if (!widget || widget == d->popupWidget)
        return;
    if (!d->layout) {
        d->layout = new QVBoxLayout(this);
        d->layout->setMargin(0);
        d->layout->setSpacing(0);
        // Keeps a strip at the bottom free for the size grip, which lies outside the layout.
        d->layout->setContentsMargins(0, 0, 0, gripRoom);
        d->layout->setDirection(QBoxLayout::TopToBottom);
    }
    if (d->popupWidget)
        delete d->popupWidget.data();
    d->popupWidget = widget;
    d->layout->addWidget(widget);
    widget->setFocus(Qt::OtherFocusReason);
    // Creates the grip for the first widget; for later ones the flag is already set and the call
    // returns at once.
    setSizeGripEnabled(true);
}

bool TBXComboBoxPopupEx::isSizeGripEnabled() const
{
    return d->sizeGripEnabled;
}

bool TBXComboBoxPopupEx::isShownBelow() const
{
    return d->shownBelow;
}

void TBXComboBoxPopupEx::setSizeGripEnabled(bool enabled)
{
    if (enabled == d->sizeGripEnabled)
        return;
    d->sizeGripEnabled = enabled;
    if (!enabled) {
        delete d->sizeGrip;
        // placeSizeGrip tests this pointer, so it must not outlive the grip.
        d->sizeGrip = nullptr;
        return;
    }
    d->sizeGrip = new QSizeGrip(this);
    d->sizeGrip->resize(d->sizeGrip->sizeHint());
    placeSizeGrip();
    // The grip is a sibling of the client's widget and would otherwise be covered where the two
    // overlap.
    d->sizeGrip->raise();
    d->sizeGrip->show();
}

// QSizeGrip works out which corner it drags from its position in the window, so the move also sets
// the direction of resizing. In a 220 x 130 popup a 13 x 13 grip goes to (207, 117) below the box
// and to (207, 0) above it; right-to-left layouts use x = 0.
void TBXComboBoxPopupEx::placeSizeGrip()
{
    if (!d->sizeGrip)
        return;
    const bool rtl = isRightToLeft();
    const QSize grip = d->sizeGrip->size();
    const int x = rtl ? 0 : width() - grip.width();
    const int y = d->shownBelow ? height() - grip.height() : 0;
    d->sizeGrip->move(x, y);
}

QSize TBXComboBoxPopupEx::sizeHint() const
{
    return d->preferredSize;
}

void TBXComboBoxPopupEx::placePopup()
{
    QWidget *box = parentWidget();
    if (!box)
        return;
    const bool rtl = box->isRightToLeft();
    const QRect inner = box->rect();
    const QPoint below = box->mapToGlobal(rtl ? inner.bottomRight() : inner.bottomLeft());
    const QPoint above = box->mapToGlobal(rtl ? inner.topRight() : inner.topLeft());
    const QSize size = sizeHint();
    // The available geometry leaves out task bars and docks, so the popup does not end up beneath
    // them.
    const QRect screen = screenAt(below, box)->availableGeometry();

    int x;
    if (!rtl) {
        x = below.x();
        // QRect::right is the last column inside, hence the ones. With a box at 1800, a width of
        // 220 and a right edge of 1919, the popup would end at 2019 and so starts at 1700 instead.
        if (x + size.width() - 1 > screen.right())
            x = screen.right() - size.width() + 1;
    } else {
        // Right-aligned with the box where the screen allows it.
        x = qMin(below.x() - size.width(), screen.right() - size.width() + 1);
    }
    // Done last, so a popup wider than the screen keeps its left edge visible.
    x = qMax(x, screen.left());

    int y = below.y();
    d->shownBelow = true;
    // Too little room below sends the popup above the box. With the box's edges at 1046 and 1070,
    // a height of 30 and a screen bottom of 1079, it would end at 1099 and so starts at 1016. If
    // it still reaches past the bottom, its lower edge is aligned with the screen's.
    if (y + size.height() - 1 > screen.bottom()) {
        y = qMax(above.y() - size.height(), screen.top());
        d->shownBelow = false;
        if (y + size.height() - 1 > screen.bottom())
            y = screen.bottom() - size.height() + 1;
    }
    move(x, y);
    // Comes after shownBelow is settled, because the grip's edge depends on it.
    placeSizeGrip();
}

void TBXComboBoxPopupEx::scrollIn()
{
    // A downward roll-out: the visible part grows from the top edge.
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(d->effectDuration);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // The mask follows the current height: at 0.5 a popup 130 high shows 65 rows. At least one
        // row is kept, so the region does not become empty at the start.
        setMask(QRegion(0, 0, width(), qMax(1, static_cast<int>(height() * value.toDouble()))));
    });
    // A mask left in place would cut off whatever a later resize adds.
    connect(animation, &QVariantAnimation::finished, this, [this]() { clearMask(); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TBXComboBoxPopupEx::show()
{
    // Placed before it is shown, so it does not flash up at an old position.
    placePopup();
    const bool animate = d->animate && QApplication::isEffectEnabled(Qt::UI_AnimateCombo)
        && !window()->testAttribute(Qt::WA_DontShowOnScreen);
    QDialog::show();
    if (animate)
        scrollIn();
}

int TBXComboBoxPopupEx::exec()
{
    // QDialog::exec does not go through this class's show, so the popup is placed here and opens
    // without the roll-out.
    placePopup();
    return QDialog::exec();
}

void TBXComboBoxPopupEx::setEditorFocus()
{
    auto *box = qobject_cast<TBXWindowComboBoxEx *>(parentWidget());
    if (!box)
        return;
    TBXWindowComboBoxExPrivate *boxPrivate = box->priv();
    if (boxPrivate->focusEditorOnShow && !box->lineEdit()->hasFocus()) {
        box->lineEdit()->setFocus(Qt::OtherFocusReason);
        boxPrivate->focusEditorOnShow = false;
    }
}

void TBXComboBoxPopupEx::mousePressEvent(QMouseEvent *event)
{
    if (auto *box = qobject_cast<TBXWindowComboBoxEx *>(parentWidget())) {
        QRect arrow = comboArrowRect(box);
        // The press is compared in global coordinates, since box and popup are separate windows.
        // An open popup receives mouse presses outside itself too, which is how one on the arrow
        // gets here.
        arrow.moveTopLeft(box->mapToGlobal(arrow.topLeft()));
        if (arrow.contains(event->globalPos())) {
            // The press that closes the popup must not open it again.
            setAttribute(Qt::WA_NoMouseReplay);
            bool value = true;
            emit shouldShowPopup(value);
        }
    }
    QDialog::mousePressEvent(event);
}

void TBXComboBoxPopupEx::mouseReleaseEvent(QMouseEvent *event)
{
    d->resizing = false;
    emit onHide();
    QDialog::mouseReleaseEvent(event);
}

void TBXComboBoxPopupEx::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // No layout manages the grip, so it has to be moved to its corner after each change of size.
    if (d->sizeGripEnabled)
        placeSizeGrip();
}

void TBXComboBoxPopupEx::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The short delay lets the window finish showing before focus moves. Naming the popup as
    // receiver drops the call if the popup is destroyed first.
    QTimer::singleShot(editorFocusDelay, this, &TBXComboBoxPopupEx::setEditorFocus);
}

void TBXComboBoxPopupEx::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Reached however the popup was closed, so the box resets its button in doPopupHide without
    // knowing the cause.
    emit onHide();
}
