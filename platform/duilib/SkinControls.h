#ifndef PLATFORM_DUILIB_SKINCONTROLS_H
#define PLATFORM_DUILIB_SKINCONTROLS_H

#include <QAbstractButton>
#include <QLabel>
#include <QMargins>
#include <QPixmap>
#include <QWidget>

namespace duilib {

// An image drawn in nine pieces: the corners keep their size, the edges and middle stretch.
struct SkinImage
{
    QPixmap pixmap;
    QMargins corner;
    bool isNull() const { return pixmap.isNull(); }
    void paint(QPainter& painter, const QRect& target) const;
};

// A layout or a plain container: background image or colour, border colour.
class SkinPanel : public QWidget
{
public:
    explicit SkinPanel(QWidget* parent = nullptr) : QWidget(parent) {}
    SkinImage background;
    QColor backgroundColour;
    QColor borderColour;

protected:
    void paintEvent(QPaintEvent*) override;
};

// Label and text: colour, disabled colour, wrapping.
class SkinLabel : public QLabel
{
public:
    explicit SkinLabel(QWidget* parent = nullptr);
    void setTextColours(const QColor& normal, const QColor& disabled);
};

// A button of three images: normal, hot (under the mouse) and pushed.
class SkinButton : public QAbstractButton
{
public:
    explicit SkinButton(QWidget* parent = nullptr);
    SkinImage normal, hot, pushed;
    QColor textColour = Qt::black;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    bool m_hot = false;
};

// A horizontal progress bar: background, and the foreground up to the value.
class SkinProgress : public QWidget
{
public:
    explicit SkinProgress(QWidget* parent = nullptr) : QWidget(parent) {}
    SkinImage background, foreground;
    bool stretchForeground = true;
    int minimum = 0, maximum = 100;
    int value() const { return m_value; }
    void setValue(int value);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_value = 0;
};

}

#endif
