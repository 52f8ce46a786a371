#ifndef QT_WIDGETS_GCUSTOMCOMMENTFRAME_H
#define QT_WIDGETS_GCUSTOMCOMMENTFRAME_H

#include <QFrame>
#include <QModelIndex>

class QPlainTextEdit;

// An editable comment beside its cell. It sits to the upper right of its
// anchor, the cell's top-right corner in the owner's coordinates, and reports
// every change of its text.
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

signals:
    void textChanged(QString str);
    void editFocusOut();

public slots:
    void move(int x, int y);
    void move(QPoint point);
    void setCommentText(QString str);
    QString commentText() const;

private:
    QWidget *owner;
    QPlainTextEdit *edit;
    QModelIndex cell;
    QPoint anchorPoint = QPoint(-1, -1);
};

#endif
