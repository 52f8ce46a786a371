#ifndef APP_STKTCLINEEDIT_H
#define APP_STKTCLINEEDIT_H

#include <QLineEdit>

class QDoubleSpinBox;

// A line edit for a number: a typed character that makes the text no number
// from 0 to 10000000000 is taken out again at once.
class STKTCLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit STKTCLineEdit(QWidget* parent);

private:
    void check(const QString& text);

    QDoubleSpinBox* m_checker;
};

#endif
