/*
 * Drives the table view with key, mouse and clipboard input and checks what ends up in the model,
 * the selection and the column widths. An untouched cell holds its own row and column as text, so
 * a test can tell that nothing was written there. Events go through sendEvent or the fixture's
 * helpers, and the checks follow straight after them.
 */
#include <gtest/gtest.h>

#include "TableTestSupport.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QUrl>

namespace {

TEST(TableViewInput, PasteDropsTheTrailingLineBreak)
{
    TableFixture f(6, 6);
    auto *delegate = new TableTestDelegate(f.view);
    f.view->setItemDelegate(delegate);
    f.view->setAllowPaste(true);
    f.view->selectionModel()->select(f.at(1, 1), QItemSelectionModel::ClearAndSelect);
    // Two lines of three cells pasted from (1, 1) put "f" on (2, 3). The final line break must not
    // open a third line, so (3, 1) keeps "3,1", and the selection grows to the 2 * 3 cells
    // written.
    QApplication::clipboard()->setText("a\tb\tc\r\nd\te\tf\r\n");
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(f.view, &paste);
    EXPECT_EQ(f.model->data(f.at(1, 1)).toString(), "a");
    EXPECT_EQ(f.model->data(f.at(2, 3)).toString(), "f");
    EXPECT_EQ(f.model->data(f.at(3, 1)).toString(), "3,1");
    EXPECT_EQ(f.model->data(f.at(1, 4)).toString(), "1,4");
    EXPECT_EQ(f.view->selectionModel()->selectedIndexes().size(), 6);

    // Plain line feeds work too, and the text is cut at the model's edge.
    f.view->selectionModel()->select(f.at(5, 4), QItemSelectionModel::ClearAndSelect);
    // From (5, 4) only one row and two columns are left in the 6 by 6 model, so "z" and "w" fall
    // away, and the call still reports success.
    QApplication::clipboard()->setText("x\ty\tz\nw\n");
    EXPECT_TRUE(f.view->pasteFromClipboard());
    EXPECT_EQ(f.model->data(f.at(5, 4)).toString(), "x");
    EXPECT_EQ(f.model->data(f.at(5, 5)).toString(), "y");
}

TEST(TableViewInput, PastedValuesPassTheCommitCheck)
{
    TableFixture f(6, 6);
    f.view->setItemDelegate(new TableTestDelegate(f.view));
    // The receiver answers through the reference for each value, so a refused "bad" leaves its own
    // cell alone while "good" beside it is written.
    QObject::connect(f.view, &TabrixAbstractItemView::onCommitEditor,
                     [](QModelIndex, QVariant data, bool &ok) { ok = data.toString() != "bad"; });
    f.view->selectionModel()->select(f.at(0, 0), QItemSelectionModel::ClearAndSelect);
    QApplication::clipboard()->setText("good\tbad");
    // Called directly, this works without setAllowPaste; the switch matters for the key.
    f.view->pasteFromClipboard();
    EXPECT_EQ(f.model->data(f.at(0, 0)).toString(), "good");
    EXPECT_EQ(f.model->data(f.at(0, 1)).toString(), "0,1");
}

TEST(TableViewInput, WithoutPasteCtrlVReachesTheBase)
{
    TableFixture f(6, 6);
    f.view->selectionModel()->select(f.at(0, 0), QItemSelectionModel::ClearAndSelect);
    QApplication::clipboard()->setText("q");
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(f.view, &paste);
    EXPECT_EQ(f.model->data(f.at(0, 0)).toString(), "0,0");
}

TEST(TableViewInput, CheckBoxTogglesOnlyInsideItsSquare)
{
    TableFixture f(6, 6);
    // A bool under the edit role is all that marks this cell as a check box.
    f.model->setData(f.at(2, 2), true, Qt::EditRole);
    const QRect cell = f.view->visualRect(f.at(2, 2));
    auto press = [&](QPoint pos) {
        f.mouse(f.view->viewport(), QEvent::MouseButtonPress, pos);
        f.mouse(f.view->viewport(), QEvent::MouseButtonRelease, pos);
    };
    press(cell.center());
    EXPECT_FALSE(f.model->data(f.at(2, 2), Qt::EditRole).toBool());
    // Nine pixels right of the centre is already outside the square: the value stays, but the
    // press still leaves the cell current.
    press(QPoint(cell.center().x() + 9, cell.center().y()));
    EXPECT_FALSE(f.model->data(f.at(2, 2), Qt::EditRole).toBool());
    EXPECT_EQ(f.view->currentIndex(), f.at(2, 2));
    f.view->setCurrentIndex(f.at(2, 2));
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(f.view, &space);
    EXPECT_TRUE(f.model->data(f.at(2, 2), Qt::EditRole).toBool());
}

TEST(TableViewInput, OnlyWebAndMailLinksAreOpened)
{
    TableFixture f(6, 6);
    LinkCatcher catcher;
    // The handlers take over opening, so no browser or mail program starts during the test. "file"
    // is among them so that opening such a link would be noticed.
    for (const char *scheme : {"http", "https", "mailto", "file"})
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    QObject::connect(f.view, &TabrixAbstractItemView::onQueryIndexDataType,
                     [](QModelIndex, TabrixDefaultItemDelegate::GDataType &type) {
                         type = TabrixDefaultItemDelegate::LinkText;
                     });
    f.model->setData(f.at(1, 1), "https://example.com/drawing");
    f.model->setData(f.at(1, 2), "file:///etc/passwd");
    f.model->setData(f.at(1, 3), "/usr/bin/xterm");
    f.click(1, 1);
    f.click(1, 2);
    f.click(1, 3);
    // The handlers refer to the local catcher, so they have to go before it is destroyed.
    for (const char *scheme : {"http", "https", "mailto", "file"})
        QDesktopServices::unsetUrlHandler(scheme);
    EXPECT_EQ(catcher.opened, QStringList{"https://example.com/drawing"});
}

TEST(TableViewInput, ColumnBordersDragInsideTheGrid)
{
    TableFixture f(6, 6);
    f.view->setResizeSectionsInViewport(true);
    QWidget *port = f.view->viewport();
    const int border = f.view->columnViewportPosition(1) + f.view->columnWidth(1);
    const QPoint on(border, f.centre(2, 1).y());
    // A move without a button comes first; the split cursor then shows that the border was
    // recognised before the press starts the drag.
    QMouseEvent hover(QEvent::MouseMove, on, port->mapToGlobal(on), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(port, &hover);
    ASSERT_EQ(port->cursor().shape(), Qt::SplitHCursor);
    f.mouse(port, QEvent::MouseButtonPress, on);
    EXPECT_EQ(int(f.view->state()), 9);
    // Released left of the column's start: the column keeps the header's minimum size.
    const QPoint left(f.view->columnViewportPosition(1) - 10, on.y());
    // No move comes between press and release, so the release alone sets the width. Ten pixels
    // left of the column's start would make it -10 without the lower limit.
    f.mouse(port, QEvent::MouseButtonRelease, left);
    EXPECT_EQ(f.view->columnWidth(1), f.view->horizontalHeader()->minimumSectionSize());
    EXPECT_EQ(f.view->state(), TabrixAbstractItemView::NoState);
}

} // namespace
