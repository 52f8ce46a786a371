/*
 * Checks how version texts are read and compared, and what opening a project does with the result:
 * open it, upgrade it with a backup beside it, or refuse it and show a failure window. Those
 * windows outlive the refused open as top-level widgets, so the tests count them through
 * QApplication and must delete them before another test counts. The last tests look at the failure
 * window itself.
 */
#include "ProjectFixture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QToolButton>

#include "STKTCProject.h"
#include "STKUpgradeFailDlg.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLRecord.h"
#include "TBLTable.h"

namespace {

int failureWindows()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += qobject_cast<STKUpgradeFailDlg*>(w) && w->isVisible() ? 1 : 0;
    return n;
}

// Deletes hidden windows too, though failureWindows() counts visible ones only. They are gathered
// first and deleted after the walk over the widgets.
void closeFailureWindows()
{
    QList<STKUpgradeFailDlg*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dlg = qobject_cast<STKUpgradeFailDlg*>(w))
            windows.append(dlg);
    qDeleteAll(windows);
}

}

TEST(ProjectVersion, NumbersAddTheFourFields)
{
    // The first field counts 1000000, the second 1000, the third and fourth 1 each: 1.2.3.4.5
    // gives 1000000 + 2000 + 3 + 4 = 1002007, with the fifth ignored. A field that is no number
    // counts as 0.
    const QPair<QString, int> cases[] = {
        {"1.0.0.488", 1000488}, {"1.0.0.0", 1000000},  {"2.1", 2001000},      {"", 0},
        {"1.0.488.0", 1000488}, {" 1 .0.0.488", 1000488}, {"1.x.0.5", 1000005}, {"1.2.3.4.5", 1002007},
    };
    for (const auto& c : cases)
        EXPECT_EQ(versionToNumber(c.first), c.second) << c.first.toStdString();
}

TEST(ProjectVersion, ComparisonGoesFieldByField)
{
    struct Case {
        QString a, b;
        int order;
    };
    const Case cases[] = {
        {"1.0.0.488", "1.0.0.488", 0}, {"1.0.0.489", "1.0.0.488", 1}, {"1.0.488.0", "1.0.0.488", 1},
        {"1.1", "1.0.0.999", 1},       {"1.0.0.300", "1.0.0.488", -1}, {"1.0.0.0", "1", 0},
        {"1.1000.0.0", "2.0.0.0", -1}, {"", "1.0.0.488", -1},          {" 1 .0.0.488", "1.0.0.488", 0},
    };
    for (const Case& c : cases) {
        const int order = compareVersions(c.a, c.b);
        // Reduced to -1, 0 or 1, as only the sign of the result matters.
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a.toStdString() << " vs " << c.b.toStdString();
    }
}

struct VersionCase {
    const char* name;
    QString version;  // empty: no Version table
    bool opens;
    bool upgraded;
};

class ProjectVersionCases : public ProjectTest, public ::testing::WithParamInterface<VersionCase>
{
protected:
    void TearDown() override
    {
        closeFailureWindows();
        ProjectTest::TearDown();
    }
};

TEST_P(ProjectVersionCases, TheCheckOpensRefusesOrUpgrades)
{
    const VersionCase& c = GetParam();
    project();
    const QString folder = docs("STKT/prj/v");
    QDir().mkpath(folder);
    const QString file = folder + "/p.stkt";
    QJsonArray tables = projectTables(c.version);
    // Relies on projectTables() putting the Version table first; another order there would drop
    // the wrong table.
    if (c.version.isEmpty())
        tables.removeFirst();
    buildTbl(modelJson(1, {{QStringLiteral("DB"), tables}}), file);
    const QByteArray before = readBytes(file);

    EXPECT_EQ(project().open(file), c.opens);
    EXPECT_EQ(project().isLoaded(), c.opens);
    EXPECT_EQ(failureWindows(), c.opens ? 0 : 1);
    // A refused version is told by its own window, not by a warning of the prompt.
    EXPECT_TRUE(prompt.warnings.isEmpty());
    const QStringList beside = QDir(folder).entryList(QDir::Files);
    // The folder holds nothing but this case's file, so a second file can only be the backup.
    EXPECT_EQ(beside.size(), c.upgraded ? 2 : 1) << beside.join(", ").toStdString();
    if (!c.opens) {
        EXPECT_EQ(readBytes(file), before);
    }
    if (c.upgraded) {
        const QString version = c.version.isEmpty() ? QStringLiteral("1.0.0.0") : c.version;
        EXPECT_TRUE(beside.filter("(" + version + "版).stkt").size() == 1) << beside.join(", ").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ProjectVersionCases,
    ::testing::Values(VersionCase{"Equal", programVersion(), true, false},
                      VersionCase{"NewerByOne", "1.0.0.489", false, false},
                      VersionCase{"SameNumberButNewerThirdField", "1.0.488.0", false, false},
                      VersionCase{"BlanksAroundAField", " 1 .0.0.488", true, false},
                      VersionCase{"NewerMinor", "1.1", false, false},
                      VersionCase{"Older", "1.0.0.300", true, true},
                      VersionCase{"WithoutVersionTable", QString(), true, true}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

TEST_F(ProjectTest, TwoRefusedOpensLeaveTwoWindows)
{
    project();
    const QString file = docs("STKT/prj/new.stkt");
    buildTbl(projectJson("9.0.0.0"), file);
    EXPECT_FALSE(project().open(file));
    EXPECT_FALSE(project().open(file));
    EXPECT_EQ(failureWindows(), 2);
    // The plain fixture does not close these windows in its TearDown, so it is done by hand.
    closeFailureWindows();
}

TEST_F(ProjectTest, TheFailureWindowOffersTheDownloadPage)
{
    STKUpgradeFailDlg window;
    window.show();
    EXPECT_TRUE(window.downloadAddress().startsWith("http://"));
    EXPECT_TRUE(window.downloadAddress().endsWith("/productcenter.aspx"));
    EXPECT_GE(window.minimumWidth(), 305);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(window.findChild<QWidget*>("STKTCMainFormCloseBtn"));
    // save() does not create folders. The picture is for looking at; its result is not checked.
    QDir().mkpath(QStringLiteral(STKT_BUILD_DIR));
    window.grab().save(QStringLiteral(STKT_BUILD_DIR "/upgrade_fail_window.png"));
}

TEST_F(ProjectTest, TheTitleStripTakesItsOwnEventsAndLeavesItsButtonsAlone)
{
    STKUpgradeFailDlg window;
    window.show();
    QWidget* strip = window.titleWidget();
    ASSERT_NE(strip, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(QCoreApplication::sendEvent(strip, &press));
    // An event starts out accepted, so false here means it was ignored on its way, although
    // sendEvent() reported it as handled.
    EXPECT_FALSE(press.isAccepted());
    auto* close = window.findChild<QToolButton*>("STKTCMainFormCloseBtn");
    ASSERT_NE(close, nullptr);
    QMouseEvent onButton(QEvent::MouseButtonPress, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(close, &onButton);
    EXPECT_TRUE(onButton.isAccepted());
    // No release is sent, so the button stays down and is not clicked.
    EXPECT_TRUE(close->isDown());
}
