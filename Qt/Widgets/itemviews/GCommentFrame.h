#ifndef QT_WIDGETS_GCOMMENTFRAME_H
#define QT_WIDGETS_GCOMMENTFRAME_H

#include <QFrame>

class QGraphicsDropShadowEffect;
class QLabel;

// The small arrow that joins a comment panel to its cell's corner.
class GArrowFrame : public QFrame
{
    Q_OBJECT
public:
    GArrowFrame();

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The light-yellow panel that shows a cell's comment to the upper right of
// the cell's top-right corner, joined to it by an arrow.
class GCommentFrame : public QFrame
{
    Q_OBJECT
public:
    explicit GCommentFrame(QWidget *owner, int x = 0, int y = 0);
    ~GCommentFrame() override;

    QString commentText() const;
    GArrowFrame *arrowFrame() const { return arrow; }

public slots:
    void hide();
    void show();
    void move(int x, int y);
    void move(QPoint point);
    void setCommentText(QString str);

private:
    GArrowFrame *arrow;
    QLabel *label;
    QGraphicsDropShadowEffect *shadow;
    QWidget *owner;
    int margin = 10;
    int defaultWidth = 160;
    int defaultHeight = 80;
};

// The hover tip a view keeps for a cell's tool tip, shown near the mouse.
class GTipFrame : public QFrame
{
    Q_OBJECT
public:
    explicit GTipFrame(QWidget *owner);
    ~GTipFrame() override;

    void moveNear(QPoint point);
    void setTipText(const QString &text);
    QString tipText() const;

private:
    QWidget *owner;
    QLabel *label;
    int margin = 8;
};

#endif
