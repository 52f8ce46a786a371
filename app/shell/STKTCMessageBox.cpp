#include "STKTCMessageBox.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QSpacerItem>

#include <algorithm>

namespace {

// Room a window frame takes beside the title: its icon and its buttons.
const int frameRoom = 160;

}

STKTCMessageBox::STKTCMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                                 QWidget* parent)
    : QMessageBox(icon, title, text, buttons, parent)
{
    // A box as narrow as a short text would show its title cut ("导…表").
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        const int width = fontMetrics().horizontalAdvance(title) * 3 / 2 + frameRoom;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
}

void STKTCMessageBox::setCentreArea(const QRect& area)
{
    m_area = area;
}

void STKTCMessageBox::showEvent(QShowEvent* event)
{
    // The box takes its final size here, after a dialog is placed: placed by the size
    // it had before, it stood off centre. Placed again before its window is mapped.
    QMessageBox::showEvent(event);
    placeOverOwner();
}

void STKTCMessageBox::placeOverOwner()
{
    QRect over = m_area;
    // A window maximised at the start may not have its full size yet: its screen
    // is where it will stand.
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr)
        if (owner->isVisible())
            over = owner->isMaximized() && owner->screen() ? owner->screen()->availableGeometry() : owner->frameGeometry();
    const QScreen* screen = over.isEmpty() ? QGuiApplication::primaryScreen() : QGuiApplication::screenAt(over.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    if (over.isEmpty())
        over = available;
    QPoint corner = over.center() - QPoint(width() / 2, height() / 2);
    if (!available.isEmpty()) {
        corner.setX(std::max(available.left(), std::min(corner.x(), available.right() - width())));
        corner.setY(std::max(available.top(), std::min(corner.y(), available.bottom() - height())));
    }
    move(corner);
}
