/*
 * Gives popups a painted shadow by filtering their events. install either prepares a combo box's
 * popup container or watches the target itself, and the filter acts only on widgets whose
 * hasShadow property is true. Show enlarges the popup and reserves margins for the shadow, Paint
 * draws into them, and Hide takes the growth back. The size changes are relative, so Show and Hide
 * have to come in pairs.
 */
#include "TBXShadow.h"

#include <QAbstractItemView>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QWidget>

namespace {

// The native popup shadow is switched off once per run. Linux popups carry no
// window-class shadow, so there is nothing to switch; only the flag remains.
bool systemShadowPending = true;

bool wantsShadow(const QObject *object)
{
    const QVariant value = object->property("hasShadow");
    return value.isValid() && value.toBool();
}

QColor shadowColour(int pass)
{
    switch (pass) {
    case 0: return QColor("#c0cce5");
    case 1: return QColor("#e1e5ed");
    default: break;
    }
    // For passes 2 to 7 only, one entry each: pass 2 gives grey 244 with alpha 90, pass 7 grey 254
    // with alpha 15. A larger shadowWidth needs more entries here.
    static const int alphas[] = {90, 60, 30, 30, 15, 15};
    const int grey = 240 + 2 * pass;
    return QColor(grey, grey, grey, alphas[pass - 2]);
}

}

TBXShadow::TBXShadow(QObject *parent)
    : QObject(parent)
    , target(parent)
{
}

void TBXShadow::install()
{
    if (!target)
        return;
    if (auto *comboBox = qobject_cast<QComboBox *>(target))
        setUpComboPopup(comboBox);
    else
        target->installEventFilter(this);
    switchOffSystemShadow();
}

bool TBXShadow::setUpComboPopup(QComboBox *comboBox)
{
    if (!comboBox)
        return false;
    QWidget *container = comboBox->view()->parentWidget();
    if (!container)
        return false;
    container->setWindowFlags(container->windowFlags() | Qt::FramelessWindowHint);
    // Lets the shadow's half-transparent colours blend with whatever lies behind the popup.
    container->setAttribute(Qt::WA_TranslucentBackground, true);
    container->installEventFilter(this);
    container->setProperty("hasShadow", true);
    return true;
}

void TBXShadow::switchOffSystemShadow()
{
    systemShadowPending = false;
}

bool TBXShadow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched->isWidgetType() && wantsShadow(watched)) {
        auto *popup = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Paint: paintShadow(popup); break;
        case QEvent::Show: onShow(popup); break;
        case QEvent::Hide: onHide(popup); break;
        default: break;
        }
    }
    // The base returns false, so the popup still handles the event and paints its content after
    // the shadow.
    return QObject::eventFilter(watched, event);
}

void TBXShadow::onShow(QWidget *popup)
{
    // Resizing and moving below may bring a nested Show, which must not enlarge the popup a second
    // time.
    if (!reentryAllowed)
        return;
    reentryAllowed = false;
    // The top edge has no shadow, so the height grows by one shadow width only: 100 by 200 becomes
    // 116 by 208.
    popup->setFixedWidth(popup->width() + 2 * shadowWidth);
    popup->setFixedHeight(popup->height() + shadowWidth);
    if (QLayout *layout = popup->layout())
        layout->setContentsMargins(shadowWidth, 0, shadowWidth, shadowWidth);
    // Line the popup's content up with the widget it drops from.
    if (QWidget *parent = popup->parentWidget()) {
        // With the parent at global x 300 and the popup at 305, shift is 5 and the popup moves to
        // 292; its content, 8 pixels in, then starts at 300.
        const int shift = parent->mapFromGlobal(popup->pos()).x();
        popup->move(popup->x() - shift - shadowWidth, popup->y());
    }
    reentryAllowed = true;
}

void TBXShadow::onHide(QWidget *popup)
{
    popup->setFixedWidth(popup->width() - 2 * shadowWidth);
    popup->setFixedHeight(popup->height() - shadowWidth);
    if (QLayout *layout = popup->layout())
        layout->setContentsMargins(0, 0, 0, 0);
}

void TBXShadow::paintShadow(QWidget *popup)
{
    QPainter painter(popup);
    const int right = popup->rect().right();
    const int bottom = popup->rect().bottom();
    for (int i = 0; i < shadowWidth; ++i) {
        painter.setPen(QPen(shadowColour(i), 1, Qt::SolidLine));
        // Pass 0 is the innermost outline and pass 7 lies on the widget's edge. In a popup 116 by
        // 208, pass 0 draws at x 7, y 200 and x 108, just outside the content's margins.
        const int x = 7 - i;
        const int y = bottom - 7 + i;
        const int rx = right - 7 + i;
        painter.drawLine(x, y, x, 0);
        painter.drawLine(x, y, rx, y);
        painter.drawLine(rx, y, rx, 0);
    }
}
