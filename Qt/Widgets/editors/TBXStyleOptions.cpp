/*
 * Fills style options so that an ellipsis button, a combo box or a spin box can be painted in a
 * cell. The button and spin box options copy their look from two hidden template widgets, which
 * are shared by all calls and created on first use; the combo box option needs no template. The
 * functions that copy set their own state and rect afterwards, since initFrom writes both.
 */
#include "TBXStyleOptions.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>

const char *const ellipsisButtonText = " ...";

namespace {

// The templates only lend palette, font and state. They are made on first use
// and deleted when the application is about to quit, so that no widget
// outlives the application object.
QPushButton *templateButton = nullptr;
QSpinBox *templateSpinBox = nullptr;
// Prevents a second connection when both templates are made. The destroyed handler clears it, so a
// later application object gets its own connections.
bool releaseConnected = false;

void releaseTemplates()
{
    // Deleting null is harmless, so a template that was not made needs no check. The null set
    // afterwards lets the getters build a new one.
    delete templateButton;
    templateButton = nullptr;
    delete templateSpinBox;
    templateSpinBox = nullptr;
}

void connectRelease()
{
    if (releaseConnected || !QCoreApplication::instance())
        return;
    releaseConnected = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &releaseTemplates);
    QObject::connect(QCoreApplication::instance(), &QObject::destroyed, []() { releaseConnected = false; });
}

QPushButton *buttonTemplate()
{
    if (!templateButton) {
        connectRelease();
        templateButton = new QPushButton;
        templateButton->setObjectName(QStringLiteral("tbxEllipsisButtonTemplate"));
    }
    return templateButton;
}

QSpinBox *spinBoxTemplate()
{
    if (!templateSpinBox) {
        connectRelease();
        templateSpinBox = new QSpinBox;
        templateSpinBox->setObjectName(QStringLiteral("tbxSpinBoxTemplate"));
    }
    return templateSpinBox;
}

}

void initEllipsisButtonStyleOption(QStyleOptionButton &option, const QRect &cellRect, const QString &text)
{
    QPushButton *button = buttonTemplate();
    option.initFrom(button);
    option.features = QStyleOptionButton::None;
    option.text = text;
    option.fontMetrics = button->fontMetrics();
    option.direction = Qt::LeftToRight;
    const int width = qMax(option.fontMetrics.horizontalAdvance(QString::fromLatin1(ellipsisButtonText)),
                           ellipsisButtonMinimumWidth);
    // QRect corners are inclusive, hence the + 1: with a right edge of 99 and a width of 18 the
    // left edge is 82, and 82 to 99 is 18 pixels. The button reaches one pixel beyond the cell at
    // top and bottom.
    option.rect = QRect(QPoint(cellRect.right() - width + 1, cellRect.top() - 1),
                        QPoint(cellRect.right(), cellRect.bottom() + 1));
    option.state |= QStyle::State_Enabled;
}

void initComboBoxStyleOption(QStyleOptionComboBox &option, const QRect &cellRect)
{
    option.subControls = QStyle::SC_ComboBoxFrame | QStyle::SC_ComboBoxArrow;
    option.activeSubControls = QStyle::SC_None;
    option.editable = true;
    option.frame = true;
    option.state = QStyle::State_Enabled;
    option.rect = cellRect.adjusted(0, -1, 0, 0);
}

void initSpinBoxStyleOption(QStyleOptionSpinBox &option, const QRect &cellRect)
{
    option.initFrom(spinBoxTemplate());
    option.subControls |= QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.activeSubControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = false;
    option.state |= QStyle::State_Enabled;
    option.rect = cellRect;
}
