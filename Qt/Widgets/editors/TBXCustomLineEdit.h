#ifndef TBXCUSTOMLINEEDIT_H
#define TBXCUSTOMLINEEDIT_H

#include <QLineEdit>

// Plain one-line cell editor dressed by the kit's sheet.
class TBXCustomLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TBXCustomLineEdit(QWidget *parent = nullptr);

    // Switching the border off is for good: the sheet's selector stays set.
    void setHasBorder(bool on);

public slots:
    void deleteSelectedText();

private:
    bool hasBorder = true;
};

#endif
