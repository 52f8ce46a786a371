/*
 * Checks the functions that fill Qt style options from a cell rectangle, and the template widgets
 * they leave in the application. templateCount finds those widgets by object name, which lets the
 * last test see them shared between calls, gone after the event loop and made again on demand.
 */
#include "widgets_fixture.h"

#include "TBXStyleOptions.h"

#include <QApplication>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QTimer>

namespace {

class StyleOptionsTest : public WidgetKitTest {};

int templateCount()
{
    int count = 0;
    for (QWidget *widget : QApplication::allWidgets())
        if (widget->objectName().startsWith("tbx") && widget->objectName().endsWith("Template"))
            ++count;
    return count;
}

}

TEST_F(StyleOptionsTest, EllipsisButtonSitsAtTheRightEdgeOneTallerEachWay)
{
    const QRect cell(10, 40, 120, 20);
    QStyleOptionButton option;
    initEllipsisButtonStyleOption(option, cell, "...");
    const QPushButton reference(" ...");
    // The label is measured with a leading space in a push button's font, and 18 is the least
    // width.
    const int expectedWidth = qMax(reference.fontMetrics().horizontalAdvance(" ..."), 18);
    EXPECT_EQ(option.rect.width(), expectedWidth);
    EXPECT_GE(option.rect.width(), 18);
    EXPECT_EQ(option.rect.right(), cell.right());
    EXPECT_EQ(option.rect.top(), cell.top() - 1);
    EXPECT_EQ(option.rect.height(), 22);
    EXPECT_TRUE(option.state & QStyle::State_Enabled);
}

TEST_F(StyleOptionsTest, ComboAndSpinOptions)
{
    const QRect cell(0, 10, 100, 20);
    QStyleOptionComboBox combo;
    initComboBoxStyleOption(combo, cell);
    // The top edge rises by one while the bottom edge stays at 29, so the height grows from 20 to
    // 21.
    EXPECT_EQ(combo.rect, QRect(0, 9, 100, 21));
    EXPECT_TRUE(combo.editable);
    EXPECT_EQ(combo.subControls, QStyle::SC_ComboBoxFrame | QStyle::SC_ComboBoxArrow);

    QStyleOptionSpinBox spin;
    initSpinBoxStyleOption(spin, cell);
    EXPECT_EQ(spin.rect, cell);
    EXPECT_FALSE(spin.frame);
    EXPECT_EQ(spin.stepEnabled, QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled);
}

TEST_F(StyleOptionsTest, TemplatesGoBeforeTheApplicationDoes)
{
    QStyleOptionButton button;
    initEllipsisButtonStyleOption(button, QRect(0, 0, 50, 20), "...");
    QStyleOptionSpinBox spin;
    initSpinBoxStyleOption(spin, QRect(0, 0, 50, 20));
    // The second button call must reuse the first one's template: three calls, two widgets.
    initEllipsisButtonStyleOption(button, QRect(0, 0, 50, 20), "...");
    EXPECT_EQ(templateCount(), 2);

    // Leaving the event loop announces the end of the application.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();
    EXPECT_EQ(templateCount(), 0);

    // The QApplication object outlives exec(), so a later call must build a new template and not
    // reach for the deleted one.
    initSpinBoxStyleOption(spin, QRect(0, 0, 50, 20));
    EXPECT_EQ(templateCount(), 1);
}
