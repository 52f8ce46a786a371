/*
 * Checks what a view gets from a table model laid over a grid data source: cell values by role,
 * flags, headers, indexes and reset signals. Each test builds a grid, hands it to the model with
 * setDataSource and then asks through the model's interface. The grid has to be set first, since a
 * model without one has no rows and no valid index. Some tests also go back to the grid, to see
 * what it was asked for or to change its row count under the model.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "LVTDataSourceModel.h"
#include "ViewsTestGrid.h"

namespace {

TEST(ResultModel, RolesComeFromTheDataSource)
{
    // The last two numbers come back through the model: 33 under role 260, and 21 under both 259
    // and 267.
    ViewsTestGrid grid(3, 2, 33, 21);
    LVTDataSourceModel model;
    model.setDataSource(&grid);
    ASSERT_EQ(grid.observer, &model);
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 2);
    const QModelIndex cell = model.index(2, 1);
    const struct {
        int role;
        QVariant expected;
    } cases[] = {
        {Qt::DisplayRole, QStringLiteral("r2c1")},
        {Qt::TextAlignmentRole, int(Qt::AlignLeft | Qt::AlignVCenter)},
        {Qt::ForegroundRole, QColor(Qt::blue)},
        {259, 21},
        {267, 21},
        {260, 33},
        {262, LVTBaseGridDataSource::packBytes(1, 2, 3, 4)},
        {268, 0},
        {274, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cell.data(c.role), c.expected) << "role " << c.role;
    EXPECT_EQ(cell.data(Qt::FontRole).value<QFont>().pointSize(), 9);
    EXPECT_EQ(model.index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    // A cell without a colour of its own has none: the water mark shows through it.
    EXPECT_FALSE(cell.data(Qt::BackgroundRole).isValid());
    // EditRole is 2, so this asks for role 102. A role without an answer gives an invalid
    // QVariant, and so does 261, although 260 and 262 on either side of it have values.
    EXPECT_FALSE(cell.data(Qt::EditRole + 100).isValid());
    EXPECT_FALSE(cell.data(261).isValid());
}

TEST(ResultModel, CellsAreReadOnlyAndNotSelectable)
{
    ViewsTestGrid grid(3, 2);
    LVTDataSourceModel model;
    model.setDataSource(&grid);
    const QModelIndex cell = model.index(1, 1);
    EXPECT_FALSE(model.flags(cell) & Qt::ItemIsSelectable);
    EXPECT_TRUE(model.flags(cell) & Qt::ItemIsEnabled);
    EXPECT_FALSE(model.setData(cell, QStringLiteral("x")));
    EXPECT_FALSE(model.setHeaderData(0, Qt::Horizontal, QStringLiteral("x")));
    EXPECT_EQ(model.headerData(2, Qt::Vertical), QVariant(2));
    EXPECT_FALSE(model.headerData(2, Qt::Horizontal).isValid());
    EXPECT_TRUE(model.hasChildren());
    // Only the root has children. A cell must report neither children nor rows, or a view could
    // take the table for a tree.
    EXPECT_FALSE(model.hasChildren(cell));
    EXPECT_EQ(model.rowCount(cell), 0);
}

// Painting asks for every index the view can reach; a column the grid lacks must
// never reach the grid, whose range check throws.
TEST(ResultModel, IndexOutsideTheGridIsInvalid)
{
    ViewsTestGrid grid(10, 3);
    LVTDataSourceModel model;
    model.setDataSource(&grid);
    EXPECT_TRUE(model.index(5, 2).isValid());
    EXPECT_FALSE(model.index(5, 99).isValid());
    EXPECT_FALSE(model.index(10, 0).isValid());
    EXPECT_FALSE(model.index(-1, 0).isValid());
    EXPECT_FALSE(model.index(0, 0, model.index(1, 1)).isValid());
    // data() gets an invalid index here and must return before it reaches the grid. 99 was used
    // only as a column, so finding it in asked would mean the range check came too late.
    EXPECT_FALSE(model.data(model.index(5, 99)).isValid());
    EXPECT_FALSE(grid.asked.contains(99));

    LVTDataSourceModel empty;
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_FALSE(empty.index(0, 0).isValid());
    EXPECT_FALSE(empty.headerData(0, Qt::Vertical).isValid());
}

TEST(ResultModel, StaysConsistentAcrossResets)
{
    ViewsTestGrid grid(3, 2);
    LVTDataSourceModel model;
    model.setDataSource(&grid);
    // In Fatal mode the tester aborts on a broken model rule. It is attached before the resizes
    // because it checks by listening to the model's signals.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    grid.resize(7);
    EXPECT_EQ(model.rowCount(), 7);
    grid.resize(0);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(resets, 2);
}

} // namespace
