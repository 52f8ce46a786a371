#ifndef QT_WIDGETS_GINFOFRAME_H
#define QT_WIDGETS_GINFOFRAME_H

#include <QFrame>

class QLabel;

// The size tip beside a row or column border that the user drags.
class GInfoFrame : public QFrame
{
public:
    explicit GInfoFrame(QWidget *view, int x = 0, int y = 0);
    ~GInfoFrame() override;

    // 2 for a row border, anything else for a column border.
    int orientation() const { return direction; }
    void setOrientation(int value) { direction = value; }

    void move(const QPoint &point);
    void setText(const QString &text);
    QString text() const;

private:
    QLabel *label;
    QWidget *view;
    int direction = 0;
};

// The light-yellow panel look that the grid's popups share.
void tbxApplyPopupLook(QFrame *frame, QWidget *label);

#endif
