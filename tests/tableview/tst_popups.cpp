/*
 * Checks where the comment, size and tip frames land for a given point, and when they show, hide
 * or write back. The placement tests need only a plain owner widget and compare exact pixels. The
 * write-back test uses the full table fixture, because the frame's text ends up in the model.
 */
#include <gtest/gtest.h>

#include "TableTestSupport.h"

#include "GCommentFrame.h"
#include "GCustomCommentFrame.h"
#include "GInfoFrame.h"

namespace {

TEST(CommentPopups, CommentPanelSitsUpperRightOfItsCorner)
{
    QWidget owner;
    owner.resize(400, 300);
    GCommentFrame frame(&owner);
    frame.setCommentText("short");
    EXPECT_EQ(frame.size(), QSize(160, 80));
    frame.move(QPoint(100, 50));
    // The 15 x 10 arrow keeps x = 100 and the panel starts right of it at 115; both tops lie 10
    // above the given point, at 40.
    EXPECT_EQ(frame.pos(), QPoint(115, 40));
    EXPECT_EQ(frame.arrowFrame()->geometry(), QRect(100, 40, 15, 10));
    EXPECT_EQ(frame.parentWidget(), &owner);
    EXPECT_FALSE(frame.isWindow());

    frame.setCommentText(QString("a long comment about the splice plate and its bolts ").repeated(6));
    EXPECT_GT(frame.height(), 80);
}

TEST(CommentPopups, SizeTipMovesBesideTheBorder)
{
    QWidget owner;
    GInfoFrame tip(&owner);
    tip.setOrientation(1);
    tip.move(QPoint(100, 50));
    EXPECT_EQ(tip.pos(), QPoint(95, 60));
    tip.setOrientation(2);
    tip.move(QPoint(100, 50));
    EXPECT_EQ(tip.pos(), QPoint(105, 50));
}

TEST(CommentPopups, ArrowAnglesFollowTheLine)
{
    const QPoint end(100, 100);
    struct Case
    {
        QPoint anchor;
        double angle;
    };
    // Angles run clockwise on the screen, from the anchor towards the end. From (130, 110) the
    // step is (-30, -10), which gives 180 + atan(10/30) = 198.43 degrees.
    const Case cases[] = {{QPoint(150, 100), 180.0}, {QPoint(50, 100), 0.0}, {QPoint(100, 150), 270.0},
                          {QPoint(100, 50), 90.0}, {QPoint(130, 110), 198.43494882}};
    for (const Case &c : cases)
        EXPECT_NEAR(GCustomCommentFrame::angleBetween(c.anchor, end), c.angle, 1e-6) << c.anchor.x() << "," << c.anchor.y();
}

TEST(CommentPopups, CustomCommentWritesBackWhenHiddenOnlyOnce)
{
    TableFixture f;
    auto *frame = new GCustomCommentFrame(f.view);
    f.view->setCommentFrame(f.at(2, 2), frame);
    frame->show(true);
    EXPECT_TRUE(frame->isPersistent());
    frame->setCommentText("see drawing 12");
    // Empties the stored comment behind the frame's back, so the text found after hide() can only
    // come from the write-back.
    f.model->setData(f.at(2, 2), QString(), TabrixTableView::CommentRole);
    frame->hide();
    EXPECT_EQ(f.model->data(f.at(2, 2), TabrixTableView::CommentRole).toString(), QStringLiteral("see drawing 12"));
    EXPECT_FALSE(frame->isPersistent());
    // A second write-back would replace this value with the frame's old text.
    f.model->setData(f.at(2, 2), QStringLiteral("changed"), TabrixTableView::CommentRole);
    frame->hide();
    EXPECT_EQ(f.model->data(f.at(2, 2), TabrixTableView::CommentRole).toString(), QStringLiteral("changed"));
}

TEST(CommentPopups, TipHidesOnAnEmptyText)
{
    QWidget owner;
    owner.show();
    GTipFrame tip(&owner);
    tip.moveNear(QPoint(10, 10));
    EXPECT_EQ(tip.pos(), QPoint(45, 55));
    tip.setTipText("Q355B");
    EXPECT_TRUE(tip.isVisible());
    tip.setTipText(QString());
    EXPECT_FALSE(tip.isVisible());
}

} // namespace
