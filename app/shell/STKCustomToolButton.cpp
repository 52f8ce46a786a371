/*
 * Draws the button from a style sheet of image rules; the kept normal path also gives fitToImage
 * its size, so setImages comes first.
 */
#include "STKCustomToolButton.h"

#include <QPixmap>

STKCustomToolButton::STKCustomToolButton(QWidget* parent) : QToolButton(parent) {}

void STKCustomToolButton::setImages(const QString& normal, const QString& hover, const QString& disabled)
{
    m_normal = normal;
    m_hover = hover;
    m_disabled = disabled;
    // The plain rule comes first: hover and disabled override it by their state.
    setStyleSheet(QStringLiteral("QToolButton{image:url(%1);} \n").arg(normal)
                  + QStringLiteral("QToolButton:hover{image:url(%1);} \n").arg(hover)
                  + QStringLiteral("QToolButton:disabled{image: url(%1);} \n").arg(disabled));
}

void STKCustomToolButton::fitToImage()
{
    const QPixmap pixmap(m_normal);
    setFixedSize(pixmap.width(), pixmap.height());
}
