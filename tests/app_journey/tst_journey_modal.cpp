// The boxes that stand over the window while work goes on: the main window
// takes no click or key behind them, and what comes in by other ways leaves
// the reports as they truly are. The question before printing or exporting an
// outdated report answers Escape as 取消.
#include "JourneyTest.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <functional>

#include "JourneyDriver.h"
#include "LVTReportWidget.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "STKTCReportFrame.h"
#include "STKTCReportState.h"
#include "STKTInputColumns.h"
#include "TBLTableView.h"

using namespace journey;

namespace {

using namespace InputColumn;

// Runs hands once, as soon as a progress box with the title is up.
class WhileBoxIsUp : public QObject
{
public:
    WhileBoxIsUp(const QString& title, std::function<void(QWidget*)> hands)
        : m_title(title), m_hands(std::move(hands))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->inherits("QProgressDialog") && w->isVisible() && w->windowTitle() == m_title) {
                    m_timer.stop();
                    m_hands(w);
                    ran = true;
                    return;
                }
            }
        });
        m_timer.start();
    }

    bool ran = false;

private:
    QString m_title;
    std::function<void(QWidget*)> m_hands;
    QTimer m_timer;
};

}

class ModalBoxes : public JourneyTest
{
protected:
    // A new project with one element and a part of one size.
    void projectWithOnePart()
    {
        ASSERT_EQ(newProject().size(), 1);
        const QString name = newElement(QStringLiteral("第 1 层"), typeNames().value(0));
        ASSERT_FALSE(name.isEmpty());
        m_partRow = elementRow(name) + 1;
        ASSERT_TRUE(typeInCell(grid(), grid()->model()->index(m_partRow, Size), QStringLiteral("10*200")));
    }

    // The floor dialog's answer: every floor.
    static DialogScript::Answer allFloors()
    {
        return [](QWidget* dialog) { clickButton(dialog, QStringLiteral("汇总生成报表")); };
    }
    // 汇总报表, the script answering the floor dialog and what follows.
    void calculate(DialogScript& script)
    {
        EXPECT_TRUE(clickButton(&window(), QStringLiteral("汇总报表")));
        EXPECT_TRUE(script.waitDone());
    }
    // Return on a message box; any other window (a file dialog an open let
    // through) is closed, so that the run goes on to its end and says so.
    static DialogScript::Answer pressReturn()
    {
        return [](QWidget* box) {
            if (qobject_cast<QMessageBox*>(box))
                QTest::keyClick(box, Qt::Key_Return);
            else
                box->close();
        };
    }

    // A click on 打开 and Ctrl+O, as the window system hands them to the main
    // window: through its window, where a modal box stops them.
    void clickOpenAndPressCtrlO()
    {
        QAbstractButton* open = findButton(&window(), QStringLiteral("打开"));
        ASSERT_NE(open, nullptr);
        QWindow* handle = window().windowHandle();
        ASSERT_NE(handle, nullptr);
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, open->mapTo(&window(), open->rect().center()));
        QTest::keyClick(handle, Qt::Key_O, Qt::ControlModifier);
    }

    STKTCReportFrame* shownReportPage()
    {
        for (STKTCReportFrame* f : window().findChildren<STKTCReportFrame*>())
            if (f->isVisible())
                return f;
        return nullptr;
    }

    int m_partRow = -1;
};

// 打开 clicked and Ctrl+O pressed while the calculation's box is up: no file
// dialog opens, the same project stays, the reports are current.
TEST_F(ModalBoxes, TheCalculationsBoxKeepsTheWindowFromOpeningAProject)
{
    projectWithOnePart();
    const STKTCProject* before = project();
    const QString path = before->filePath();
    DialogScript script;
    WhileBoxIsUp hands(QStringLiteral("生成报表"), [this](QWidget*) { clickOpenAndPressCtrlO(); });
    script.then(allFloors()).then(pressReturn());
    calculate(script);
    EXPECT_TRUE(hands.ran) << "the box was never seen";
    EXPECT_EQ(script.seen.value(1), QStringLiteral("提示: 生成新报表成功!")) << script.seen.join(u'\n').toStdString();
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(u'\n').toStdString();
    EXPECT_EQ(project()->filePath(), path);
    EXPECT_FALSE(reportsOutdated());
}

