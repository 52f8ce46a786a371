#ifndef QT_WIDGETS_GCOMMENTFRAME_H
#define QT_WIDGETS_GCOMMENTFRAME_H

#include <QFrame>

class QLabel;

class GCommentFrame : public QFrame
{
    Q_OBJECT
public:
    explicit GCommentFrame(QWidget *owner, int x = 0, int y = 0);
    ~GCommentFrame() override;

    QString commentText() const;

public slots:
    void move(int x, int y);
    void move(QPoint point);
    void setCommentText(QString str);

private:
    QLabel *label;
    QWidget *owner;
    int margin = 10;
};

#endif
