/*
 * Checks the table view whose last rows stand in a separate strip, and the row of filter
 * drop-downs above the cells. One source model feeds two partial models, the body with the leading
 * rows and the totals with the last ones, and the tests compare what each shows with the source
 * text. Other tests follow what passes between the parts: column widths, the current column, data
 * changes and the filter choice. The view tests need the view shown and its events processed,
 * since they read visibility, geometry or painted pixels.
 */
#include <gtest/gtest.h>

#include "TableTestSupport.h"

#include "GFilterView.h"
#include "GFooterView.h"
#include "TabrixFooterModel.h"
#include "TabrixFooterTableView_p.h"
#include "TabrixTreeDrawInfo.h"
#include "TabrixTreeModel.h"

#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <memory>

namespace {

// The base constructor wants a private data object handed in; this subclass creates it, so that a
// fixture can hold the view as a plain member.
class FooterView : public TabrixFooterTableView
{
public:
    FooterView() : TabrixFooterTableView(*new TabrixFooterTableViewPrivate, nullptr) {}
};

// The model is declared before the view and so is destroyed after it, which keeps the source alive
// while the view goes down. Cell text is the source position, such as "8,1", so a test can tell
// which source row a strip cell came from.
struct FooterFixture
{
    explicit FooterFixture(int rows, int totals = 2, int columns = 4) : model(rows, columns)
    {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                model.setItem(r, c, new QStandardItem(QString("%1,%2").arg(r).arg(c)));
        view.horizontalHeader()->setDefaultSectionSize(70);
        view.verticalHeader()->setDefaultSectionSize(20);
        view.setModel(&model);
        view.setFooterRowCount(totals);
        view.resize(420, 320);
        view.show();
        QApplication::setActiveWindow(&view);
        // Lets the pending show and layout events run before a test reads visibility or positions.
        QApplication::processEvents();
    }
    GFooterView *strip() { return view.footerView(); }

