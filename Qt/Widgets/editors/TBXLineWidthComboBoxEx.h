#ifndef TBXLINEWIDTHCOMBOBOXEX_H
#define TBXLINEWIDTHCOMBOBOXEX_H

#include <QComboBox>
#include <QPushButton>
#include <QScopedPointer>

class QHBoxLayout;
class QLabel;
class TBXLineWidthComboBoxExPrivate;

// The text shown for no line.
QString noLineText();

// Shows a horizontal line of its width, or the no-line text for width 0.
class TBXLineWidthButton : public QPushButton
{
public:
    TBXLineWidthButton(double penWidth, QWidget *parent);

    double penWidth() const { return width; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    double width;
};

// One row of the drop-down: the width's label and its line button.
class TBXLineWidthRow : public QWidget
{
    Q_OBJECT
public:
    // index is the row's width in quarter points.
    TBXLineWidthRow(QWidget *parent, int index);

signals:
    void mapped(int index);

private:
    QLabel *label = nullptr;
    TBXLineWidthButton *button = nullptr;
    QHBoxLayout *layout = nullptr;
    int index = 0;
};

// Line-width cell editor: a combo box whose drop-down offers widths from no
// line to 5.75 points in quarter points.
class TBXLineWidthComboBoxEx : public QComboBox
{
    Q_OBJECT
public:
    explicit TBXLineWidthComboBoxEx(QWidget *parent = nullptr);
    ~TBXLineWidthComboBoxEx() override;

    void setHasBorder(bool on);

    // Chosen width in points; the owner may write it directly, which changes
    // neither the chosen row nor the text shown.
    double lineWidth = 0;

signals:
    void itemClicked(int index);

private slots:
    void onClicked(int index);
    void onClicked();

private:
    QScopedPointer<TBXLineWidthComboBoxExPrivate> d;
};

#endif
