/*
 * Columns travel between a header and its grouping area by signals, and these tests check both
 * directions by emitting them by hand instead of dragging. A label that leaves makes the frame
 * tell the header to show that column again, and the header then announces the remaining groups.
 * The opposite message hides a column. The last test pins the meta-object signatures on which such
 * connections rest.
 */
#include <gtest/gtest.h>

#include "TabrixGroupHeaderView.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QStandardItemModel>

namespace {

// A grouping area with labels for columns 4, 1 and 7, wired to its header the
// way a grouping feature wires them.
struct GroupFixture
{
    GroupFixture() : model(1, 8)
    {
        // Comes first because the model gives the header the eight sections that are hidden below.
        header.setModel(&model);
        header.setGroupFrame(&frame);
        // Sets the order of labels: index 0 is column 4, index 1 is column 1 and index 2 is column
        // 7.
        for (int column : {4, 1, 7}) {
            auto label = new GColumnGroupLabel(column, &frame);
            QObject::connect(label, &GColumnGroupLabel::leaveFrame, &frame, &TabrixColumnGroupFrame::onLabelDragOut);
            frame.appendLabel(label);
            labels.append(label);
            header.hideSection(column);
        }
        // The header has a signal and a slot of this name, so the overload must be spelled out.
        QObject::connect(&frame, &TabrixColumnGroupFrame::cgFrameChanged, &header,
                         qOverload<int, bool>(&TabrixGroupHeaderView::cgFrameChanged));
        QObject::connect(&frame, &TabrixColumnGroupFrame::groupChanged, &header, &TabrixGroupHeaderView::onGroupChanged);
    }

    // Destruction runs in reverse, so the header goes before the frame and the model it was given.
    QStandardItemModel model;
    TabrixColumnGroupFrame frame;
    TabrixGroupHeaderView header;
    QVector<GColumnGroupLabel *> labels;
};

TEST(GroupHeader, LabelsLeavingTheAreaGiveTheirColumnBack)
{
    GroupFixture f;
    // The spy can store a QVector<int> argument only if the type is registered.
    qRegisterMetaType<QVector<int>>();
    QSignalSpy groups(&f.header, &TabrixGroupHeaderView::groupChanged);
    QSignalSpy frameChanged(&f.header, qOverload<>(&TabrixGroupHeaderView::cgFrameChanged));

    emit f.labels.at(1)->leaveFrame();
    EXPECT_FALSE(f.header.isSectionHidden(1));
    EXPECT_TRUE(f.header.isSectionHidden(4));
    ASSERT_EQ(groups.count(), 1);
    // The groups keep the order of the area, here 4 and 7 once column 1 is gone.
    EXPECT_EQ(groups.at(0).at(0).value<QVector<int>>(), (QVector<int>{4, 7}));
    EXPECT_EQ(frameChanged.count(), 1);
    EXPECT_EQ(f.frame.dragFrom(), -1);

    emit f.labels.at(0)->leaveFrame();
    emit f.labels.at(2)->leaveFrame();
    EXPECT_TRUE(groups.last().at(0).value<QVector<int>>().isEmpty());
    EXPECT_EQ(f.header.hiddenSectionCount(), 0);
}

TEST(GroupHeader, DraggingIntoTheAreaHidesTheColumn)
{
    GroupFixture f;
    // The false flag means hide.
    emit f.frame.cgFrameChanged(2, false);
    EXPECT_TRUE(f.header.isSectionHidden(2));
}

TEST(GroupHeader, MetaObjectsCarryTheGroupingSignals)
{
    auto own = [](const QMetaObject &meta) {
        QStringList out;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
            out << QString::fromLatin1(meta.method(i).methodSignature());
        return out;
    };
    // The comparison is ordered, and moc lists signals before slots, so reordering declarations
    // fails too.
    EXPECT_EQ(own(TabrixGroupHeaderView::staticMetaObject),
              (QStringList{"cgFrameChanged()", "groupChanged(QVector<int>)", "cgFrameChanged(int,bool)", "onGroupChanged()"}));
    EXPECT_EQ(own(TabrixColumnGroupFrame::staticMetaObject),
              (QStringList{"cgFrameChanged(int,bool)", "groupChanged()", "onLabelDragOut()"}));
    EXPECT_EQ(own(GColumnGroupLabel::staticMetaObject), (QStringList{"leaveFrame()"}));
}

} // namespace