    QStandardItemModel model;
    FooterView view;
};

TEST(FooterTableView, TotalsStandInTheStripUnderTheColumns)
{
    FooterFixture f(10);
    // With 10 rows and 2 totals the body keeps source rows 0 to 7, and strip rows 0 and 1 are
    // source rows 8 and 9.
    EXPECT_EQ(f.view.model()->rowCount(), 8);
    ASSERT_EQ(f.strip()->model()->rowCount(), 2);
    EXPECT_EQ(f.strip()->model()->index(0, 1).data().toString(), QStringLiteral("8,1"));
    EXPECT_EQ(f.strip()->model()->index(1, 3).data().toString(), QStringLiteral("9,3"));
    EXPECT_TRUE(f.strip()->isVisible());
    EXPECT_EQ(f.strip()->footerHeight(), f.strip()->rowHeight(0) + f.strip()->rowHeight(1) + 2);
    // The strip sits under the cells, its columns where the view's are.
    const QRect port = f.view.viewport()->geometry();
    EXPECT_GE(f.strip()->geometry().top(), port.bottom());
    // The two viewports have origins of their own, so both positions are mapped into the view
    // before they are compared.
    EXPECT_EQ(f.strip()->viewport()->mapTo(&f.view, QPoint(f.strip()->columnViewportPosition(2), 0)).x(),
              f.view.viewport()->mapTo(&f.view, QPoint(f.view.columnViewportPosition(2), 0)).x());
    f.view.horizontalHeader()->resizeSection(1, 120, true, true);
    EXPECT_EQ(f.strip()->columnWidth(1), 120);

    const QImage picture = f.view.grab().toImage();
    EXPECT_TRUE(picture.save(QDir::current().filePath("tableview_footer.png")));
}

// Only the column crosses between view and strip; each side keeps its own row. Column 2 chosen in
// view row 3 shows up in strip row 0, and column 3 chosen in strip row 1 leaves the view on row 3.
// Switching the strip off and on beforehand shows that the link survives it.
TEST(FooterTableView, CurrentColumnIsShared)
{
    FooterFixture f(10);
    f.view.setTotalRowAtFooter(false);
    f.view.setTotalRowAtFooter(true);
    f.view.setCurrentIndex(f.view.model()->index(3, 2));
    EXPECT_EQ(f.strip()->currentIndex().column(), 2);
    EXPECT_EQ(f.strip()->currentIndex().row(), 0);
    f.strip()->setCurrentIndex(f.strip()->model()->index(1, 3));
    EXPECT_EQ(f.view.currentIndex().column(), 3);
    EXPECT_EQ(f.view.currentIndex().row(), 3);
}

// The rows that exist cap the totals: 1 row with 2 or 5 totals wanted gives a body of 0 rows and a
// strip of 1.
TEST(FooterTableView, FewerRowsThanTotalsGiveNoNegativeCount)
{
    FooterFixture f(1);
    EXPECT_EQ(f.view.model()->rowCount(), 0);
    EXPECT_EQ(f.strip()->model()->rowCount(), 1);
    EXPECT_EQ(f.strip()->model()->index(0, 0).data().toString(), QStringLiteral("0,0"));

    TabrixFooterBodyModel body(&f.model);
    body.setFooterRowCount(5);
    EXPECT_EQ(body.rowCount(), 0);
    TabrixFooterModel totals(&f.model);
    totals.setFooterRowCount(5);
    EXPECT_EQ(totals.rowCount(), 1);
}

TEST(FooterTableView, NoTotalsShowEveryRowAndNoStrip)
{
    FooterFixture f(6, 0);
    EXPECT_EQ(f.view.model()->rowCount(), 6);
    EXPECT_EQ(f.strip()->footerHeight(), 0);
    EXPECT_FALSE(f.strip()->isVisible());
}

// Destroying a shown view hides and deletes its headers, strips and filter row,
// which emit as they go: none of it may reach the view being destroyed.
TEST(FooterTableView, AShownViewIsDestroyedWithItsHeadersStripAndFilterRow)
{
    auto plain = std::make_unique<TableFixture>();
    plain->view->scrollTo(plain->at(40, 8));
    ASSERT_TRUE(plain->view->verticalHeader()->isVisible());
    plain.reset();

    auto f = std::make_unique<FooterFixture>(30);
    f->view.setShowFilter(true);
    f->view.scrollTo(f->model.index(25, 3));
    QApplication::processEvents();
    // The parts have to be showing at this point, or the destruction below would not have to hide
    // them.
    ASSERT_TRUE(f->strip()->isVisible());
    ASSERT_TRUE(f->view.filterView()->isVisible());
    QPointer<TabrixHeaderView> header = f->view.horizontalHeader();
    f.reset();
    // Objects released with deleteLater wait for an event loop; sending the deferred deletes here
    // settles them before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(header.isNull());
}

TEST(FooterModels, DataChangesOfTheSourceReachBothModels)
{
    QStandardItemModel source(5, 2);
    TabrixFooterBodyModel body(&source);
    TabrixFooterModel totals(&source);
    // Of the five source rows, row 4 becomes row 0 of the totals and rows 0 to 3 stay in the body.
    body.setFooterRowCount(1);
    totals.setFooterRowCount(1);
    int resets = 0, footerChanges = 0;
    QObject::connect(&totals, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&totals, &QAbstractItemModel::dataChanged, [&] { ++footerChanges; });
    QModelIndex changed;
    QObject::connect(&body, &QAbstractItemModel::dataChanged, [&](const QModelIndex &topLeft) { changed = topLeft; });
    source.setData(source.index(4, 1), "total");
    // The strip repaints its rows; its view is not reset for a changed value.
    EXPECT_EQ(footerChanges, 1);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(totals.index(0, 1).data().toString(), QStringLiteral("total"));
    source.setData(source.index(2, 0), "x");
    // The body has to translate the change into an index of its own; a source index passed on as
    // it is would name the source as its model.
    EXPECT_EQ(changed.model(), &body);
    EXPECT_EQ(changed.row(), 2);
    EXPECT_EQ(body.index(2, 0).data().toString(), QStringLiteral("x"));
}

// Every column of every row, child rows too, shows its own source item through the
// body and a tree over it; other columns of a body row are found as its siblings.
TEST(FooterModels, EveryCellOfABodyTreeShowsItsSourceItem)
{
    const int columns = 3;
    QStandardItemModel source;
    auto cells = [&](const QString &name) {
        QList<QStandardItem *> row;
        for (int c = 0; c < columns; ++c)
            row.append(new QStandardItem(QString("%1/%2").arg(name).arg(c)));
        return row;
    };
    // Parent p gets p children, hung under its first item: p0 none, p1 one, p2 two. p3 goes to the
    // footer with its three, which must not show up in the tree.
    for (int p = 0; p < 4; ++p) {
        const QList<QStandardItem *> parent = cells(QString("p%1").arg(p));
        for (int k = 0; k < p; ++k)
            parent.first()->appendRow(cells(QString("p%1c%2").arg(p).arg(k)));
        source.appendRow(parent);
    }
    TabrixFooterBodyModel body(&source);
    body.setFooterRowCount(1);
    // Declared before the tree, so it outlives the tree that is given its address.
    TabrixTreeDrawInfo info;
    info.setModel(&body);
    TabrixTreeModel tree(&body);
    tree.setDrawInfo(&info);
    // Three body parents with 0, 1 and 2 children; the last parent is the footer's.
    ASSERT_EQ(tree.rowCount(), 6);
    QStringList shown;
    for (int r = 0; r < tree.rowCount(); ++r) {
        // The part before the slash names the row, so "p2c1/0" gives "p2c1"; the row's other
        // columns are then checked against that name.
        const QString name = tree.index(r, 0).data().toString().section('/', 0, 0);
        for (int c = 0; c < columns; ++c) {
            EXPECT_EQ(tree.index(r, c).data().toString(), QString("%1/%2").arg(name).arg(c));
            EXPECT_EQ(tree.mapToSource(tree.index(r, c)).model(), &body);
        }
        shown << name;
    }
    EXPECT_EQ(shown.join(' '), QString("p0 p1 p1c0 p2 p2c0 p2c1"));
    // The second child of p2. Its siblings have to stay under p2, so column 2 of the same row is
    // "p2c1/2", and a column past the last gives an invalid index.
    const QModelIndex child = body.index(1, 0, body.index(2, 0));
    EXPECT_EQ(child.sibling(1, 2).data().toString(), QString("p2c1/2"));
    EXPECT_EQ(child.sibling(1, 2), body.index(1, 2, body.index(2, 0)));
    EXPECT_FALSE(child.sibling(1, columns).isValid());
    EXPECT_EQ(child.sibling(0, 1).data().toString(), QString("p2c0/1"));
}

TEST(FilterTableView, FilterRowHidesRowsAndSaysWhenNoneMatch)
{
    FooterFixture f(6, 0);
    f.model.setData(f.model.index(0, 1), "Ab");
    f.model.setData(f.model.index(1, 1), "ab");
    f.model.setData(f.model.index(2, 1), "xAby");
    f.view.setShowFilter(true);
    // A repeated call must leave the filter row shown and working.
    f.view.setShowFilter(true);
    GFilterView *filter = f.view.filterView();
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(filter->isVisible());
    EXPECT_GE(filter->height(), 20);
    QComboBox *box = filter->filterWidget(1);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->itemText(0), QStringLiteral("NULL"));
    EXPECT_EQ(box->itemText(1), QStringLiteral("Ab"));
    EXPECT_EQ(box->itemText(2), QStringLiteral("ab"));

