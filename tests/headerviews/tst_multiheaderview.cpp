/*
 * Checks a header whose captions are split at "|" into levels, with equal neighbouring captions
 * merged into larger cells. MultiFixture fills a model, shows the header over it and rebuilds the
 * cells; the tests then read those cells or send mouse events to the viewport. One group covers
 * merging, hit tests and selection, another covers resizing, moving and the level views, and a
 * third counts which cells are repainted by watching the model for font requests. Points and
 * rectangles follow from sections of 100 pixels plus a grid line, and levels 30 pixels high.
 */
#include <gtest/gtest.h>

#include "HeaderTestSupport.h"
#include "TabrixMultiHeaderView.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <algorithm>

using namespace headertest;

namespace {

// A horizontal multi-row header over one model row, sections of 100 pixels,
// every level 30 pixels high.
struct MultiFixture
{
    // The steps depend on each other: the captions must be in the model before setModel, the
    // number of levels is known only after it, the height follows from that number, and the cells
    // are rebuilt last, on the final geometry.
    explicit MultiFixture(const QStringList &captions, Qt::Orientation orientation = Qt::Horizontal)
        : header(orientation)
    {
        const bool horizontal = orientation == Qt::Horizontal;
        if (horizontal)
            model.setColumnCount(captions.count());
        else
            model.setRowCount(captions.count());
        for (int s = 0; s < captions.count(); ++s)
            model.setHeaderData(s, orientation, captions.at(s));
        header.resize(horizontal ? 900 : 300, horizontal ? 300 : 900);
        // Vertical sections are much smaller than 100 by default, so the size is set here to give
        // both orientations the same step.
        if (!horizontal)
            header.setDefaultSectionSize(100);
        header.setModel(&model);
        header.show();
        // There is one level view fewer than there are levels, the header itself being the
        // remaining one. That is why its own minimum height is set separately below.
        for (TabrixHeaderView *level : header.levelViews())
            level->setMinimumHeight(30);
        if (horizontal) {
            header.setMinimumHeight(30);
            header.resize(900, 30 * header.levelCount());
        }
        header.rebuildCells();
    }

