#include "LVTDefaultItemDelegate.h"

#include <QPainter>

LVTDefaultItemDelegate::LVTDefaultItemDelegate(QObject* parent) : TabrixDefaultItemDelegate(parent)
{
    setTextWrapMode(kWrapAnywhere);
    setIncludeLeading(true);
}

void LVTDefaultItemDelegate::drawBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    TabrixDefaultItemDelegate::drawBackground(painter, option, index);
    if (option.rect.isEmpty())
        return;
    auto* self = const_cast<LVTDefaultItemDelegate*>(this);
    emit self->onBeforeDrawCellBackImage(painter, option.rect, index);
    emit self->onAfterDrawCellBackImage(painter, option.rect, index);
}
