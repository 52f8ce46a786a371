/*
 * Checks the popup geometry, read-only handling and styling of TBXCustomComboBox and
 * TBXCustomComboBoxEx, together with TBXShadow and loadStyleSheet. The popup tests show the box
 * first, open its list and then measure the top-level window around the view, processing events
 * where the shadow's resizing has to settle. The keyboard tests send keys to the inner line edit
 * instead, and compare the box's text with a table.
 */
#include "widgets_fixture.h"

#include "TBXCustomComboBox.h"
#include "TBXShadow.h"
#include "TBXStyleSheet.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

namespace {

class ComboBoxTest : public WidgetKitTest {};

QWidget *popupOf(QComboBox &box)
{
    // The view sits inside a container that QComboBox creates, so its window() is the popup itself
    // and not the box's window.
    return box.view()->window();
}

}

TEST_F(ComboBoxTest, ShadowGrowsThePopupByTheSameMarginsOnEveryShow)
{
    TBXCustomComboBoxEx box;
    box.addItems({"one", "two", "three"});
    box.resize(150, 25);
    box.show();
    QWidget *popup = popupOf(box);
    ASSERT_TRUE(popup->property("hasShadow").toBool());

    QSize first;
    // Repeating the cycle exposes margins that add up: if hiding did not take them off again, the
    // second round would be 16 wider and 8 taller than the first.
    for (int round = 0; round < 3; ++round) {
        box.showPopup();
        QApplication::processEvents();
        const QSize shown = popup->size();
        if (round == 0)
            first = shown;
        EXPECT_EQ(shown, first) << "round " << round;
        box.hidePopup();
        QApplication::processEvents();
        // Hiding must give back exactly what showing added, 16 in width and 8 in height.
        EXPECT_EQ(popup->size(), shown - QSize(16, 8)) << "round " << round;
    }
    // The list without its shadow must be at least as wide as the box, so a box of 150 needs a
    // popup of 166 or more.
    EXPECT_GE(first.width(), box.width() + 16);
}

TEST_F(ComboBoxTest, ShadowLeavesPopupsWithoutThePropertyAlone)
{
    // The invalid QVariant stands for a property that was never set; it is skipped below, so both
    // "unset" and "set to false" are covered.
    for (const QVariant &flag : {QVariant(), QVariant(false)}) {
        QWidget parent;
        parent.resize(200, 100);
        QWidget popup(&parent, Qt::Popup);
        popup.resize(120, 60);
        if (flag.isValid())
            popup.setProperty("hasShadow", flag);
        // Declared after the popup, so it is destroyed before the widget it points to.
        TBXShadow shadow(&popup);
        shadow.install();
        popup.show();
        QApplication::processEvents();
        EXPECT_EQ(popup.size(), QSize(120, 60));
        popup.hide();
        EXPECT_EQ(popup.size(), QSize(120, 60));
    }
}

TEST_F(ComboBoxTest, PopupIsNeverNarrowerThanTheBoxNorWiderThan1000)
{
    struct Case { int boxWidth; QString item; };
    // The first case makes the box the wider part, so the popup's minimum must reach 300. The
    // second makes the item the wider part, where the size hint counts only up to the limit of
    // 1000.
    const Case cases[] = {
        {300, "short"},
        {80, QString(400, QLatin1Char('w'))},
    };
    for (const Case &c : cases) {
        TBXCustomComboBox box;
        box.addItem(c.item);
        box.resize(c.boxWidth, 25);
        box.show();
        box.showPopup();
        QWidget *popup = popupOf(box);
        EXPECT_GE(popup->minimumWidth(), c.boxWidth);
        EXPECT_GE(popup->minimumWidth(), qMin(box.sizeHint().width(), 1000));
        EXPECT_EQ(popup->maximumWidth(), 1000);
        EXPECT_LE(popup->width(), 1000);
        box.hidePopup();
    }
}

TEST_F(ComboBoxTest, TreeDropDownIsWidenedAgainOnExpandOnlyWhileOpen)
{
    // Declared before the box, so the model outlives the box and the view that use it.
    QStandardItemModel model;
    auto *root = new QStandardItem("root");
    root->appendRow(new QStandardItem("child"));
    model.appendRow(root);
    TBXCustomComboBox box;
    auto *tree = new QTreeView;
    tree->setHeaderHidden(true);
    box.setModel(&model);
    box.setView(tree);
    box.resize(240, 25);
    box.show();
    box.showPopup();
    QWidget *popup = popupOf(box);
    // Opening has already set a minimum width. Resetting it to 0 means that the 240 found below
    // can only come from the expand.
    popup->setMinimumWidth(0);
    tree->expand(model.index(0, 0));
    EXPECT_GE(popup->minimumWidth(), 240);

    box.hidePopup();
    // The same reset with the list closed: now a change in the tree must leave the 0 alone.
    popup->setMinimumWidth(0);
    tree->collapse(model.index(0, 0));
    EXPECT_EQ(popup->minimumWidth(), 0);
}