    box->setCurrentIndex(1);
    QVector<bool> hidden;
    for (int r = 0; r < 6; ++r)
        hidden << f.view.isRowHidden(r);
    // The choice "Ab" matches as a case-sensitive part of the text: row 0 "Ab" and row 2 "xAby"
    // stay, row 1 "ab" goes.
    EXPECT_EQ(hidden, (QVector<bool>{false, true, false, true, true, true}));
    // The filter row sits between the header and the cells.
    EXPECT_EQ(filter->geometry().top(), f.view.horizontalHeader()->geometry().bottom() + 1);
    // QRect::bottom() is the last pixel inside the rectangle, so the neighbour below starts at +
    // 1.
    EXPECT_EQ(f.view.viewport()->geometry().top(), filter->geometry().bottom() + 1);

    // "5,0" alone would keep row 5, but column 1 of that row reads "5,1" and fails the first
    // choice. The filters have to agree, so no row is left.
    filter->filterWidget(0)->setCurrentIndex(filter->filterWidget(0)->findText("5,0"));
    for (int r = 0; r < 6; ++r)
        EXPECT_TRUE(f.view.isRowHidden(r)) << r;
    QApplication::processEvents();
    const QImage picture = f.view.grab().toImage();
    EXPECT_TRUE(picture.save(QDir::current().filePath("tableview_filter.png")));
    // The notice is written across the middle of the strip at the top of the cells.
    const QImage port = f.view.viewport()->grab().toImage();
    // Counts dark pixels in a patch 80 wide and 20 high; more than 20 of its 1600 are enough,
    // which leaves room for different fonts.
    int dark = 0;
    for (int x = port.width() / 2 - 40; x < port.width() / 2 + 40; ++x)
        for (int y = 2; y < 22; ++y)
            dark += port.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(dark, 20);
    // One line of pixels at half height must have no dark ones, so neither cell text nor the
    // notice reaches there.
    int elsewhere = 0;
    for (int x = 0; x < port.width(); ++x)
        elsewhere += port.pixelColor(x, port.height() / 2).lightness() < 128;
    EXPECT_EQ(elsewhere, 0);

