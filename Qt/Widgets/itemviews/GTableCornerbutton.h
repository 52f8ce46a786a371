#ifndef QT_WIDGETS_GTABLECORNERBUTTON_H
#define QT_WIDGETS_GTABLECORNERBUTTON_H

#include <QAbstractButton>
#include <QPointer>

class QAbstractItemModel;

// The square where a table's two headers meet; its text and alignment come
// from roles 269 and 271 of the model's first cell. A click selects all.
class GTableCornerbutton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit GTableCornerbutton(QWidget *parent);

    QAbstractItemModel *model() const;
    void setModel(QAbstractItemModel *model);
    QString cornerText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QAbstractItemModel> itemModel;
};

#endif
