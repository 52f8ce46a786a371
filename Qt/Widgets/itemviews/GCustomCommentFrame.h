#ifndef QT_WIDGETS_GCUSTOMCOMMENTFRAME_H
#define QT_WIDGETS_GCUSTOMCOMMENTFRAME_H

#include <QFrame>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPolygon>

class QPlainTextEdit;

// An editable comment beside its cell: a text edit joined to the cell's
// top-right corner (the anchor, in the owner's coordinates) by a line ending
// in an arrow. Its text goes back into the model when it is hidden.
class GCustomCommentFrame : public QFrame
{
    Q_OBJECT
public:
    explicit GCustomCommentFrame(QWidget *owner);
    ~GCustomCommentFrame() override;

    QPoint anchor() const { return anchorPoint; }
    // Stores the anchor and places the frame again only when it changed.
    void setAnchor(int x, int y);
    QModelIndex index() const { return cell; }
    bool isPersistent() const { return persistent; }
    double arrowAngle() const { return angle; }

    // Direction in degrees, clockwise on screen, from the anchor to the line end.
    static double angleBetween(const QPoint &anchor, const QPoint &lineEnd);

signals:
    void textChanged(QString str);
    void editFocusOut();

public slots:
    void hide();
    void show(bool isPersistent);
    void show();
    void move(int x, int y);
    void move(QPoint point);
    void move(QModelIndex index);
    void setCommentText(QString str);
    QString commentText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateGeometry();

    QWidget *owner;
    QSize editSize = QSize(150, 70);
    // The text is written back when the frame hides, maybe after a reset.
    QPersistentModelIndex cell;
    QPlainTextEdit *edit;
    QPoint anchorPoint = QPoint(-1, -1);
    QPoint localAnchor;
    QPoint lineEnd;
    QRect editArea;
    double angle = 0.0;
    QPolygon arrowShape;
    bool persistent = false;
};

#endif
