/*
 * Checks the update dialog and the message box without a download behind them: messages go
 * straight into the dialog, and its text, progress value and position are read back. Leaving the
 * event loop and answering a box are replaced by hooks, so the tests count the ends and choose the
 * answers themselves. The hooks and the hide setting are shared by the whole process, which is why
 * the fixture puts them back after each test. Some of the windows are also saved as pictures.
 */
#include "CommandLine.h"
#include "GMessageBox.h"
#include "RenovaDlg.h"
#include "SkinControls.h"
#include "WindowMessages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>

#include <gtest/gtest.h>

#include <memory>
#include <atomic>
#include <thread>

namespace {

class UpdaterWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        renova::initSkinResource();
        // The ender counts instead of leaving the loop, so one test can go through several endings
        // with the same dialog. It captures the fixture, so it has to be taken out before the
        // fixture goes.
        duilib::WindowBase::setLoopEnder([this](int code) {
            ++m_ends;
            EXPECT_EQ(code, 0);
        });
        m_dialog.reset(renova::createUpdateDialog(false));
        ASSERT_TRUE(m_dialog);
    }
    void TearDown() override
    {
        // A test may have set a runner that refers to its own local variables, so the hooks must
        // not outlive the test. The dialog itself goes later, with the fixture's members.
        duilib::WindowBase::setLoopEnder(nullptr);
        renova::setMessageBoxRunner(nullptr);
        renova::settings().hide = false;
    }
    // Calls the handler directly rather than posting, so its effect can be checked on the next
    // line.
    bool message(int code, qint64 w = 0, qint64 l = 0, const QVariant& payload = QVariant())
    {
        return m_dialog->handleCustomMessage(code, w, l, payload);
    }

    std::unique_ptr<renova::RenovaDlg> m_dialog;
    int m_ends = 0;
};

}

TEST_F(UpdaterWindow, MessageTable)
{
    EXPECT_EQ(m_dialog->size(), QSize(468, 138));
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->windowClassName(), "RenovaDlg");
    ASSERT_TRUE(m_dialog->findControl("btnClose"));
    EXPECT_FALSE(m_dialog->findControl("btnPause"));

    message(renova::MsgProgress, 45);
    EXPECT_EQ(m_dialog->statusText(), QString::fromUtf8("当前下载进度 45%"));
    EXPECT_EQ(m_dialog->progressValue(), 45);
    // With w at 0 this code carries a status text in the payload; with w at 1, as further down, l
    // is a failure code.
    message(renova::MsgStatusOrFailure, 0, 0, QString::fromUtf8("解压缩"));
    EXPECT_EQ(m_dialog->statusText(), QString::fromUtf8("解压缩"));
    // The bar goes from 45 to 100 though no progress message said so: completion sets it.
    message(renova::MsgPackageComplete, 0, 0, QString("/x/update.zip"));
    EXPECT_EQ(m_dialog->progressValue(), 100);
    EXPECT_EQ(m_dialog->statusText(), QString::fromUtf8("下载完成"));
    message(renova::MsgTaskStarted, 7);
    EXPECT_EQ(m_dialog->taskId(), 7);
    message(renova::MsgInstalling);
    EXPECT_EQ(m_dialog->statusText(), QString::fromUtf8("开始运行更新"));

    // Errors end the program by themselves only while it is hidden.
    renova::settings().hide = true;
    message(renova::MsgError, 6);
    EXPECT_EQ(m_ends, 1);
    message(renova::MsgNotOnServer);
    EXPECT_EQ(m_ends, 2);
    message(renova::MsgShow);
    EXPECT_FALSE(renova::settings().hide);
    EXPECT_TRUE(m_dialog->isVisible());
    // MsgShow has cleared hide, so the same two errors now leave the count at 2 and just change
    // the status text.
    message(renova::MsgError, 6);
    message(renova::MsgNotOnServer);
    EXPECT_EQ(m_ends, 2);
    EXPECT_EQ(m_dialog->statusText(), QString::fromUtf8("无法找到更新文件，请与管理员联系！"));

    // These two end the program even while the window is visible, which takes the count from 2 to
    // 4.
    message(renova::MsgDone);
    message(renova::MsgDeclined);
    EXPECT_EQ(m_ends, 4);

    // A visible window says why it ends.
    std::wstring shown;
    unsigned flags = 0;
    // The runner takes the place of showing the box: it reads the text and picture from the
    // finished box and answers OK, so nothing waits for a user.
    renova::setMessageBoxRunner([&](renova::GMessageBox& box) {
        shown = box.findControl("textcontent") ? static_cast<QLabel*>(box.findControl("textcontent"))->text().toStdWString() : L"";
        flags = box.iconImage().contains("warning") ? unsigned(renova::MB_ICONEXCLAMATION) : 0u;
        return int(renova::IDOK);
    });
    // The box is answered within this call, and the end follows it: shown is filled and the count
    // goes from 4 to 5.
    message(renova::MsgStatusOrFailure, 1, 116);
    EXPECT_EQ(shown, L"未知的下载错误");
    EXPECT_EQ(flags, unsigned(renova::MB_ICONEXCLAMATION));
    EXPECT_EQ(m_ends, 5);

    // The dialog still works after five ends, because the ender just counted them.
    message(renova::MsgProgress, 45);
    m_dialog->grab().save(QStringLiteral(RENOVA_PNG_DIR "/renova-update-45.png"));
}

