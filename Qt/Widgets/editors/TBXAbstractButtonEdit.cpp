/*
 * Joins an inner editor, supplied by a derived class, with a button at the right, and decides
 * which of the editor's events go elsewhere. Clicks and shortcut keys meet in
 * onEllipsisButtonClicked, which emits two signals, the second with the index stored by
 * setModelIndex. filterEditorEvent sorts the inner editor's events into those handled here, those
 * relayed to this widget and those left to the editor.
 */
#include "TBXAbstractButtonEdit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace {

const QString ellipsisText = QStringLiteral(" ...");

}

class TBXAbstractButtonEditPrivate
{
public:
    // Guarded: the concrete edits delete it before this object goes.
    QPointer<QPushButton> button;
    QModelIndex modelIndex;
};

TBXAbstractButtonEdit::TBXAbstractButtonEdit(QWidget *parent)
    : QWidget(parent)
    , d(new TBXAbstractButtonEditPrivate)
{
    d->button = new QPushButton(ellipsisText, this);
    placeButton();
    connect(d->button, &QPushButton::clicked, this, &TBXAbstractButtonEdit::onEllipsisButtonClicked);
}

TBXAbstractButtonEdit::~TBXAbstractButtonEdit() = default;

QPushButton *TBXAbstractButtonEdit::ellipsisButton() const
{
    return d->button;
}

void TBXAbstractButtonEdit::setModelIndex(const QModelIndex &index)
{
    d->modelIndex = index;
}

void TBXAbstractButtonEdit::onEllipsisButtonClicked()
{
    // A grid's delegate may close its editor, this one, while it answers the first.
    const QPointer<TBXAbstractButtonEdit> alive(this);
    emit ellipsisButtonClicked();
    if (alive)
        emit ellipsisButtonClicked(d->modelIndex);
}

int TBXAbstractButtonEdit::buttonTextWidth() const
{
    return qMax(18, d->button->fontMetrics().horizontalAdvance(ellipsisText));
}

void TBXAbstractButtonEdit::placeButton()
{
    const int w = buttonTextWidth();
    d->button->resize(w + 1, height() + 2);
    // At width 100 and text width 18 the button starts at 82 and is 19 wide; the extra height and
    // the -1 let it stand out by one pixel above and below as well.
    d->button->move(width() - w, -1);
}

void TBXAbstractButtonEdit::layoutEditorAndButton(QWidget *editor)
{
    const int w = buttonTextWidth();
    // QRect counts its second point as inside: at width 100 and text width 18 the editor covers 0
    // to 83 and overlaps the button, which starts at 82, by two pixels.
    editor->setGeometry(QRect(QPoint(0, 0), QPoint(width() - w + 1, height() - 1)));
    placeButton();
}

bool TBXAbstractButtonEdit::relay(QEvent *event)
{
    QCoreApplication::sendEvent(this, event);
    return true;
}

bool TBXAbstractButtonEdit::filterEditorEvent(QWidget *editor, QEvent *event, bool multiLine)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The modifiers are compared for equality, so Ctrl+Shift+Enter is relayed like a plain
            // Enter.
            if (modifiers == Qt::ControlModifier) {
                onEllipsisButtonClicked();
                return true;
            }
            if (modifiers == Qt::AltModifier && multiLine) {
                handleLineEnd(true);
                return true;
            }
            return relay(event);
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (modifiers == Qt::AltModifier) {
                onEllipsisButtonClicked();
                return true;
            }
            if (multiLine)
                return relay(event);
            return false;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return relay(event);
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Right:
            return false;
        default:
            event->ignore();
            return false;
        }
    }
    // Key presses have all returned above, so this concerns other events only. A hide is relayed
    // only for an editor that is a window of its own.
    if (!blockFocusOutRelay) {
        if (event->type() == QEvent::FocusOut || (event->type() == QEvent::Hide && editor->isWindow()))
            return relay(event);
    }
    return false;
}
