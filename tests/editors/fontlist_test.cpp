/*
 * Tests the font drop-down list: the check for Chinese characters in a name, the way its delegate
 * follows the current text, and the look of the popup. The list passes the current family to the
 * delegate, which marks that row when painting. Painting is checked by rendering single rows into
 * images and looking at pixels, so that part needs no window.
 */
#include "editors_fixture.h"

#include "GFontListEx.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>

namespace {

TEST(FontListText, ContainsCjk)
{
    struct Case { const char *text; bool cjk; };
    // One character in the range is enough, as the mixed name shows; an empty text, half-width
    // katakana and accented Latin do not count.
    const Case cases[] = {
        {"宋体", true}, {"微软雅黑", true}, {"Arial", false}, {"", false},
        {"Noto Sans 黑体", true}, {"一", true}, {"龥", true}, // U+4E00 and U+9FA5
        {"\xE9\xBE\xA6", false}, {"\xE4\xB7\xBF", false}, {"ｱ", false}, {"Ärger", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(containsCjk(QString::fromUtf8(c.text)), c.cjk) << c.text;
    EXPECT_EQ(defaultFontName(), QStringLiteral("宋体"));
}

class FontListTest : public EditorTest
{
protected:
    GFontListEx list{nullptr};
    TBXFontListDelegate *delegate() { return list.findChild<TBXFontListDelegate *>(); }
};

TEST_F(FontListTest, BuildsWithBorderAndFollowsCurrentText)
{
    EXPECT_EQ(list.objectName(), "TBXFontListEx");
    EXPECT_EQ(list.property("GFontListEx").toString(), "hasborder");
    ASSERT_TRUE(delegate());
    EXPECT_EQ(list.itemDelegate(), delegate());
    EXPECT_EQ(delegate()->currentFamily(), QStringLiteral("宋体"));
    list.setHasBorder(false);
    EXPECT_EQ(list.property("GFontListEx").toString(), "noborder");
    list.setHasBorder(true);
    EXPECT_EQ(list.property("GFontListEx").toString(), "hasborder");
    // The number of fonts depends on the machine. Choosing an index other than the current one
    // ensures that a change takes place.
    if (list.count() > 1) {
        const int other = list.currentIndex() == 0 ? 1 : 0;
        list.setCurrentIndex(other);
        EXPECT_EQ(delegate()->currentFamily(), list.itemText(other));
    }
    // Typed text counts as well, without an item being chosen from the list.
    list.setEditText("Some Family");
    EXPECT_EQ(delegate()->currentFamily(), "Some Family");
}

TEST_F(FontListTest, PopupSelectsTextAndIsWide)
{
    list.show();
    list.lineEdit()->setText("abc");
    // The popup may take the selection away again once it is up.
    QString selected;
    QObject::connect(list.lineEdit(), &QLineEdit::selectionChanged,
                     [&] { if (selected.isEmpty()) selected = list.lineEdit()->selectedText(); });
    list.showPopup();
    EXPECT_EQ(selected, "abc");
    QWidget *container = list.view()->parentWidget();
    EXPECT_GE(container->width(), 350);
    EXPECT_GE(container->minimumWidth(), 350);
    EXPECT_EQ(list.view()->palette().color(QPalette::Highlight), QColor(219, 243, 252));
    list.hidePopup();
}

// Only the current family's row gets the check mark, which pushes its name 2 pixels right.
TEST_F(FontListTest, CheckMarkOnlyOnCurrentFamily)
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem("Family A"));
    model.appendRow(new QStandardItem("Family B"));
    delegate()->setCurrentFamily("Family A");
    // Paints one row onto a fresh white image. The red pen is a marker: finding it again
    // afterwards shows that paint left the painter's pen as it was.
    auto render = [&](int row, bool selected) {
        QImage image(300, 25, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::red);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 300, 25);
        option.font = list.font();
        option.palette.setColor(QPalette::Highlight, QColor(219, 243, 252));
        option.palette.setColor(QPalette::HighlightedText, Qt::black);
        if (selected)
            option.state |= QStyle::State_Selected;
        delegate()->paint(&painter, option, model.index(row, 0));
        EXPECT_EQ(painter.pen().color(), QColor(Qt::red)); // the pen is left as it was
        return image;
    };
    const QImage checked = render(0, false);
    const QImage plain = render(1, false);
    // The check mark sits in the first pixels after the 8-pixel indent.
    auto inkIn = [](const QImage &image, int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixelColor(x, y) != QColor(Qt::white))
                    return true;
        return false;
    };
    EXPECT_TRUE(inkIn(checked, 8, 20));
    // Without the mark even the name starts at column 20 or later, so ink before that in the other
    // image comes from the mark.
    EXPECT_FALSE(inkIn(plain, 0, 20));
    const QImage selected = render(1, true);
    // The highlight starts after the indent: column 10 is coloured while column 4 stays white.
    EXPECT_EQ(selected.pixelColor(10, 1), QColor(219, 243, 252));
    EXPECT_EQ(selected.pixelColor(4, 1), QColor(Qt::white));

    // The hint matches the 25-pixel row height used for rendering above.
    const QSize hint = delegate()->sizeHint(QStyleOptionViewItem(), model.index(0, 0));
    EXPECT_EQ(hint.height(), 25);
}

}