TEST_F(UpdaterWindow, MessageBoxTables)
{
    // Each row gives the flags, the buttons in slot order and a part of the icon's name. An empty
    // name means no picture, as for Abort/Retry/Ignore; a plain OK box gets the warning picture
    // without asking for one.
    const struct
    {
        unsigned flags;
        std::vector<std::pair<QString, QString>> buttons;
        QString icon;
    } cases[] = {
        {renova::MB_OK, {{"ok", "确定"}}, "warning"},
        {renova::MB_OKCANCEL, {{"ok", "确定"}, {"cancel", "取消"}}, "warning"},
        {renova::MB_ABORTRETRYIGNORE, {{"abort", "放弃"}, {"retry", "重试"}, {"ignore", "忽略"}}, ""},
        {renova::MB_YESNOCANCEL, {{"yes", "是"}, {"no", "否"}, {"cancel", "取消"}}, "warning"},
        {renova::MB_YESNO | renova::MB_ICONQUESTION, {{"yes", "是"}, {"no", "否"}}, "question"},
        {renova::MB_RETRYCANCEL | renova::MB_ICONASTERISK, {{"retry", "重试"}, {"cancel", "取消"}}, "info"},
        {renova::MB_OK | renova::MB_ICONHAND, {{"ok", "确定"}}, "warning"},
    };
    for (const auto& c : cases) {
        renova::GMessageBox box(nullptr, L"内容", L"标题", c.flags);
        ASSERT_TRUE(box.onCreate());
        for (int i = 0; i < 3; ++i) {
            // A used slot is found by the name of its answer, an unused one by its number. For
            // MB_OK the three lookups are "ok", "btn2" and "btn3"; an unused button may be
            // missing, but if it is there it must be hidden.
            QAbstractButton* button = box.findChild<QAbstractButton*>(i < int(c.buttons.size()) ? c.buttons[size_t(i)].first : QString("btn%1").arg(i + 1));
            if (i < int(c.buttons.size())) {
                ASSERT_TRUE(button) << c.flags << " " << i;
                EXPECT_EQ(button->text(), c.buttons[size_t(i)].second);
                EXPECT_EQ(button->toolTip(), c.buttons[size_t(i)].second);
                EXPECT_FALSE(button->isHidden());
            } else if (button) {
                EXPECT_TRUE(button->isHidden()) << c.flags << " " << i;
            }
        }
        EXPECT_EQ(box.iconImage().isEmpty(), c.icon.isEmpty()) << c.flags;
        // Every string contains the empty one, so for a row without a picture the line above is
        // what decides.
        EXPECT_TRUE(box.iconImage().contains(c.icon)) << c.flags;
    }

    // Enter answers 1 even in a Yes/No box, Escape and the close button 2.
    const struct
    {
        int key;
        int result;
    } keys[] = {{Qt::Key_Return, renova::IDOK}, {Qt::Key_Enter, renova::IDOK}, {Qt::Key_Escape, renova::IDCANCEL}};
    for (const auto& k : keys) {
        renova::GMessageBox box(nullptr, L"?", L"t", renova::MB_YESNO | renova::MB_ICONQUESTION);
        ASSERT_TRUE(box.onCreate());
        QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier);
        QApplication::sendEvent(&box, &press);
        EXPECT_EQ(box.result(), k.result);
    }
    renova::GMessageBox closing(nullptr, L"?", L"t", renova::MB_YESNO);
    ASSERT_TRUE(closing.onCreate());
    closing.notify("btnClose", "click");
    EXPECT_EQ(closing.result(), renova::IDCANCEL);
    // A later click replaces the result of the earlier one, here Cancel by No.
    closing.notify("no", "click");
    EXPECT_EQ(closing.result(), renova::IDNO);

    // A long text makes the box grow.
    renova::GMessageBox small(nullptr, L"短", L"t", renova::MB_OK);
    ASSERT_TRUE(small.onCreate());
    EXPECT_EQ(small.size(), QSize(350, 162));
    renova::GMessageBox large(nullptr, std::wstring(400, L'长'), L"t", renova::MB_OK);
    ASSERT_TRUE(large.onCreate());
    EXPECT_GT(large.height(), 162);

    renova::GMessageBox question(nullptr, L"更新文件已经准备好，是否开始安装？", L"塔比睿自动更新器",
                                 renova::MB_YESNO | renova::MB_ICONQUESTION);
    ASSERT_TRUE(question.onCreate());
    question.show();
    question.grab().save(QStringLiteral(RENOVA_PNG_DIR "/renova-messagebox.png"));
    // A failed download says its status and, on a line of its own, why.
    renova::GMessageBox failed(nullptr, L"Renova has encounterd an error : 6\ninterrupted; the next run continues where it stopped",
                               L"塔比睿自动更新器", renova::MB_ICONEXCLAMATION);
    ASSERT_TRUE(failed.onCreate());
    failed.show();
    failed.grab().save(QStringLiteral(RENOVA_PNG_DIR "/renova-download-failed.png"));

    // From another thread the box runs on the GUI thread, and the caller waits for it.
    renova::setMessageBoxRunner([](renova::GMessageBox&) { return int(renova::IDYES); });
    // 0 stands for "not answered yet", which works because the runner's answer, IDYES, is not 0.
    std::atomic<int> answer{0};
    std::thread asker([&] { answer = renova::showMessageBox(nullptr, L"?", L"t", renova::MB_YESNO); });
    // The GUI thread has to keep handling events here. Joining straight away would block the
    // thread that must run the box, and both threads would wait for each other.
    while (answer == 0)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    asker.join();
    EXPECT_EQ(answer, renova::IDYES);
}

TEST_F(UpdaterWindow, CaptionDragsTheWindow)
{
    m_dialog->show();
    m_dialog->move(100, 100);
    const QPoint start = m_dialog->pos();
    // The global position is worked out from where the window stands at the moment of sending.
    // Press and move are sent before the window has moved, so they lie (30, 20) apart on the
    // screen, which is the distance expected below. The release comes after the move and must not
    // shift the window again.
    auto send = [&](QEvent::Type type, const QPoint& local, Qt::MouseButtons buttons) {
        QMouseEvent event(type, local, m_dialog->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_dialog.get(), &event);
    };
    // Inside the caption, off the buttons: the window follows the mouse.
    send(QEvent::MouseButtonPress, QPoint(200, 50), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(230, 70), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(230, 70), Qt::NoButton);
    EXPECT_EQ(m_dialog->pos(), start + QPoint(30, 20));
    // Below the caption nothing moves.
    const QPoint after = m_dialog->pos();
    send(QEvent::MouseButtonPress, QPoint(200, 100), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(260, 120), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(260, 120), Qt::NoButton);
    EXPECT_EQ(m_dialog->pos(), after);
}
