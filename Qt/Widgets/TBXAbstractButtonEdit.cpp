/*
 * Keeps an ellipsis button at the right edge of a widget and sorts the events of an inner editor
 * into button presses, events for the widget itself and events left to the editor. The filter
 * returns true when the editor must not see the event. Button clicks and keyboard shortcuts share
 * one slot, so listeners cannot tell them apart.
 */
#include "TBXAbstractButtonEdit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace {

const QString ellipsisText = QStringLiteral(" ...");

bool isReturn(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}

TBXAbstractButtonEdit::TBXAbstractButtonEdit(QWidget *parent)
    : QWidget(parent)
{
    button = new QPushButton(ellipsisText, this);
    placeButton();
    connect(button, &QPushButton::clicked, this, &TBXAbstractButtonEdit::onEllipsisButtonClicked);
}

void TBXAbstractButtonEdit::setModelIndex(const QModelIndex &index)
{
    modelIndex = index;
}

void TBXAbstractButtonEdit::onEllipsisButtonClicked()
{
    // Both overloads fire, the plain one first; a slot on it that calls setModelIndex changes the
    // index sent by the second.
    emit ellipsisButtonClicked();
    emit ellipsisButtonClicked(modelIndex);
}

int TBXAbstractButtonEdit::buttonTextWidth() const
{
    return qMax(18, button->fontMetrics().horizontalAdvance(ellipsisText));
}

void TBXAbstractButtonEdit::placeButton()
{
    const int w = buttonTextWidth();
    // With a text width of 20 in a 100 by 22 widget, the button is 21 by 24 at (80, -1), so it
    // overlaps the right, top and bottom edges by one pixel.
    button->resize(w + 1, height() + 2);
    button->move(width() - w, -1);
}

bool TBXAbstractButtonEdit::relay(QEvent *event)
{
    // Delivery is synchronous, and the event counts as consumed whatever the widget did with it.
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
            // The modifiers are compared for equality, so Ctrl+Shift+Return does not press the
            // button and is relayed.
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
    if (!blockFocusOutRelay) {
        // Hiding counts as leaving the editor only when it is a top-level window, such as a popup.
        if (event->type() == QEvent::FocusOut || (event->type() == QEvent::Hide && editor->isWindow()))
            return relay(event);
    }
    return false;
}
