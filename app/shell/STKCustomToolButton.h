#ifndef APP_STKCUSTOMTOOLBUTTON_H
#define APP_STKCUSTOMTOOLBUTTON_H

#include <QToolButton>

// A tool button whose whole face is one of three images, by state.
class STKCustomToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit STKCustomToolButton(QWidget* parent = nullptr);

    // Replaces the button's style sheet with the three image rules.
    void setImages(const QString& normal, const QString& hover, const QString& disabled);
    // Fixes the size to the normal image's (0 x 0 when it does not load).
    void fitToImage();

    QString normalImage() const { return m_normal; }
    QString hoverImage() const { return m_hover; }
    QString disabledImage() const { return m_disabled; }

private:
    QString m_normal;
    QString m_hover;
    QString m_disabled;
};

#endif
