#ifndef TBXDATETIMEEDITEX_H
#define TBXDATETIMEEDITEX_H

#include "TBXDateTimeEdit.h"

#include <QScopedPointer>

class TBXDateTimeEditExPrivate;

// In-cell editor of date, date-time and time values. For dates it looks like
// a combo box and pops up the kit's own month calendar from its arrow; a
// receiver of onshowPopup may veto the popup.
class TBXDateTimeEditEx : public TBXDateTimeEdit
{
    Q_OBJECT
public:
    explicit TBXDateTimeEditEx(QWidget *parent = nullptr);
    ~TBXDateTimeEditEx() override;

    void setHasPopup(bool on);
    void setHasBorder(bool on);

signals:
    void onshowPopup(bool &value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void selectDate(QDate date);

private:
    QRect arrowRect() const;
    void preparePopup();
    void showPopup();
    void hidePopupIfVisible();
    void applySheet();

    QScopedPointer<TBXDateTimeEditExPrivate> d;
};

#endif
