#ifndef APP_STKLINEEDIT_H
#define APP_STKLINEEDIT_H

#include <QLineEdit>
#include <QTableWidget>

class QPushButton;

// A search box with a find button inside its right end.
class STKLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit STKLineEdit(QWidget* parent = nullptr);

    QPushButton* findButton() const { return m_button; }

signals:
    void returnPress();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* m_button;
};

// The grid of one tab of the element-type settings; it ignores keys.
class GTableWidget : public QTableWidget
{
public:
    using QTableWidget::QTableWidget;

protected:
    void keyPressEvent(QKeyEvent*) override {}
};

#endif
