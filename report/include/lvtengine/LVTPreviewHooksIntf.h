#ifndef LVTENGINE_LVTPREVIEWHOOKSINTF_H
#define LVTENGINE_LVTPREVIEWHOOKSINTF_H

#include <QVariant>

class QPainter;
class QRect;

// Lets the caller change the text a result cell shows.
struct ILVTDisplayTextHook {
    virtual ~ILVTDisplayTextHook() = default;
    virtual void displayText(int row, int column, QVariant& value) = 0;
};

// Paints the picture of a picture cell from the cell's value.
struct ILVTCellPictureHook {
    virtual ~ILVTCellPictureHook() = default;
    virtual void paintPicture(QPainter* painter, const QRect& rect, const QVariant& value) = 0;
};

#endif