    // Rebuilding the drop-downs starts from "NULL" again and shows every row.
    f.view.setModel(&f.model);
    for (int r = 0; r < 6; ++r)
        EXPECT_FALSE(f.view.isRowHidden(r)) << r;
}

TEST(FilterTableView, WideningAColumnMovesTheDropDownsBehindIt)
{
    FooterFixture f(4, 0);
    f.view.setShowFilter(true);
    GFilterView *filter = f.view.filterView();
    // Copies taken before the resize, because the widgets' geometry changes with it.
    const QRect before1 = filter->filterWidget(1)->geometry();
    const QRect before2 = filter->filterWidget(2)->geometry();
    const QRect before3 = filter->filterWidget(3)->geometry();
    f.view.horizontalHeader()->resizeSection(2, f.view.columnWidth(2) + 30, true, true);
    EXPECT_EQ(filter->filterWidget(1)->geometry().left(), before1.left());
    EXPECT_EQ(filter->filterWidget(1)->geometry().width(), before1.width());
    EXPECT_EQ(filter->filterWidget(2)->geometry().width(), before2.width() + 30);
    EXPECT_EQ(filter->filterWidget(3)->geometry().left(), before3.left() + 30);
}

TEST(FilterTableView, DropDownsSlidingUnderFrozenColumnsAreHidden)
{
    // Eight columns of 70 pixels need 560, more than the 420 of the view, so there is something to
    // scroll.
    FooterFixture f(4, 0, 8);
    f.view.setShowFilter(true);
    f.view.setFixedColCount(2);
    // One pixel more brings a resize event, so the view is laid out again with the frozen columns
    // in place.
    f.view.resize(f.view.size() + QSize(1, 0));
    QApplication::processEvents();
    GFilterView *filter = f.view.filterView();
    // One step takes column 2 under the frozen pair and brings column 3 up beside it.
    f.view.horizontalScrollBar()->setValue(1);
    QApplication::processEvents();
    ASSERT_GT(f.view.horizontalHeader()->offset(), 0);
    EXPECT_TRUE(filter->filterWidget(0)->isVisible());
    EXPECT_TRUE(filter->filterWidget(1)->isVisible());
    EXPECT_FALSE(filter->filterWidget(2)->isVisible());
    EXPECT_TRUE(filter->filterWidget(3)->isVisible());
    EXPECT_GE(filter->filterWidget(3)->geometry().left(), filter->filterWidget(1)->geometry().right());
}

} // namespace
