// Check states kept by the base item model: cascade, exclusion, and how they follow rows.

#include "TabrixAbstractItemModel_p.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Two levels: `top` top-level rows, each with `children` children; the internal
// id is 0 for a top-level row and the parent's row + 1 below.
class CheckModel : public TabrixAbstractItemModel
{
public:
    // The three switches are written straight into the private object before a test stores any
    // state, so the whole test runs under one setting.
    CheckModel(bool checkable, bool autoChildren, bool tristate)
        : TabrixAbstractItemModel(*new TabrixAbstractItemModelPrivate, nullptr)
    {
        d_func()->checkable = checkable;
        d_func()->autoCheckChildren = autoChildren;
        d_func()->tristate = tristate;
    }
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override
    {
        // The range check leans on rowCount(), which is 0 below a child, so asking for a
        // grandchild gives an invalid index. With top at 2, row 2 is refused as well.
        if (row < 0 || column != 0 || row >= rowCount(parent))
            return QModelIndex();
        return createIndex(row, column, parent.isValid() ? quintptr(parent.row() + 1) : quintptr(0));
    }
    QModelIndex parent(const QModelIndex &index) const override
    {
        // An id of 2 leads back to top-level row 1. An invalid index has id 0 and so also yields
        // an invalid parent. Since the id holds a row number, a child index must be taken again
        // after insertTopRow().
        return index.internalId() == 0 ? QModelIndex() : createIndex(int(index.internalId()) - 1, 0, quintptr(0));
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        if (!parent.isValid())
            return top;
        return parent.internalId() == 0 ? children : 0;
    }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 1; }

    void insertTopRow()
    {
        // The count may change only between the begin and end calls: they let the base class move
        // persistent indexes, so that one on row 0 ends on row 1.
        beginInsertRows(QModelIndex(), 0, 0);
        ++top;
        endInsertRows();
    }
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    // An invalid variant becomes 0 here, which equals Qt::Unchecked. A test that must tell "no
    // check state" from "unchecked" has to ask data() itself.
    int state(const QModelIndex &index) const { return data(index, Qt::CheckStateRole).toInt(); }

    int top = 2;
    int children = 2;
};

} // namespace

TEST(CheckModel, CascadesDownAndUpTheTree)
{
    CheckModel m(true, true, true);
    const QModelIndex a = m.index(0, 0);
    const QModelIndex a0 = m.index(0, 0, a), a1 = m.index(1, 0, a);

    // Checking a top-level row checks its children and answers true for what it stored.
    EXPECT_TRUE(m.setData(a, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(m.state(a), Qt::Checked);
    EXPECT_EQ(m.state(a0), Qt::Checked);
    EXPECT_EQ(m.state(a1), Qt::Checked);

    // One child checked and one unchecked make the parent partly checked; checking the second
    // again makes it fully checked.
    EXPECT_TRUE(m.setData(a1, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(m.state(a), Qt::PartiallyChecked);
    EXPECT_TRUE(m.setData(a1, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(m.state(a), Qt::Checked);

    // Partly checked stored on a leaf reads unchecked and marks the parent partly checked.
    EXPECT_TRUE(m.setData(a0, Qt::PartiallyChecked, Qt::CheckStateRole));
    EXPECT_EQ(m.state(a0), Qt::Unchecked);
    EXPECT_EQ(m.state(a), Qt::PartiallyChecked);
}

TEST(CheckModel, ExclusionAndSwitches)
{
    CheckModel off(false, false, false);
    const QModelIndex i = off.index(1, 0);
    QSignalSpy changed(&off, &QAbstractItemModel::dataChanged);
    // With checking switched off the write is still accepted and signalled once, but reading gives
    // no state.
    EXPECT_TRUE(off.setData(i, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(off.data(i, Qt::CheckStateRole).isValid());
    EXPECT_FALSE(off.flags(i) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(off.flags(i) & Qt::ItemIsDragEnabled);
    EXPECT_EQ(off.flags(QModelIndex()), Qt::NoItemFlags);

    CheckModel m(true, false, false);
    const QModelIndex b = m.index(1, 0);
    m.setData(b, Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(m.setData(b, QVariant(), TabrixAbstractItemModel::ExcludeCheckRole));
    EXPECT_EQ(m.state(b), Qt::Unchecked);
    EXPECT_TRUE(m.data(b, TabrixAbstractItemModel::IsCheckExcludedRole).toBool());
    // The exclusion masks the state even against a new write. As b was checked before it was
    // excluded, the final Checked does not tell which of the two writes survived.
    m.setData(b, Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(m.state(b), Qt::Unchecked);
    m.setData(b, QVariant(), TabrixAbstractItemModel::IncludeCheckRole);
    EXPECT_EQ(m.state(b), Qt::Checked);
    EXPECT_FALSE(m.setData(b, 1, Qt::DisplayRole));
}

TEST(CheckModel, StatesFollowTheirRowsAndEndWithAReset)
{
    CheckModel m(true, false, false);
    m.setData(m.index(0, 0), Qt::Checked, Qt::CheckStateRole);
    m.insertTopRow();
    EXPECT_EQ(m.state(m.index(0, 0)), Qt::Unchecked);
    EXPECT_EQ(m.state(m.index(1, 0)), Qt::Checked);

    m.reset();
    // Row 1 still exists after the reset, as top stays 3, so Unchecked means the state was dropped
    // and not that the index is invalid.
    EXPECT_EQ(m.state(m.index(1, 0)), Qt::Unchecked);
}
