/*
 * Checks the line width picker: its 24 rows, the width and text a chosen row gives, the button
 * that just shows a message, and the picture on a row's button. The rows sit two lists deep: the
 * first item of the combo box's view carries a second list, whose item widgets are the rows.
 * Clicking a row's button sets lineWidth and the text together, while assigning lineWidth leaves
 * the text as it was. Widths go in steps of 0.25, so row 10 gives 2.5.
 */
#include "editors_fixture.h"

#include "TBXLineWidthComboBoxEx.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTimer>

namespace {

class LineWidthTest : public EditorTest
{
protected:
    TBXLineWidthComboBoxEx picker{nullptr};

    QList<TBXLineWidthRow *> rows()
    {
        auto *popup = qobject_cast<QListWidget *>(picker.view());
        auto *lines = qobject_cast<QListWidget *>(popup->itemWidget(popup->item(0)));
        QList<TBXLineWidthRow *> result;
        // Keeps the list's order, so an index into the result is the row number that itemClicked
        // reports.
        for (int i = 0; i < lines->count(); ++i)
            result << qobject_cast<TBXLineWidthRow *>(lines->itemWidget(lines->item(i)));
        return result;
    }
    // Returned as a plain QPushButton, which is enough for click(); RowsAndTheirTexts casts it
    // back to read penWidth().
    static QPushButton *buttonOf(TBXLineWidthRow *row) { return row->findChild<TBXLineWidthButton *>(); }
};

TEST_F(LineWidthTest, FreshPickerShowsNoLine)
{
    EXPECT_EQ(picker.currentText(), QStringLiteral("无"));
    EXPECT_EQ(picker.lineWidth, 0.0);
    EXPECT_TRUE(picker.lineEdit()->isReadOnly());
    EXPECT_EQ(picker.objectName(), "TBXLineWidthComboBoxEx");
    EXPECT_EQ(noLineText(), QStringLiteral("无"));
    EXPECT_EQ(rows().size(), 24);
}

// Every row: its label, its button's pen and what choosing it gives.
TEST_F(LineWidthTest, RowsAndTheirTexts)
{
    const QList<TBXLineWidthRow *> all = rows();
    ASSERT_EQ(all.size(), 24);
    for (int i = 0; i < all.size(); ++i) {
        auto *button = static_cast<TBXLineWidthButton *>(buttonOf(all.at(i)));
        // The pen is about a third wider than the width the row stands for: row 4 draws with about
        // 1.333 but sets lineWidth to 1.0.
        EXPECT_DOUBLE_EQ(button->penWidth(), i * 1.3333333730697632 * 0.25) << i;
        QLabel *label = all.at(i)->findChild<QLabel *>();
        EXPECT_EQ(label->size(), QSize(62, 25));
        // The row for no line is marked by properties of its own on both label and button; the
        // other rows' labels share a different one.
        if (i == 0) {
            EXPECT_TRUE(label->property("TBXNoLineLabel").toBool());
            EXPECT_TRUE(button->property("TBXNoLineButton").toBool());
        } else {
            EXPECT_TRUE(label->property("TBXPixlLable").toBool());
        }
    }
    struct Case { int row; double width; const char *text; };
    const Case cases[] = {
        {0, 0.0, "无"}, {1, 0.25, "0.25 磅"}, {2, 0.5, "0.5 磅"}, {3, 0.75, "0.75 磅"},
        {4, 1.0, "1 磅"}, {10, 2.5, "2.5 磅"}, {23, 5.75, "5.75 磅"},
    };
    for (const Case &c : cases) {
        // Row 0 is left out here; its text is checked below through currentText(), after the
        // click.
        if (c.row)
            EXPECT_EQ(all.at(c.row)->findChild<QLabel *>()->text(), QString::fromUtf8(c.text));
        // A new spy for each case keeps the count at 1 and the row number at index 0.
        QSignalSpy clicked(&picker, &TBXLineWidthComboBoxEx::itemClicked);
        // The popup is opened first so that the last check shows the click closing it.
        picker.showPopup();
        buttonOf(all.at(c.row))->click();
        EXPECT_DOUBLE_EQ(picker.lineWidth, c.width) << c.row;
        EXPECT_EQ(picker.currentText(), QString::fromUtf8(c.text)) << c.row;
        ASSERT_EQ(clicked.count(), 1);
        EXPECT_EQ(clicked.at(0).at(0).toInt(), c.row);
        EXPECT_FALSE(picker.view()->isVisible());
    }
}

TEST_F(LineWidthTest, WritingWidthLeavesText)
{
    // Row 4 gives width 1.0 and its text; the text must outlast the assignment of 3.0.
    buttonOf(rows().at(4))->click();
    picker.lineWidth = 3.0;
    EXPECT_EQ(picker.currentText(), QStringLiteral("1 磅"));
}

TEST_F(LineWidthTest, MoreLinesOnlyWarns)
{
    // Starts from a known choice, row 8 with width 2.0, so the end of the test can show that the
    // message changed neither width nor text.
    buttonOf(rows().at(8))->click();
    QString title;
    // Queued before the click because the message box blocks it; title is captured by reference
    // and is filled by the time click() returns.
    QTimer::singleShot(0, [&title] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        title = box->windowTitle() + "|" + box->text();
        box->accept();
    });
    QPushButton *more = nullptr;
    // The rows hold push buttons too, so the wanted one is told apart by its property.
    for (QPushButton *button : picker.view()->findChildren<QPushButton *>())
        if (button->property("TBXMoreButton").toBool())
            more = button;
    ASSERT_TRUE(more);
    EXPECT_EQ(more->text(), QStringLiteral("其他线条（w）..."));
    more->click();
    EXPECT_EQ(title, "MoreLines|more lines");
    EXPECT_DOUBLE_EQ(picker.lineWidth, 2.0);
    EXPECT_EQ(picker.currentText(), QStringLiteral("2 磅"));
}

