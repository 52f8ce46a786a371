/*
 * Checks how horizontal and vertical headers place, size, hide, move and hit-test their sections,
 * and how these follow changes in a QStandardItemModel. The arithmetic runs from a table: a fresh
 * header per case takes the case's action, then its positions, sizes and length are compared by
 * logical index. Separate tests cover scrolling, signals, sorting, stretching and the meta-object.
 * Most numbers rest on one rule: a visible section takes its size plus a grid line of one pixel,
 * so a section of 100 pixels pushes the next one on by 101. The last test compares a header's
 * answers only with each other.
 */
#include <gtest/gtest.h>

#include "HeaderTestSupport.h"
#include "TabrixHeaderView.h"

#include <QMetaEnum>
#include <QSignalSpy>
#include <QStyle>
#include <QStandardItemModel>
#include <functional>

namespace {

// One row of the arithmetic table: a header with the given number of columns, one action on it or
// its model, and the geometry expected afterwards.
struct SectionCase
{
    const char *name;
    int columns;
    // May be null, as in the plain case; the test checks for that before the call, because calling
    // an empty std::function throws.
    std::function<void(TabrixHeaderView &, QStandardItemModel &)> act;
    // Hidden sections have a position too. With the middle one of three hidden the starts are 0,
    // 101, 101: it takes neither size nor grid line, so section 2 starts where section 1 does.
    QVector<int> positions; // by logical index
    // Sizes leave out the grid line and are 0 for a hidden section. Their number is also the
    // section count the header must report, so positions needs as many entries.
    QVector<int> sizes;     // by logical index
    // Counts the grid line after the last section as well: three plain sections give 3 * (100 + 1)
    // = 303.
    int length;
};

class SectionArithmetic : public ::testing::TestWithParam<SectionCase>
{
};

// Only the end state is compared, so an action may take several steps, such as hiding a section
// and showing it again.
TEST_P(SectionArithmetic, PositionsSizesAndLength)
{
    const SectionCase &c = GetParam();
    // Declared before the header, so it is destroyed after it and the header never outlives its
    // model.
    QStandardItemModel model(1, c.columns);
    TabrixHeaderView header(Qt::Horizontal);
    header.setModel(&model);
    header.resize(800, 30);
    if (c.act)
        c.act(header, model);
    // Must be an ASSERT: with a wrong count, the loop below would only add a failure per section
    // and hide the real cause.
    ASSERT_EQ(header.count(), c.sizes.count()) << c.name;
    for (int logical = 0; logical < c.sizes.count(); ++logical) {
        EXPECT_EQ(header.sectionPosition(logical), c.positions.at(logical)) << c.name << " position " << logical;
        EXPECT_EQ(header.sectionSize(logical), c.sizes.at(logical)) << c.name << " size " << logical;
    }
    EXPECT_EQ(header.length(), c.length) << c.name;
}

// Group starts {0, 3} leave sections 0 and 3 at 100 and the others at 0, so section 3 starts at
// 101 and the length is 202. Sizes set at once go by logical index, also after a move: with the
// order 1, 2, 0 and {10, -1, 30}, section 1 stays at 100, section 2 starts at 101, section 0 at
// 101 + 31 = 132, and the length is 132 + 11 = 143. A grid line of 3 counts only after
// setFixedCellEvent(true), where the step becomes 103.
const SectionCase sectionCases[] = {
    {"plain", 3, nullptr, {0, 101, 202}, {100, 100, 100}, 303},
    {"hidden middle", 3, [](TabrixHeaderView &h, QStandardItemModel &) { h.hideSection(1); },
     {0, 101, 101}, {100, 0, 100}, 202},
    {"hidden keeping its extent", 3,
     [](TabrixHeaderView &h, QStandardItemModel &) { h.setSectionHidden(1, true, true); },
     {0, 101, 202}, {100, 0, 100}, 303},
    {"hidden then shown", 3, [](TabrixHeaderView &h, QStandardItemModel &) { h.hideSection(1); h.showSection(1); },
     {0, 101, 202}, {100, 100, 100}, 303},
    {"zero size hidden comes back at default", 3,
     [](TabrixHeaderView &h, QStandardItemModel &) { h.resizeSection(1, 0); h.hideSection(1); h.showSection(1); },
     {0, 101, 202}, {100, 100, 100}, 303},
    {"resized", 3, [](TabrixHeaderView &h, QStandardItemModel &) { h.resizeSection(0, 50); },
     {0, 51, 152}, {50, 100, 100}, 253},
    {"moved first to last", 3,
     [](TabrixHeaderView &h, QStandardItemModel &) { h.resizeSection(0, 50); h.moveSection(0, 2); },
     {202, 0, 101}, {50, 100, 100}, 253},
    {"moved last to first", 4,
     [](TabrixHeaderView &h, QStandardItemModel &) { h.resizeSection(3, 20); h.moveSection(3, 0); },
     {21, 122, 223, 0}, {100, 100, 100, 20}, 324},
    {"wider gap needs the grid's own mode", 3,
     [](TabrixHeaderView &h, QStandardItemModel &) { h.setFixedCellEvent(true); h.setGridLineWidth(3); },
     {0, 103, 206}, {100, 100, 100}, 309},
    {"gap ignored without the grid's own mode", 3,
     [](TabrixHeaderView &h, QStandardItemModel &) { h.setGridLineWidth(3); },
     {0, 101, 202}, {100, 100, 100}, 303},
    {"default size", 3, [](TabrixHeaderView &h, QStandardItemModel &) { h.setDefaultSectionSize(40); },
     {0, 41, 82}, {40, 40, 40}, 123},
    {"group sections", 5, [](TabrixHeaderView &h, QStandardItemModel &) { h.setGroupSections({0, 3}); },
     {0, 101, 101, 101, 202}, {100, 0, 0, 100, 0}, 202},
    {"one group per section", 3, [](TabrixHeaderView &h, QStandardItemModel &) { h.setGroupSections({0, 1, 2}); },
     {0, 101, 202}, {100, 100, 100}, 303},
    {"insert inside a resized run", 3,
     [](TabrixHeaderView &h, QStandardItemModel &m) {
         // Sections 0 and 1 get the same size so that the insert falls between two equal
         // neighbours, where the new sections could wrongly take over their 50.
         h.resizeSection(0, 50);
         h.resizeSection(1, 50);
         // The sizes 50, 50, 100 become 50, 100, 100, 50, 100: the new sections come in at the
         // default, and the old section 1 keeps its 50 as section 3, starting at 51 + 101 + 101 =
         // 253.
         m.insertColumns(1, 2);
     },
     {0, 51, 152, 253, 304}, {50, 100, 100, 50, 100}, 405},
    {"insert at the end", 2, [](TabrixHeaderView &, QStandardItemModel &m) { m.insertColumns(2, 1); },
     {0, 101, 202}, {100, 100, 100}, 303},
    {"remove first", 3,
     [](TabrixHeaderView &h, QStandardItemModel &m) { h.resizeSection(1, 60); m.removeColumns(0, 1); },
     {0, 61}, {60, 100}, 162},
    {"remove keeps hidden sections after it", 4,
     [](TabrixHeaderView &h, QStandardItemModel &m) { h.hideSection(3); m.removeColumns(0, 1); },
     {0, 101, 202}, {100, 100, 0}, 202},
    {"remove a moved section", 3,
     [](TabrixHeaderView &h, QStandardItemModel &m) {
         // The odd size marks the section, so that it can be told apart once it has been moved and
         // renumbered.
         h.resizeSection(2, 30);
         h.moveSection(2, 0);
         // Removes logical section 0, which stands second after the move. Old sections 1 and 2
         // become 0 and 1 and keep their visual order, so section 1 with its 30 pixels comes first
         // and section 0 starts at 31.
         m.removeColumns(0, 1);
     },
     {31, 0}, {100, 30}, 132},
    {"sizes set at once", 5,
     [](TabrixHeaderView &h, QStandardItemModel &) { h.resizeSection(4, 30); h.setSectionSizes({-1, 40, 40, -1, 100}); },
     {0, 101, 142, 183, 284}, {100, 40, 40, 100, 100}, 385},
    {"sizes set at once keep a hidden section's for its return", 3,
     [](TabrixHeaderView &h, QStandardItemModel &) { h.hideSection(1); h.setSectionSizes({20, 60}); h.showSection(1); },
     {0, 21, 82}, {20, 60, 100}, 183},
    {"sizes set at once follow moved sections", 3,
     [](TabrixHeaderView &h, QStandardItemModel &) { h.moveSection(0, 2); h.setSectionSizes({10, -1, 30}); },
     {132, 0, 101}, {10, 100, 30}, 143},
    {"model shrinks with a kept hidden section", 4,
     [](TabrixHeaderView &h, QStandardItemModel &m) { h.hideSection(1); m.setColumnCount(3); },
     {0, 101, 101}, {100, 0, 100}, 202},
};

// GoogleTest takes only letters, digits and underscores in a parameter name, and each name once
// per suite. Case names that differ just in spaces or punctuation would therefore clash.
INSTANTIATE_TEST_SUITE_P(Header, SectionArithmetic, ::testing::ValuesIn(sectionCases),
                         [](const ::testing::TestParamInfo<SectionCase> &info) {
                             std::string name = info.param.name;
                             // The loop changes the characters of the copy, so failure messages
                             // still show the name as written in the table.
                             for (char &ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// These values hold before a model is set; other tests build on them, such as the default size of
// 100.
TEST(HeaderSections, DefaultsOfANewHeader)
{
    TabrixHeaderView horizontal(Qt::Horizontal);
    TabrixVHeaderView vertical;
    EXPECT_EQ(horizontal.defaultSectionSize(), 100);
    // The minimum section size may exceed 30, and then it is the default, so the expected value is
    // computed from it.
    EXPECT_EQ(vertical.defaultSectionSize(), qMax(30, vertical.minimumSectionSize()));
    EXPECT_EQ(horizontal.defaultAlignment(), Qt::AlignCenter);
    EXPECT_TRUE(horizontal.sectionsMovable());
    EXPECT_TRUE(horizontal.sectionsClickable());
    EXPECT_TRUE(horizontal.highlightSections());
    EXPECT_FALSE(horizontal.isSortIndicatorShown());
    EXPECT_EQ(horizontal.sortIndicatorSection(), 0);
    EXPECT_EQ(horizontal.sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(horizontal.count(), 0);
    // Without a model there are no sections, yet queries must still answer: size 0 for a section
    // that does not exist, and -1 for a position without one.
    EXPECT_EQ(horizontal.sectionSize(0), 0);
    EXPECT_EQ(horizontal.visualIndexAt(5), -1);
}

// A grid line belongs to the section before it. Section 0 answers for 0 to 100, where 100 is its
// line, and section 1 begins at 101.
TEST(HeaderSections, HitTestsAtStartsGapsAndEnds)
{
    QStandardItemModel model(1, 3);
    TabrixHeaderView header(Qt::Horizontal);
    header.setModel(&model);
    header.resize(800, 30);
    struct Hit { int position; int visual; };
    // The last section's grid line still hits it: 302 is the final pixel of a length of 303.
    // Positions beyond the end or below zero give -1.
    const Hit hits[] = {{0, 0}, {99, 0}, {100, 0}, {101, 1}, {201, 1}, {202, 2}, {302, 2}, {304, -1}, {-5, -1}};
    for (const Hit &hit : hits)
        EXPECT_EQ(header.visualIndexAt(hit.position), hit.visual) << "at " << hit.position;
    // Hiding section 1 pulls section 2 to 101, so both 101 and 150 now lie in it. The point
    // overload goes by x in a horizontal header.
    header.hideSection(1);
    EXPECT_EQ(header.visualIndexAt(101), 2);
    EXPECT_EQ(header.logicalIndexAt(QPoint(150, 3)), 2);
}

// Fixed sections keep their viewport position at any offset, while the rest slide beneath them.
// Hit tests must therefore look at the fixed part first.
TEST(HeaderSections, FixedSectionsStandStillWhileScrolling)
{
    QStandardItemModel model(1, 6);
    TabrixHeaderView header(Qt::Horizontal);
    header.setModel(&model);
    header.resize(300, 30);
    header.setFixedCount(2);
    // Created after setFixedCount, so that only the offset changes below are counted.
    QSignalSpy scrolled(&header, &TabrixHeaderView::scrolled);
    header.setOffset(101);
    ASSERT_EQ(scrolled.count(), 1);
    EXPECT_EQ(scrolled.at(0).at(0).toInt(), 101);
    EXPECT_EQ(header.sectionViewportPosition(0), 0);
    EXPECT_EQ(header.sectionViewportPosition(1), 101);
    // Section 2 now starts at 101 in the viewport, the same place as fixed section 1, which is why
    // position 150 must answer 1.
    EXPECT_EQ(header.sectionViewportPosition(2), 202 - 101);
    EXPECT_EQ(header.visualIndexAt(50), 0);
    EXPECT_EQ(header.visualIndexAt(150), 1);
    // Position 250 is past the fixed part, which ends at 202, so the offset counts: 250 + 101 =
    // 351 lies in section 3, from 303 to 403.
    EXPECT_EQ(header.visualIndexAt(250), 3);

    // Going to 0 and back to 101 are two real changes, which with the first one make three
    // signals. The final setOffset(101) repeats the current offset and must add none.
    header.setOffsetToSectionPosition(0);
    EXPECT_EQ(header.offset(), 0);
    header.setOffsetToSectionPosition(1);
    EXPECT_EQ(header.offset(), 101);
    header.setOffset(101);
    EXPECT_EQ(scrolled.count(), 3) << "an unchanged offset scrolls nothing";
}

// Sections stand for the rows directly under the root index, so inserts elsewhere in the tree must
// leave the count alone.
TEST(HeaderSections, ModelChangesFollowTheRoot)
{
    QStandardItemModel model(3, 2);
    TabrixVHeaderView header;
    header.setModel(&model);
    header.setDefaultSectionSize(30);
    // Taken as a difference, so the check depends only on the three new rows: 3 * (30 + 1) = 93.
    const int before = header.length();
    model.insertRows(3, 3);
    EXPECT_EQ(header.length(), before + 93);

    auto parent = new QStandardItem("parent");
    model.setItem(0, 0, parent);
    // The model announces this insert with the parent item's index instead of the root, and that
    // index is what the header has to look at.
    parent->appendRow(new QStandardItem("child"));
    EXPECT_EQ(header.count(), 6) << "rows under another parent are not sections";

    // Calls the slot by name with rows 4 to 9, although only 0 to 5 exist. The range begins inside
    // and ends outside, and it must be dropped whole, not cut to fit.
    QMetaObject::invokeMethod(&header, "_q_sectionsRemoved", Q_ARG(QModelIndex, QModelIndex()), Q_ARG(int, 4),
                              Q_ARG(int, 9));
    EXPECT_EQ(header.count(), 6) << "a range past the end is ignored";
}

// The indicator belongs to a column, not to a number: inserting in front shifts it from 2 to 3,
// and removing that very column leaves -1 for no section.
TEST(HeaderSections, SortIndicatorFollowsInsertsAndRemoves)
{
    QStandardItemModel model(1, 4);
    TabrixHeaderView header(Qt::Horizontal);
    header.setModel(&model);
    header.setSortIndicator(2, Qt::AscendingOrder);
    model.insertColumns(0, 1);
    EXPECT_EQ(header.sortIndicatorSection(), 3);
    model.removeColumns(3, 1);
    EXPECT_EQ(header.sortIndicatorSection(), -1);
}

// A hidden state belongs to the row's content. The rows hold 3, 2, 1, 0, so an ascending sort
// reverses them and the hidden row goes from index 0 to index 3.
TEST(HeaderSections, HiddenSectionsSurviveALayoutChange)
{
    QStandardItemModel model(4, 1);
    for (int row = 0; row < 4; ++row)
        model.setItem(row, 0, new QStandardItem(QString::number(3 - row)));
    TabrixVHeaderView header;
    header.setModel(&model);
    header.hideSection(0); // the row holding "3"
    model.sort(0);         // "3" moves to the last row
    EXPECT_FALSE(header.isSectionHidden(0));
    EXPECT_TRUE(header.isSectionHidden(3));
    // The count is checked as well, because a header that hid the new row without showing the old
    // one, or hid another besides, would be wrong.
    EXPECT_EQ(header.hiddenSectionCount(), 1);
}

// The second model has as many columns as the first, so a reset that looked only at a changed
// section count would miss this switch.
TEST(HeaderSections, AnotherModelRestoresNaturalOrder)
{
    QStandardItemModel first(1, 3);
    QStandardItemModel second(1, 3);
    TabrixHeaderView header(Qt::Horizontal);
    header.setModel(&first);
    header.moveSection(0, 2);
    EXPECT_TRUE(header.sectionsMoved());
    // Starts after the first setModel, whose own change of count must not be included.
    QSignalSpy counted(&header, &TabrixHeaderView::sectionCountChanged);
    header.setModel(&first);
    EXPECT_EQ(counted.count(), 0) << "the same model again changes nothing";
    header.setModel(&second);
    EXPECT_FALSE(header.sectionsMoved());
    EXPECT_EQ(header.logicalIndex(0), 0);
}

// Both stretch checks add up bare section sizes, without grid lines, against the viewport's width.
// That width is read back, not taken as 400, because a frame may use some of it.
TEST(HeaderSections, StretchAndContentsModesFillTheViewport)
{
    QStandardItemModel model(1, 3);
    TabrixHeaderView header(Qt::Horizontal);
    header.setModel(&model);
    header.resize(400, 30);
    header.setResizeMode(TabrixHeaderView::Stretch);
    header.resizeSections(TabrixHeaderView::Stretch);
    EXPECT_EQ(header.sectionSize(0) + header.sectionSize(1) + header.sectionSize(2), header.viewport()->width());

    // Leaves Stretch before sizes are set by hand, so that the last section alone takes up the
    // rest: the viewport's width less 100 + 100.
    header.setResizeMode(TabrixHeaderView::Interactive);
    header.resizeSection(0, 100);
    header.resizeSection(1, 100);
    header.setStretchLastSection(true);
    EXPECT_EQ(header.sectionSize(0), 100);
    EXPECT_EQ(header.sectionSize(2), header.viewport()->width() - 200);
}

// Room for the indicator is added to section 1 although the indicator stands on section 0 in a new
// header, so a content size does not change when sorting moves to another column.
TEST(HeaderSections, SortIndicatorWidensEveryContentSize)
{
    QStandardItemModel model(1, 2);
    model.setHeaderData(0, Qt::Horizontal, "Length");
    TabrixHeaderView header(Qt::Horizontal);
    header.setModel(&model);
    // Lowered so that the minimum cannot cover up the difference between the two hints.
    header.setMinimumSectionSize(1);
    const int before = header.sectionSizeHint(1);
    // Both reference values are read before the indicator is shown. The extra width is the
    // header's height plus one style margin.
    const int height = header.sizeHint().height();
    header.setSortIndicatorShown(true);
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    EXPECT_EQ(header.sectionSizeHint(1), before + height + margin);
}

// Tree mode outranks the movable flag: switching it on clears the flag, and setting the flag
// afterwards has no effect.
TEST(HeaderSections, TreeModeMakesVerticalHeadersUnmovable)
{
    QStandardItemModel model(3, 1);
    TabrixVHeaderView header;
    header.setModel(&model);
    header.setTreeMode(true);
    EXPECT_FALSE(header.sectionsMovable());
    header.setSectionsMovable(true);
    EXPECT_FALSE(header.sectionsMovable());
    EXPECT_EQ(header.count(), 3);
}

// The signal carries the logical index first and the new visual index third, so moving section 0
// to the end of three gives 0 and 2.
TEST(HeaderSections, MovingOntoItselfEmitsNothing)
{
    QStandardItemModel model(1, 3);
    TabrixHeaderView header(Qt::Horizontal);
    header.setModel(&model);
    QSignalSpy moved(&header, &TabrixHeaderView::sectionMoved);
    header.moveSection(1, 1);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_FALSE(header.sectionsMoved());
    header.moveSection(0, 2);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 0);
    EXPECT_EQ(moved.at(0).at(2).toInt(), 2);
}

// Compares full signatures as an ordered list, so adding, removing, renaming or reordering a
// signal or slot fails here. Code that connects by string depends on these exact signatures.
TEST(HeaderMetaObject, SignalsAndSlotsInTheirOrder)
{
    const QStringList expected = {
        "sectionMoved(int,int,int)", "sectionResized(int,int,int,bool)", "sectionResized(int,int,int)",
        "sectionPressed(int)", "sectionClicked(int)", "sectionEntered(int)", "sectionDoubleClicked(int)",
        "sectionCountChanged(int,int)", "sectionHandleDoubleClicked(int)",
        "sectionAutoResize(int,TabrixHeaderView::ResizeMode)", "geometriesChanged()",
        "sortIndicatorChanged(int,Qt::SortOrder)", "scrolled(int)", "drawWidthChanged(int)",
        "canSectionMove(int,int,bool&)",
        "sectionResizing(QPoint&,Qt::Orientation,TabrixHeaderView::ResizeState)",
        "setOffset(int)", "setOffsetToSectionPosition(int)", "setOffsetToLastSection()",
        "headerDataChanged(Qt::Orientation,int,int)", "setDrawWidth(int)", "updateSection(int)",
        "resizeSections()", "sectionsInserted(QModelIndex,int,int)", "sectionsAboutToBeRemoved(QModelIndex,int,int)",
        "_q_sectionsRemoved(QModelIndex,int,int)", "_q_layoutAboutToBeChanged()"};
    EXPECT_EQ(headertest::ownMethods(TabrixHeaderView::staticMetaObject), expected);
    // The horizontal class must add no signals or slots of its own.
    EXPECT_TRUE(headertest::ownMethods(TabrixHHeaderView::staticMetaObject).isEmpty());
    EXPECT_STREQ(TabrixHeaderView::staticMetaObject.className(), "TabrixHeaderView");

    // Both the number of keys and the value of Custom are fixed, so a key inserted before it shows
    // up even if the names stay.
    const QMetaEnum modes = TabrixHeaderView::staticMetaObject.enumerator(
        TabrixHeaderView::staticMetaObject.indexOfEnumerator("ResizeMode"));
    EXPECT_EQ(modes.keyCount(), 5);
    EXPECT_EQ(modes.keyToValue("Custom"), 2);
    // indexOfProperty gives -1 for an unknown name and also finds inherited properties, so only
    // their presence is checked.
    for (const char *property : {"showSortIndicator", "highlightSections", "stretchLastSection",
                                 "cascadingSectionResizes", "defaultSectionSize", "minimumSectionSize",
                                 "defaultAlignment"})
        EXPECT_GE(TabrixHeaderView::staticMetaObject.indexOfProperty(property), 0) << property;
}

} // namespace

// The section at a position, asked again after each change, answers as when
// asked afresh (another position asked in between): a kept answer must never
// outlive a move, a hide, a resize, a scroll, fixed sections, the grid lines,
// the direction or the model's columns.
TEST(SectionAtPosition, AnswersAgainAsAfreshAfterEveryChange)
{
    QStandardItemModel model(1, 5);
    TabrixHeaderView header(Qt::Horizontal);
    header.setModel(&model);
    header.resize(400, 30);
    // The sizes differ, 40 to 80, so that a move or a hide shifts the boundaries: position 0
    // belongs to section 0 at first and to section 1 once section 0 has moved last.
    for (int logical = 0; logical < 5; ++logical)
        header.resizeSection(logical, 40 + 10 * logical);
    // The changes build on each other and must run in this order: several undo the one before, and
    // the column changes start from the state left by the direction and width changes.
    const struct {
        const char *name;
        std::function<void()> act;
    } changes[] = {
        {"nothing", [] {}},
        {"first section moved last", [&] { header.moveSection(0, 4); }},
        {"moved back", [&] { header.moveSection(4, 0); }},
        {"first section hidden", [&] { header.hideSection(0); }},
        {"shown again", [&] { header.showSection(0); }},
        {"first section resized", [&] { header.resizeSection(0, 7); }},
        {"first section emptied", [&] { header.resizeSection(0, 0); }},
        {"first section sized again", [&] { header.resizeSection(0, 60); }},
        {"scrolled", [&] { header.setOffset(65); }},
        {"scrolled back", [&] { header.setOffset(0); }},
        {"two fixed sections", [&] { header.setFixedCount(2); }},
        {"a fixed section hidden", [&] { header.hideSection(1); }},
        {"no fixed sections", [&] { header.setFixedCount(0); }},
        {"wider grid lines", [&] { header.setGridLineWidth(3); }},
        {"right to left", [&] { header.setLayoutDirection(Qt::RightToLeft); }},
        {"narrower right to left", [&] { header.resize(300, 30); }},
        {"left to right", [&] { header.setLayoutDirection(Qt::LeftToRight); }},
        {"a column inserted in front", [&] { model.insertColumn(0); }},
        {"the first column removed", [&] { model.removeColumn(0); }},
        {"all columns removed", [&] { model.setColumnCount(0); }},
        {"columns back", [&] { model.setColumnCount(4); }},
    };
    const int positions[] = {0, 1, 45, 120, 399};
    for (const int position : positions) {
        SCOPED_TRACE(position);
        // Fills the kept answer before the first change, so that even the step that does nothing
        // has one to reuse.
        header.logicalIndexAt(position);
        for (const auto &change : changes) {
            change.act();
            const int kept = header.logicalIndexAt(position);
            // Asks far outside the sections, which displaces the answer kept for this position;
            // the next call must then work it out anew.
            header.logicalIndexAt(position + 1000);
            EXPECT_EQ(kept, header.logicalIndexAt(position)) << change.name;
            // The two lookups must agree, also where no section is hit: with all columns gone,
            // visualIndexAt gives -1, and so must visualIndex for the kept answer.
            EXPECT_EQ(header.visualIndexAt(position), header.visualIndex(kept)) << change.name;
        }
        // Undoes what the chain leaves behind: grid lines of 3, a width of 300, four columns and
        // possibly a hidden section 1. Section sizes are not restored, which does not matter
        // because no answer is compared with a fixed number.
        header.setGridLineWidth(1);
        header.resize(400, 30);
        model.setColumnCount(5);
        header.showSection(1);
    }
}
