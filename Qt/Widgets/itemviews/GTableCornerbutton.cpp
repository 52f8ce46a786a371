/*
 * Paints a button as a single header section, with text and alignment read from the model's first
 * cell. Both are fetched again at each paint, so changed data appears with the next repaint, but
 * nothing here listens to the model to trigger one. The model is not owned, and the guarded
 * pointer turns null when it is destroyed, after which the text is empty.
 */
#include "GTableCornerbutton.h"

#include "TBXTableView.h"

#include <QAbstractItemModel>
#include <QPainter>
#include <QStyleOptionHeader>

GTableCornerbutton::GTableCornerbutton(QWidget *parent) : QAbstractButton(parent) {}

QAbstractItemModel *GTableCornerbutton::model() const { return itemModel; }

void GTableCornerbutton::setModel(QAbstractItemModel *model)
{
    itemModel = model;
    setText(cornerText());
    update();
}

QString GTableCornerbutton::cornerText() const
{
    if (!itemModel)
        return QString();
    return itemModel->index(0, 0).data(TabrixTableView::CornerTextRole).toString();
}

void GTableCornerbutton::paintEvent(QPaintEvent *)
{
    QStyleOptionHeader option;
    option.initFrom(this);
    QStyle::State state = QStyle::State_None;
    if (isEnabled())
        state |= QStyle::State_Enabled;
    if (isActiveWindow())
        state |= QStyle::State_Active;
    if (isDown())
        state |= QStyle::State_Sunken;
    option.state = state;
    option.rect = rect();
    option.text = cornerText();
    // A cell without this role yields 0, which means no alignment flags at all.
    if (itemModel)
        option.textAlignment = Qt::Alignment(itemModel->index(0, 0).data(TabrixTableView::CornerAlignmentRole).toInt());
    option.position = QStyleOptionHeader::OnlyOneSection;
    QPainter painter(this);
    style()->drawControl(QStyle::CE_Header, &option, &painter, this);
}
