// The program's own message boxes as a user meets them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "STKTCPrompt.h"

// A box of a short text and one button is wide enough for its title beside the
// frame's buttons, and stands in the middle of the screen.
TEST(Prompt, AShortBoxShowsItsTitleWholeAndStandsInTheMiddle)
{
    STKTCPrompt::setInstance(nullptr);
    QRect frame;
    int titleWidth = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer.stop();
        frame = box->frameGeometry();
        titleWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
        box->buttons().value(0)->click();
    });
    timer.start(10);
    const int answer = STKTCPrompt::instance()->choice(nullptr, QStringLiteral("导出报表"), QStringLiteral("导出成功！"),
                                                       {QStringLiteral("打开所在文件夹")}, 0);
    EXPECT_EQ(answer, 0);
    ASSERT_FALSE(frame.isEmpty());
    EXPECT_GE(frame.width(), titleWidth + 150);
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((frame.center() - middle).manhattanLength(), 8) << frame.x() << "," << frame.y();
}