// A project opened while the box is up by a call the box's loop lets in (not
// the user's hands): the box ends saying so, and the opened project's report
// pages show no report as if calculated.
TEST_F(ModalBoxes, AProjectOpenedDuringTheCalculationIsNotMarkedCalculated)
{
    const QString other = documents(QStringLiteral("STKT/prj/other.stkt"));
    ASSERT_EQ(newProject().size(), 1);
    ASSERT_FALSE(newElement(floorBox()->currentText(), typeNames().value(0)).isEmpty());
    {
        DialogScript save;
        save.then(typeFileName(other));
        pressKey(grid(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(save.waitDone());
    }
    ASSERT_TRUE(clickButton(&window(), QStringLiteral("关闭工程")));
    projectWithOnePart();

    DialogScript script;
    WhileBoxIsUp hands(QStringLiteral("生成报表"), [this, other](QWidget*) {
        QMetaObject::invokeMethod(project(), [this, other] { project()->open(other); }, Qt::QueuedConnection);
    });
    // The unsaved project's question, then the end of the calculation.
    script.then(allFloors()).then(pressButton(QStringLiteral("否"))).then(pressReturn());
    calculate(script);
    EXPECT_TRUE(hands.ran) << "the box was never seen";
    EXPECT_EQ(project()->filePath(), other) << script.seen.join(u'\n').toStdString();
    EXPECT_EQ(script.seen.value(2), QStringLiteral("提示: 生成报表期间工程已更换，当前工程的报表未生成。"))
        << script.seen.join(u'\n').toStdString();
    EXPECT_TRUE(reportsOutdated());
    auto* pages = window().findChild<QToolBar*>(QStringLiteral("pageToolBar"));
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(clickAction(pages, QStringLiteral("楼层构件汇总表")));
    STKTCReportFrame* page = shownReportPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->reportWidget(), nullptr) << "no report of the other project's tables";
    EXPECT_NE(page->findChild<QLabel*>(QStringLiteral("reportNotCalculated")), nullptr);
}

// Print and export of a report calculated before the last edit ask first;
// Escape answers 取消: no print dialog, no export dialog.
TEST_F(ModalBoxes, EscapeOnThePrintOrExportQuestionCancels)
{
    projectWithOnePart();
    {
        DialogScript script;
        script.then(allFloors()).then(pressReturn());
        calculate(script);
        ASSERT_EQ(script.seen.value(1), QStringLiteral("提示: 生成新报表成功!"));
    }
    ASSERT_TRUE(typeInCell(grid(), grid()->model()->index(m_partRow, Size), QStringLiteral("10*300")));
    auto* pages = window().findChild<QToolBar*>(QStringLiteral("pageToolBar"));
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(clickAction(pages, QStringLiteral("楼层构件汇总表")));
    ASSERT_TRUE(waitFor(QStringLiteral("the report shown"), [&] {
        STKTCReportFrame* page = shownReportPage();
        return page && page->reportWidget();
    }));
    const struct {
        const char* button;
        const char* question;
    } asks[] = {{"打印", "是否仍然打印？"}, {"导出到Excel", "是否仍然导出？"}};
    for (const auto& ask : asks) {
        SCOPED_TRACE(ask.button);
        DialogScript question;
        question.then([](QWidget* box) {
            QTest::keyClick(box, Qt::Key_Escape);
            // Left open, the box would hold the click that asked it for ever.
            if (box->isVisible()) {
                ADD_FAILURE() << "Escape left the question open";
                clickButton(box, QStringLiteral("取消"));
            }
        });
        ASSERT_TRUE(clickButton(&window(), QString::fromUtf8(ask.button)));
        ASSERT_TRUE(question.waitDone());
        settle(100);
        EXPECT_TRUE(question.seen.value(0).endsWith(QString::fromUtf8(ask.question)))
            << question.seen.join(u'\n').toStdString();
        EXPECT_TRUE(question.unexpected.isEmpty()) << "Escape goes no further: " << question.unexpected.join(u'\n').toStdString();
    }
}