    // Cells as "caption:rows,columns", sorted.
    QStringList cells() const
    {
        // For {"A|x", "A|y"} the merged parent reads "A:0-0,0-1": row 0 only, columns 0 to 1.
        // Sorting makes the list independent of the order in which the cells were built.
        QStringList out;
        for (int k = 0; k < header.cellCount(); ++k) {
            const MultiHeaderCell *c = header.cell(k);
            out << QString("%1:%2-%3,%4-%5").arg(c->text).arg(c->firstRow).arg(c->lastRow).arg(c->firstColumn)
                       .arg(c->lastColumn);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // Gives the first cell with this caption, or -1. Where a caption occurs in several cells the
    // others cannot be reached, so tests that use it keep their captions distinct.
    int cellWith(const QString &text) const
    {
        for (int k = 0; k < header.cellCount(); ++k)
            if (header.cell(k)->text == text)
                return k;
        return -1;
    }

    // Must stay declared before the header: members are destroyed in reverse order, so the header
    // goes while its model still exists.
    QStandardItemModel model;
    TabrixMultiHeaderView header;
};

// Captions for one header, one per section, and the cells they must merge into, written in the
// format of MultiFixture::cells().
struct MergeCase
{
    const char *name;
    QStringList captions;
    Qt::Orientation orientation;
    QStringList cells;
};

class CellMerging : public ::testing::TestWithParam<MergeCase>
{
};

TEST_P(CellMerging, BuildsTheExpectedCells)
{
    const MergeCase &c = GetParam();
    MultiFixture f(c.captions, c.orientation);
    // Sorted on a copy, so the table can list cells in reading order.
    QStringList expected = c.cells;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(f.cells(), expected) << c.name;
}

// A caption with fewer parts than there are levels stretches its last part down to the lowest
// level. Neighbours merge when text and extent match, whatever their parents: x under "a" and
// under "A" becomes one cell. Extent matters in "A|B" beside "A|B|C", where the first B covers
// rows 1 to 2 and the second only row 1, so they stay apart. Merging goes both ways, so four A's
// in a square end as one cell, but diagonal ones never meet. In a vertical header, levels are
// columns and sections are rows.
const MergeCase mergeCases[] = {
    {"shared parent", {"A|x", "A|y", "B"}, Qt::Horizontal, {"A:0-0,0-1", "x:1-1,0-0", "y:1-1,1-1", "B:0-1,2-2"}},
    {"merges cascade", {"A|A", "A|A"}, Qt::Horizontal, {"A:0-1,0-1"}},
    {"empty captions never merge", {"|x", "|y"}, Qt::Horizontal, {":0-0,0-0", ":0-0,1-1", "x:1-1,0-0", "y:1-1,1-1"}},
    {"letter case counts", {"a|x", "A|x"}, Qt::Horizontal, {"a:0-0,0-0", "A:0-0,1-1", "x:1-1,0-1"}},
    {"diagonal captions stay apart", {"A|B", "X|A"}, Qt::Horizontal,
     {"A:0-0,0-0", "B:1-1,0-0", "X:0-0,1-1", "A:1-1,1-1"}},
    {"different heights stay apart", {"A|B", "A|B|C"}, Qt::Horizontal,
     {"A:0-0,0-1", "B:1-2,0-0", "B:1-1,1-1", "C:2-2,1-1"}},
    {"three levels", {"Weight|Unit|kg", "Weight|Unit|t", "Name"}, Qt::Horizontal,
     {"Weight:0-0,0-1", "Unit:1-1,0-1", "kg:2-2,0-0", "t:2-2,1-1", "Name:0-2,2-2"}},
    {"no separator reaches through all levels", {"Plain", "A|b"}, Qt::Horizontal,
     {"Plain:0-1,0-0", "A:0-0,1-1", "b:1-1,1-1"}},
    {"vertical header", {"A|x", "A|y"}, Qt::Vertical, {"A:0-1,0-0", "x:0-0,1-1", "y:1-1,1-1"}},
};

// Turns "shared parent" into shared_parent, since spaces are not allowed in test names.
INSTANTIATE_TEST_SUITE_P(MultiHeader, CellMerging, ::testing::ValuesIn(mergeCases),
                         [](const ::testing::TestParamInfo<MergeCase> &info) {
                             std::string name = info.param.name;
                             for (char &ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// A cell gives way near its own side edges, where the resize handle is, but not at section
// boundaries inside it. So x = 99 hits A in the upper level, where A spans both sections, and
// nothing in the lower one, where x ends.
TEST(MultiHeader, HitTestsFindCellsAndLeaveHandlesFree)
{
    MultiFixture f({"A|x", "A|y", "B"});
    ASSERT_EQ(f.header.levelCount(), 2);
    ASSERT_EQ(f.header.levelViews().count(), 1);
    EXPECT_EQ(f.header.thickness(), 60);
    struct Hit { QPoint at; QString cell; };
    const Hit hits[] = {
        {{150, 10}, "A"}, {{99, 10}, "A"}, {{150, 40}, "y"}, {{50, 40}, "x"},
        {{250, 10}, "B"}, {{250, 45}, "B"}, {{99, 40}, QString()}, {{2, 10}, QString()}, {{199, 10}, QString()},
    };
    for (const Hit &hit : hits) {
        // A negative index means no cell. It is turned into a null string, which keeps it apart
        // from the cells and readable in a failure.
        const int k = f.header.cellAt(hit.at);
        const QString text = k < 0 ? QString() : f.header.cell(k)->text;
        EXPECT_EQ(text, hit.cell) << "at " << hit.at.x() << "," << hit.at.y();
    }
    // Rectangles include the grid lines: A spans two sections, 2 * 101 = 202 wide and one level
    // high. B starts right after it at 202 and covers both levels, so it is 60 high.
    EXPECT_EQ(f.header.cellRect(f.cellWith("A")), QRect(0, 0, 202, 30));
    EXPECT_EQ(f.header.cellRect(f.cellWith("B")), QRect(202, 0, 101, 60));
}

// The size changes on release only. The drag goes from 99 to 119, so section 0 grows by 20, from
// 100 to 120.
TEST(MultiHeader, DragResizeAtAFreeHandleSizesOnRelease)
{
    MultiFixture f({"A|x", "A|y", "B"});
    QVector<int> states;
    QObject::connect(&f.header, &TabrixHeaderView::sectionResizing,
                     [&states](QPoint &, Qt::Orientation, TabrixHeaderView::ResizeState state) {
                         states.append(state);
                     });
    QWidget *port = f.header.viewport();
    // Height 40 lies in the lower level, where x = 99 is the edge of section 0. At height 10 the
    // same x would press the merged cell A instead.
    press(port, QPoint(99, 40));
    drag(port, QPoint(119, 40));
    EXPECT_EQ(f.header.sectionSize(0), 100) << "the section keeps its size while dragging";
    release(port, QPoint(119, 40));
    EXPECT_EQ(f.header.sectionSize(0), 120);
    // The level view above must take the new size too, or the merged cells would no longer line up
    // with the sections.
    EXPECT_EQ(f.header.levelViews().first()->sectionSize(0), 120);
    // The exact list shows that one press, one move and one release report one state each, in that
    // order.
    EXPECT_EQ(states, (QVector<int>{TabrixHeaderView::ResizeStarted, TabrixHeaderView::ResizeMoving,
                                    TabrixHeaderView::ResizeFinished}));
}

// A click is a press and a release on one section: it flips the sort order and
// is reported; a release on another section is none.
TEST(MultiHeader, ClicksOnASectionToggleItsSortOrder)
{
    MultiFixture f({"A|x", "A|y", "B"});
    f.header.setSortIndicatorShown(true);
    QSignalSpy clicked(&f.header, &TabrixHeaderView::sectionClicked);
    QWidget *port = f.header.viewport();
    // Position 150 lies in section 1, from 101 to 201. Its first click makes it the sorted section
    // in ascending order, the second turns that round.
    click(port, QPoint(150, 40));
    EXPECT_EQ(f.header.sortIndicatorSection(), 1);
    EXPECT_EQ(f.header.sortIndicatorOrder(), Qt::AscendingOrder);
    click(port, QPoint(150, 40));
    EXPECT_EQ(f.header.sortIndicatorOrder(), Qt::DescendingOrder);
    // Released at 250, in section 2: the sort state stays as it was and no click is reported, so
    // the spy still holds two.
    press(port, QPoint(150, 40));
    release(port, QPoint(250, 40));
    EXPECT_EQ(f.header.sortIndicatorSection(), 1);
    EXPECT_EQ(f.header.sortIndicatorOrder(), Qt::DescendingOrder);
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked.at(1).at(0).toInt(), 1);
}

// Pressing a merged cell selects it together with the cells below it and drops the selection of
// any other group.
TEST(MultiHeader, PressingACellSelectsItsGroupAndReportsItsSpan)
{
    MultiFixture f({"A|x", "A|y", "A|z", "B|w"});
    QSignalSpy spans(&f.header, &TabrixMultiHeaderView::headerSpanPressed);
    press(f.header.viewport(), QPoint(150, 10));
    release(f.header.viewport(), QPoint(150, 10));
    ASSERT_EQ(spans.count(), 1);
    // The third value is A's last column, 2. The others are 0 because A starts in column 0 and
    // lies in row 0 only.
    EXPECT_EQ(spans.at(0), (QList<QVariant>{0, 0, 2, 0}));
    for (const char *text : {"A", "x", "y", "z"})
        EXPECT_TRUE(f.header.cell(f.cellWith(text))->selected) << text;

    press(f.header.viewport(), QPoint(350, 10));
    release(f.header.viewport(), QPoint(350, 10));
    EXPECT_TRUE(f.header.cell(f.cellWith("B"))->selected);
    for (const char *text : {"A", "x", "y", "z"})
        EXPECT_FALSE(f.header.cell(f.cellWith(text))->selected) << text << " belongs to another group";
}

// A parent is selected only while all its children are. Deselecting x clears A but leaves y
// selected, so the change travels up without spilling over to siblings.
TEST(MultiHeader, ParentsFollowTheirChildren)
{
    MultiFixture f({"A|x", "A|y"});
    const int a = f.cellWith("A");
    f.header.setCellSelected(f.cellWith("x"), true, true, true);
    EXPECT_FALSE(f.header.cell(a)->selected);
    f.header.setCellSelected(f.cellWith("y"), true, true, true);
    EXPECT_TRUE(f.header.cell(a)->selected);
    f.header.setCellSelected(f.cellWith("x"), false, true, true);
    EXPECT_FALSE(f.header.cell(a)->selected);
    EXPECT_TRUE(f.header.cell(f.cellWith("y"))->selected);
}

// P covers sections 0 and 1, so both must move together and keep their order. Dropped on the last
// section, they end behind 3 and 4, which gives the logical order 2, 3, 0, 1.
TEST(MultiHeader, SelectedSubCellsMoveAsOneBlockAmongSiblings)
{
    MultiFixture f({"G|P|1", "G|P|2", "G|Q|3", "G|Q|4"});
    QWidget *port = f.header.viewport();
    // Captures port by reference, so it acts on whichever viewport port points to at the time of
    // the call. Height 40 is the middle level, where P lies; 390 falls in the last section, from
    // 303 to 403.
    auto moveP = [&] {
        press(port, QPoint(50, 40));
        drag(port, QPoint(55, 40));
        drag(port, QPoint(80, 40));
        drag(port, QPoint(390, 40));
        release(port, QPoint(390, 40));
    };
    moveP();
    QVector<int> order;
    for (int v = 0; v < 4; ++v)
        order << f.header.logicalIndex(v);
    EXPECT_EQ(order, (QVector<int>{2, 3, 0, 1}));

    // Same shape, but Q now hangs under H, so P would have to leave its parent G to land there.
    MultiFixture other({"G|P|1", "G|P|2", "H|Q|3", "H|Q|4"});
    port = other.header.viewport();
    press(port, QPoint(50, 40));
    drag(port, QPoint(80, 40));
    drag(port, QPoint(390, 40));
    // Both the refusal and the cursor are checked before the release, while the drag is still
    // going on.
    EXPECT_FALSE(other.header.canMoveTo(3));
    EXPECT_EQ(other.header.cursor().shape(), Qt::ForbiddenCursor);
    release(port, QPoint(390, 40));
    EXPECT_FALSE(other.header.sectionsMoved()) << "a cell under another parent is no place to drop";

    // By now port is the second header's viewport, so this is that header's second drag. It must
    // reuse the label from the first one instead of adding another.
    moveP();
    EXPECT_EQ(port->findChildren<QLabel *>().count(), 1) << "one drag picture serves every drag";
    EXPECT_EQ(f.header.viewport()->findChildren<QLabel *>().count(), 1);
}

TEST(MultiHeader, ReplacedLevelViewsLeaveAndAreDeleted)
{
    MultiFixture f({"A|B|C", "A|B|D"});
    // A copy of the list, so it still names the old views after refreshLevels has put new ones in
    // their place.
    const QVector<TabrixHeaderView *> first = f.header.levelViews();
    ASSERT_EQ(first.count(), 2);
    f.header.refreshLevels();
    // Has to come before the deferred deletes are run below, because these pointers are invalid
    // afterwards.
    for (TabrixHeaderView *old : first)
        EXPECT_TRUE(old->isHidden());
    // No event loop runs inside the test, so the pending deletions are carried out by hand. Only
    // then does the number of children show whether the old views are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto children = f.header.findChildren<TabrixHeaderView *>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(children.count(), 2);
    for (TabrixHeaderView *level : f.header.levelViews())
        EXPECT_FALSE(level->geometry().intersects(f.header.rect())) << "level views never cover the cells";
}

// Only the changed part of a caption gets a new cell text: A stays merged over both sections,
// while y becomes "renamed".
TEST(MultiHeader, SectionTextUpdatesReachTheirCells)
{
    MultiFixture f({"A|x", "A|y"});
    f.model.setHeaderData(1, Qt::Horizontal, "A|renamed");
    f.header.updateSectionText(1);
    EXPECT_NE(f.cellWith("renamed"), -1);
    // Selects the cells of section 0 on each level, A and x. Unlike a selection that works its way
    // up from the children, A is selected here although its other child is not.
    f.header.setSectionCellsSelected(0, true);
    EXPECT_TRUE(f.header.cell(f.cellWith("A"))->selected);
    EXPECT_TRUE(f.header.cell(f.cellWith("x"))->selected);
    EXPECT_FALSE(f.header.cell(f.cellWith("renamed"))->selected);
}

// Narrowing section 1 to 60 must also reach the level view, and the merged cell shrinks with it to
// 101 + 61 = 162.
TEST(MultiHeader, ResizesReachEveryLevel)
{
    MultiFixture f({"A|x", "A|y", "B"});
    f.header.resizeSection(1, 60);
    EXPECT_EQ(f.header.levelViews().first()->sectionSize(1), 60);
    EXPECT_EQ(f.header.cellRect(f.cellWith("A")).width(), 101 + 61);
}

// A model that notes the sections whose header cells were painted (each asks for its font).
struct FontCounter : QStandardItemModel
{
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::FontRole)
            asked << section;
        return QStandardItemModel::headerData(section, orientation, role);
    }
    // Mutable because headerData is const. One painted cell may ask more than once, so entries can
    // repeat.
    mutable QList<int> asked;
};

// A repaint of one cell draws the cells its region reaches, not every cell,
// and leaves the header as a full repaint draws it.
TEST(MultiHeader, ARepaintOfOneCellDrawsOnlyTheCellsItReaches)
{
    FontCounter model;
    model.setColumnCount(6);
    const QStringList captions{"Size|W", "Size|H", "Length", "Weight|kg", "Weight|t", "Remark"};
    for (int s = 0; s < captions.count(); ++s)
        model.setHeaderData(s, Qt::Horizontal, captions.at(s));
    TabrixMultiHeaderView header(Qt::Horizontal);
    header.resize(900, 60);
    // The model is filled beforehand, so the header sees the final captions at once and "Length"
    // gets a cell that reaches through both levels.
    header.setModel(&model);
    header.show();
    header.rebuildCells();
    // Lets the paint events from showing the header run out, so they cannot mix with the repaint
    // measured below.
    QApplication::processEvents();
    const QImage full = header.viewport()->grab().toImage();
    // Cleared after the grab, because the grab itself paints all the cells and fills the list.
    model.asked.clear();
    // A spot of 10 by 10 pixels well inside section 2 and in the lower level, so it touches no
    // neighbouring cell.
    header.viewport()->update(QRect(header.sectionViewportPosition(2) + 5, 40, 10, 10));
    QApplication::processEvents();
    EXPECT_EQ(model.asked, QList<int>{2});
    EXPECT_EQ(header.viewport()->grab().toImage(), full);
}

// A cell's look follows the selection only through whether its section crosses
// it (and its own selected flag): a selection change that keeps that repaints no cell.
TEST(MultiHeader, ASelectionChangeRepaintsTheCellsWhoseSectionsItCrossesOrLeaves)
{
    FontCounter model;
    model.setRowCount(3);
    model.setColumnCount(4);
    const QStringList captions{"W", "H", "Length", "Remark"};
    for (int s = 0; s < captions.count(); ++s)
        model.setHeaderData(s, Qt::Horizontal, captions.at(s));
    TabrixMultiHeaderView header(Qt::Horizontal);
    header.resize(600, 30);
    header.setModel(&model);
    QItemSelectionModel selection(&model);
    header.setSelectionModel(&selection);
    header.show();
    header.rebuildCells();
    const auto rows = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    // Starts with a whole row selected, so that each column is crossed. The first case depends on
    // this, and each later one on the case before it.
    selection.select(model.index(0, 0), rows);
    QApplication::processEvents();

    const struct
    {
        const char *name;
        QModelIndex index;
        QItemSelectionModel::SelectionFlags flags;
        QList<int> repainted;
    } cases[] = {
        {"a selected row to another row", model.index(1, 0), rows, {}},
        {"the row to one cell", model.index(2, 2), QItemSelectionModel::ClearAndSelect, {0, 1, 3}},
        {"one cell to another of its column", model.index(0, 2), QItemSelectionModel::ClearAndSelect, {}},
        {"the cell to a row", model.index(1, 1), rows, {0, 1, 3}},
        {"nothing selected", QModelIndex(), QItemSelectionModel::Clear, {0, 1, 2, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied right before the selection changes, so the list holds only what this case
        // paints.
        model.asked.clear();
        selection.select(c.index, c.flags);
        QApplication::processEvents();
        QList<int> painted = model.asked;
        // Sorted and stripped of repeats, because neither the order of painting nor the number of
        // font requests per cell is what counts here.
        std::sort(painted.begin(), painted.end());
        painted.erase(std::unique(painted.begin(), painted.end()), painted.end());
        EXPECT_EQ(painted, c.repainted);
    }
}

// Renders a three-level header with merged captions for a reviewer to look at.
TEST(MultiHeader, RendersAThreeLevelHeader)
{
    // Mixes captions of one, two and three parts, so the picture shows cells that reach down one,
    // two or all three levels.
    MultiFixture f({"Section|Size|Width", "Section|Size|Height", "Section|Length", "Weight|Unit|kg",
                    "Weight|Unit|t", "Weight|Total", "Remark"});
    f.header.setSortIndicatorShown(true);
    f.header.setSortIndicator(6, Qt::AscendingOrder);
    // Seven sections take 7 * 101 = 707 pixels, so 720 shows them all, and 90 is three levels of
    // 30. The cells are rebuilt afterwards to match.
    f.header.resize(720, 90);
    f.header.rebuildCells();
    const QImage image = f.header.grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(f.header.levelCount(), 3);
    EXPECT_TRUE(image.save(QDir::current().filePath("multiheaderview.png")));
}

// setOffset and updateSection also exist in the base class and are declared again here, so they
// are listed beside the one new signal. An extra signal or slot would fail the comparison.
TEST(MultiHeader, MetaObjectAddsOnlyItsOwnMembers)
{
    EXPECT_EQ(ownMethods(TabrixMultiHeaderView::staticMetaObject),
              (QStringList{"headerSpanPressed(int,int,int,int)", "setOffset(int)", "updateSection(int)"}));
    EXPECT_STREQ(TabrixMultiHeaderView::staticMetaObject.className(), "TabrixMultiHeaderView");
}

} // namespace
