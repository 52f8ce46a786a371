#ifndef TBXSTYLEOPTIONS_H
#define TBXSTYLEOPTIONS_H

#include <QRect>
#include <QString>

class QStyleOptionButton;
class QStyleOptionComboBox;
class QStyleOptionSpinBox;

// Style options for painting an editor's button at a cell's right edge.
void initEllipsisButtonStyleOption(QStyleOptionButton &option, const QRect &cellRect, const QString &text);
void initComboBoxStyleOption(QStyleOptionComboBox &option, const QRect &cellRect);
void initSpinBoxStyleOption(QStyleOptionSpinBox &option, const QRect &cellRect);

// Caption of the ellipsis button and its smallest width.
extern const char *const ellipsisButtonText;
const int ellipsisButtonMinimumWidth = 18;

#endif