TEST_F(ComboBoxTest, ReadOnlyBoxClearsOnBackspaceAndDeleteUntilNotClearable)
{
    struct Case { bool readOnly; bool clearable; Qt::Key key; QString expected; };
    // A read-only box loses its whole text to one key, not just a character, and keeps "abc" once
    // it is not clearable. The last row is the contrast: an editable box handles Backspace as
    // usual and keeps "ab".
    const Case cases[] = {
        {true, true, Qt::Key_Backspace, ""},
        {true, true, Qt::Key_Delete, ""},
        {true, false, Qt::Key_Backspace, "abc"},
        {true, false, Qt::Key_Delete, "abc"},
        {false, true, Qt::Key_Backspace, "ab"},
    };
    for (const Case &c : cases) {
        TBXCustomComboBoxEx box;
        box.setEditText("abc");
        box.setReadOnly(c.readOnly);
        box.setClearable(c.clearable);
        // Puts the caret behind "abc" without selecting; at the start, Backspace would have
        // nothing to delete in the editable case.
        box.lineEdit()->end(false);
        QTest::keyClick(box.lineEdit(), c.key);
        EXPECT_EQ(box.currentText(), c.expected) << c.readOnly << c.clearable << c.key;
    }
}

// A read-only box takes typed text as a list box does: the item it starts is
// chosen, in any case, and text no item starts changes nothing.
TEST_F(ComboBoxTest, TypedTextChoosesTheItemItStartsInAReadOnlyBox)
{
    struct Case { QString typed; QString expected; };
    // Characters add up to a prefix. "钢" alone fits the current "钢板", and the following "管" moves
    // the choice to "钢管". In "钢x" the second character leaves no match, so "钢板" stays. "p" finds
    // "Plate" despite the case.
    const Case cases[] = {
        {QStringLiteral("加"), QStringLiteral("加劲板")},
        {QStringLiteral("钢管"), QStringLiteral("钢管")},
        {QStringLiteral("p"), QStringLiteral("Plate")},
        {QStringLiteral("x"), QStringLiteral("钢板")},
        {QStringLiteral("钢x"), QStringLiteral("钢板")},
    };
    for (const Case &c : cases) {
        TBXCustomComboBoxEx box;
        box.addItems({QStringLiteral("钢板"), QStringLiteral("钢管"), QStringLiteral("加劲板"), QStringLiteral("Plate")});
        box.setCurrentIndex(0);
        box.lineEdit()->setReadOnly(true);
        for (const QChar ch : c.typed) {
            // The key code says nothing, so the choice has to be made from the event's text, which
            // also allows characters that have no key of their own.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box.lineEdit(), &press);
        }
        EXPECT_EQ(box.currentText(), c.expected) << c.typed.toStdString();
        EXPECT_EQ(box.lineEdit()->text(), c.expected) << c.typed.toStdString();
    }
}

TEST_F(ComboBoxTest, SetClearableIsIgnoredOnAnEditableBox)
{
    TBXCustomComboBoxEx box;
    auto *edit = qobject_cast<TBXComboBoxLineEdit *>(box.lineEdit());
    ASSERT_TRUE(edit);
    // Ignored because the box is still editable; the flag on the line edit stays true.
    box.setClearable(false);
    EXPECT_TRUE(edit->isClearable());
    box.setReadOnly(true);
    // Setting read-only twice and resetting it once must leave the box editable, so the state is a
    // plain flag and not a nesting count.
    box.setReadOnly(true);
    EXPECT_TRUE(box.isReadOnly());
    box.setReadOnly(false);
    EXPECT_FALSE(box.isReadOnly());
}

TEST_F(ComboBoxTest, BorderStaysOffOnceSwitchedOff)
{
    TBXCustomComboBoxEx box;
    // The property does not exist until the border is first switched, although a style sheet is
    // already in place.
    EXPECT_FALSE(box.property("borderStyle").isValid());
    EXPECT_FALSE(box.styleSheet().isEmpty());
    box.setHasBorder(false);
    box.setHasBorder(true);
    // The getter follows the last call, while the property keeps "noBorder" from the first one.
    // Code that needs the current setting has to ask hasBorder().
    EXPECT_TRUE(box.hasBorder());
    EXPECT_EQ(box.property("borderStyle").toString(), "noBorder");
}

TEST_F(ComboBoxTest, LoadStyleSheetKeepsTheSheetWhenTheFileIsMissing)
{
    QWidget widget;
    widget.setStyleSheet("QWidget { color: red; }");
    loadStyleSheet(&widget, ":/qsses/NoSuchSheet.qss");
    EXPECT_EQ(widget.styleSheet(), "QWidget { color: red; }");
    // A sheet that is found replaces the old one rather than being appended, so the text must
    // start with the new selector.
    loadStyleSheet(&widget, ":/qsses/TBXPlainTextEditEx.qss");
    EXPECT_TRUE(widget.styleSheet().startsWith("TBXPlainTextEditEx"));
}