TEST(LineWidthButtonPicture, LineAndNoLine)
{
    TBXLineWidthButton line(4.0, nullptr);
    line.resize(100, 25);
    QResizeEvent resize(QSize(100, 25), QSize());
    // Sent by hand because resize() on a hidden widget puts off the resize event, and the icon is
    // drawn in answer to it.
    QApplication::sendEvent(&line, &resize);
    EXPECT_EQ(line.iconSize(), QSize(100, 25));
    const QImage image = line.icon().pixmap(QSize(100, 25)).toImage();
    ASSERT_EQ(image.size(), QSize(100, 25));
    // The line lies at y = 6, 4 pixels thick, between x = 7 and 93 (square caps reach 2 further).
    EXPECT_EQ(image.pixelColor(50, 6), QColor(Qt::black));
    // A 4 pixel pen centred on y = 6 covers y = 4 to 7, so 5 is black and 12 stays clear.
    EXPECT_EQ(image.pixelColor(50, 5), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(50, 12).alpha(), 0);
    // With its caps the line spans x = 5 to 95, so 3 and 96 lie just outside.
    EXPECT_EQ(image.pixelColor(3, 6).alpha(), 0);
    EXPECT_EQ(image.pixelColor(96, 6).alpha(), 0);

    TBXLineWidthButton none(0.0, nullptr);
    none.resize(100, 25);
    QApplication::sendEvent(&none, &resize);
    const QImage noLine = none.icon().pixmap(QSize(100, 25)).toImage();
    // Where the glyphs fall depends on the font, so some ink anywhere in the picture is enough.
    int inked = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 25; ++y)
            inked += noLine.pixelColor(x, y).alpha() ? 1 : 0;
    EXPECT_GT(inked, 0);
    EXPECT_EQ(noLine.pixelColor(50, 6).alpha(), 0); // text near the left, no line across
}

}
