/*
 * Paints skinned widgets from images that are cut into nine pieces. The panel, button and progress
 * bar all draw through SkinImage::paint, which leaves the target untouched for a null pixmap, so a
 * control without an image simply shows less. Public fields are read at paint time, and changing
 * one does not itself cause a repaint.
 */
#include "SkinControls.h"

#include <QPainter>

namespace duilib {

void SkinImage::paint(QPainter& painter, const QRect& target) const
{
    if (pixmap.isNull())
        return;
    const QRect source = pixmap.rect();
    const int l = corner.left(), t = corner.top(), r = corner.right(), b = corner.bottom();
    // When the corners leave no middle in the image or the target, the whole image is scaled
    // instead.
    if (l + r >= source.width() || t + b >= source.height() || l + r >= target.width() || t + b >= target.height()) {
        painter.drawPixmap(target, pixmap, source);
        return;
    }
    // Cut positions, each piece ending one pixel before the next begins. An image 30 wide with
    // left and right corners of 10 gives 0, 10, 20, 30; on a target 100 wide starting at 0 the
    // cuts are 0, 10, 90, 100, so source pixels 10 to 19 stretch over 10 to 89.
    const int xs[] = {0, l, source.width() - r, source.width()};
    const int ys[] = {0, t, source.height() - b, source.height()};
    const int xt[] = {target.left(), target.left() + l, target.right() + 1 - r, target.right() + 1};
    const int yt[] = {target.top(), target.top() + t, target.bottom() + 1 - b, target.bottom() + 1};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            painter.drawPixmap(QRect(QPoint(xt[column], yt[row]), QPoint(xt[column + 1] - 1, yt[row + 1] - 1)), pixmap,
                               QRect(QPoint(xs[column], ys[row]), QPoint(xs[column + 1] - 1, ys[row + 1] - 1)));
}

void SkinPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (backgroundColour.isValid() && backgroundColour.alpha() > 0)
        painter.fillRect(rect(), backgroundColour);
    background.paint(painter, rect());
    if (borderColour.isValid() && borderColour.alpha() > 0) {
        painter.setPen(borderColour);
        // A one-pixel outline reaches one pixel past the rectangle's size, so it is shrunk to keep
        // the right and bottom edges visible.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

SkinLabel::SkinLabel(QWidget* parent)
    : QLabel(parent)
{
    // Markup in a skin's text is shown as written, not interpreted.
    setTextFormat(Qt::PlainText);
}

void SkinLabel::setTextColours(const QColor& normal, const QColor& disabled)
{
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::WindowText, normal);
    p.setColor(QPalette::Inactive, QPalette::WindowText, normal);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    setPalette(p);
}

SkinButton::SkinButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void SkinButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A missing image falls through to the next choice: pushed, then hot, then normal. Keyboard
    // focus shows the hot image too.
    const SkinImage& image = isDown() && !pushed.isNull() ? pushed : (m_hot || hasFocus()) && !hot.isNull() ? hot : normal;
    image.paint(painter, rect());
    if (!text().isEmpty()) {
        painter.setPen(textColour);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
}

void SkinButton::enterEvent(QEvent*)
{
    m_hot = true;
    update();
}

void SkinButton::leaveEvent(QEvent*)
{
    m_hot = false;
    update();
}

void SkinProgress::setValue(int value)
{
    // Clamps to the bounds of this moment, so set minimum and maximum first.
    m_value = qBound(minimum, value, maximum);
    update();
}

void SkinProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    background.paint(painter, rect());
    if (maximum <= minimum)
        return;
    // Multiplied in 64 bits to avoid overflow before the division. A bar 200 wide with range 0 to
    // 100 and value 25 fills 50 pixels.
    const int width = int(qint64(rect().width()) * (m_value - minimum) / (maximum - minimum));
    if (width <= 0)
        return;
    const QRect filled(0, 0, width, height());
    if (stretchForeground) {
        foreground.paint(painter, filled);
    } else {
        // The whole image drawn at full width, shown only up to the value.
        painter.setClipRect(filled);
        foreground.paint(painter, rect());
    }
}

}
