#ifndef TBXSHADOW_H
#define TBXSHADOW_H

#include <QObject>

class QComboBox;
class QWidget;

// Paints an 8-pixel shadow along the left, right and bottom edges of a popup
// that carries the dynamic property "hasShadow" = true, growing the popup by
// the shadow while it is shown.
class TBXShadow : public QObject
{
public:
    explicit TBXShadow(QObject *parent);

    void install();
    bool setUpComboPopup(QComboBox *comboBox);

    bool eventFilter(QObject *watched, QEvent *event) override;

    static const int shadowWidth = 8;

private:
    static void switchOffSystemShadow();
    void onShow(QWidget *popup);
    void onHide(QWidget *popup);
    void paintShadow(QWidget *popup);

    bool reentryAllowed = true;
    QObject *target = nullptr;
};

#endif
