#ifndef TBXSPINBOXEX_H
#define TBXSPINBOXEX_H

#include "TBXSpinBox.h"

namespace tbx {

// In-cell variants: arrows, the kit's sheet, an optional border and a
// bordered button column while the mouse is over the box.
class TBXSpinBoxEx : public TBXSpinBox
{
    Q_OBJECT
public:
    explicit TBXSpinBoxEx(QWidget *parent = nullptr);

    void setHasBorder(bool on);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

class TBXDoubleSpinBoxEx : public TBXDoubleSpinBox
{
    Q_OBJECT
public:
    explicit TBXDoubleSpinBoxEx(QWidget *parent = nullptr);

    void setHasBorder(bool on);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

}

#endif
