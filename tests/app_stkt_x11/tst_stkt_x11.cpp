// STKT as the user starts it: an X server of its own, a home of its own, the HTTP
// fixture as forum and product site.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "HttpFixture.h"
#include "TBLEngineRoot.h"
#include "TBLModel.h"
#include "TBLEngineUtils.h"
#include "TBLRecord.h"
#include "TBLTable.h"

namespace {

const QString program = QStringLiteral(STKT_BUILD_DIR "/bin/STKT");
const QString title = QStringLiteral("塔比睿岚川通软件");

QString run(const QString& tool, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(tool, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class StktX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "Xvfb or xdotool missing";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(http.start());
        http.route("GET", "/vrsk.aspx", {200, "text/html; charset=utf-8", "<html><body>news</body></html>"});
        // A free display: neither its socket nor its lock file exists.
        for (int n = 90; n < 190; ++n) {
            if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) {
                display = QStringLiteral(":%1").arg(n);
                break;
            }
        }
        ASSERT_FALSE(display.isEmpty());
        xvfb.start(QStringLiteral("Xvfb"), {display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        ASSERT_TRUE(xvfb.waitForStarted());
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X") + display.mid(1)) && t.elapsed() < 10000)
            QTest::qWait(50);
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "TBLEngine"})
            env.remove(QString::fromLatin1(v));
        QDir().mkpath(home.path() + QStringLiteral("/Documents"));
        QSettings settings(home.path() + QStringLiteral("/.config/Tabirui/STKT.conf"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("forumHost"), http.hostAndPort());
        settings.setValue(QStringLiteral("updateService"), http.url(QString()));
        settings.sync();
    }
    void TearDown() override
    {
        if (stkt.state() != QProcess::NotRunning) {
            stkt.kill();
            stkt.waitForFinished();
        }
        if (openbox.state() != QProcess::NotRunning) {
            openbox.terminate();
            openbox.waitForFinished();
        }
        if (xvfb.state() != QProcess::NotRunning) {
            xvfb.terminate();
            xvfb.waitForFinished();
        }
    }

    // The top-level windows titled as the program, once one is mapped.
    QStringList windows()
    {
        QElapsedTimer t;
        t.start();
        QStringList ids;
        while (t.elapsed() < 20000) {
            ids = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title}, env)
                      .split(u'\n', Qt::SkipEmptyParts);
            if (!ids.isEmpty())
                break;
            QTest::qWait(200);
        }
        return ids;
    }

    void clickCloseButton(const QString& window)
    {
        const QString geometry = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, env);
        int width = 0;
        for (const QString& line : geometry.split(u'\n'))
            if (line.startsWith(QStringLiteral("WIDTH=")))
                width = line.mid(6).toInt();
        ASSERT_GT(width, 100);
        QTest::qWait(500);  // let the window settle its layout
        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                         QString::number(width - 14), QStringLiteral("16"), QStringLiteral("click"), QStringLiteral("1")},
            env);
    }

    // x, y, width and height of the window, as the X server has it.
    QRect geometryOf(const QString& window)
    {
        QRect r;
        const QString text = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, env);
        for (const QString& line : text.split(u'\n')) {
            const int value = line.section(u'=', 1).toInt();
            if (line.startsWith(QStringLiteral("X=")))
                r.moveLeft(value);
            else if (line.startsWith(QStringLiteral("Y=")))
                r.moveTop(value);
            else if (line.startsWith(QStringLiteral("WIDTH=")))
                r.setWidth(value);
            else if (line.startsWith(QStringLiteral("HEIGHT=")))
                r.setHeight(value);
        }
        return r;
    }
    QString windowState(const QString& window)
    {
        return run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")}, env);
    }
    // Presses the left button at (x, y) of the window, moves by (dx, dy) and lets
    // go; then waits for the window manager to settle. The pointer starts in
    // single pixels, as a hand does.
    void drag(const QString& window, int x, int y, int dx, int dy)
    {
        const QString tool = QStringLiteral("xdotool");
        run(tool, {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y)}, env);
        QTest::qWait(150);
        run(tool, {QStringLiteral("mousedown"), QStringLiteral("1")}, env);
        QTest::qWait(150);
        const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
        for (int step = 0; step < 3; ++step) {
            run(tool, {QStringLiteral("mousemove_relative"), QStringLiteral("--"), QString::number(sx), QString::number(sy)}, env);
            QTest::qWait(60);
        }
        const int rx = dx - 3 * sx, ry = dy - 3 * sy;
        for (int step = 1; step <= 4; ++step) {
            run(tool, {QStringLiteral("mousemove_relative"), QStringLiteral("--"), QString::number(rx * step / 4 - rx * (step - 1) / 4),
                       QString::number(ry * step / 4 - ry * (step - 1) / 4)},
                env);
            QTest::qWait(60);
        }
        run(tool, {QStringLiteral("mouseup"), QStringLiteral("1")}, env);
        QTest::qWait(600);
    }
    // Waits until the geometry differs from the one given, at most a few seconds.
    QRect settledGeometry(const QString& window, const QRect& before)
    {
        QElapsedTimer t;
        t.start();
        QRect now = geometryOf(window);
        while (now == before && t.elapsed() < 4000) {
            QTest::qWait(100);
            now = geometryOf(window);
        }
        return now;
    }

    QByteArray storedLayout()
    {
        qputenv("TBLEngine", STKT_BUILD_DIR "/bin/libTBLEngine.so");
        const TBLModel model = tbl::getEngine().createModel(0);
        TBLModelStorage(model).loadFromFile(home.path() + QStringLiteral("/Documents/STKT/UserInfo.tbl"), 0, 0);
        const TBLTable state = model.findTable(QStringLiteral("UIState"), QStringLiteral("DB"));
        return state.isNull() || state.recordCount() == 0 ? QByteArray()
                                                          : state.record(0).asVariant(QStringLiteral("ToolBarState")).toByteArray();
    }

    QTemporaryDir home;
    HttpFixture http;
    QString display;
    QProcess xvfb;
    QProcess openbox;
    QProcess stkt;
    QProcessEnvironment env;
};

}

TEST_F(StktX11Test, OneFramelessWindowWithTheStartPageEndsByItsCloseButton)
{
    stkt.setProcessEnvironment(env);
    stkt.start(program, QStringList());
    ASSERT_TRUE(stkt.waitForStarted());
    const QStringList ids = windows();
    ASSERT_EQ(ids.size(), 1) << stkt.readAllStandardError().toStdString();
    // Frameless: the Motif hints ask for no decorations (the third value).
    const QString hints = run(QStringLiteral("xprop"), {QStringLiteral("-id"), ids[0], QStringLiteral("_MOTIF_WM_HINTS")}, env);
    const QStringList values = hints.section(u'=', 1).split(u',');
    ASSERT_GE(values.size(), 3) << hints.toStdString();
    EXPECT_EQ(values[2].trimmed(), QStringLiteral("0x0")) << hints.toStdString();
    EXPECT_TRUE(http.waitForRequest("/vrsk.aspx", 10000));  // the start page's news panel

    clickCloseButton(ids[0]);
    ASSERT_TRUE(stkt.waitForFinished(20000));
    EXPECT_EQ(stkt.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(stkt.exitCode(), 0);
}

TEST_F(StktX11Test, AProjectOnTheCommandLineOpensItsPagesAndTheLayoutIsKept)
{
    const QString project = home.path() + QStringLiteral("/fixture.stkt");
    ASSERT_TRUE(QFile::copy(QStringLiteral(STKT_BUILD_DIR "/bin/ProjData.tbl"), project));
    stkt.setProcessEnvironment(env);
    stkt.start(program, {project});
    ASSERT_TRUE(stkt.waitForStarted());
    const QStringList ids = windows();
    ASSERT_EQ(ids.size(), 1);
    clickCloseButton(ids[0]);
    ASSERT_TRUE(stkt.waitForFinished(20000));
    EXPECT_EQ(stkt.exitCode(), 0) << stkt.readAllStandardError().toStdString();
    // The layout written when the pages closed names the page tool bar.
    const QByteArray layout = storedLayout();
    EXPECT_FALSE(layout.isEmpty());
    EXPECT_TRUE(layout.contains(QByteArray("p\0a\0g\0e\0T\0o\0o\0l\0B\0a\0r", 21)));
}

// Under a window manager the frameless window resizes by a band along every edge
// and corner, moves by its title bar, and a double-click on the title bar
// restores and maximises it.
TEST_F(StktX11Test, EdgesResizeTheTitleBarMovesAndDoubleClickMaximises)
{
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        GTEST_SKIP() << "openbox missing";
    openbox.setProcessEnvironment(env);
    openbox.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(openbox.waitForStarted());
    QTest::qWait(800);
    stkt.setProcessEnvironment(env);
    stkt.start(program, QStringList());
    ASSERT_TRUE(stkt.waitForStarted());
    const QStringList ids = windows();
    ASSERT_EQ(ids.size(), 1) << stkt.readAllStandardError().toStdString();
    const QString w = ids[0];
    QTest::qWait(1000);
    ASSERT_TRUE(windowState(w).contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ"))) << windowState(w).toStdString();

    // The middle of the title bar is empty: a double-click restores.
    const QRect maximised = geometryOf(w);
    const auto doubleClickTitle = [&] {
        const QRect g = geometryOf(w);
        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), w, QString::number(g.width() / 2),
                                         QStringLiteral("12"), QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                         QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")},
            env);
        QTest::qWait(1000);
    };
    doubleClickTitle();
    EXPECT_FALSE(windowState(w).contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ"))) << windowState(w).toStdString();
    // A known size well inside the screen.
    run(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), w, QStringLiteral("900"), QStringLiteral("640")}, env);
    run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), w, QStringLiteral("150"), QStringLiteral("150")}, env);
    QTest::qWait(800);
    QRect g = geometryOf(w);
    ASSERT_EQ(g.size(), QSize(900, 640)) << g.x() << "," << g.y();

    const struct {
        const char* what;
        double fx, fy;  // where, as fractions of the size (0 and 1: on the edge's band)
        int dx, dy;
        int left, top, right, bottom;  // how much each edge must move
    } drags[] = {
        {"left edge", 0, 0.5, -60, 0, -60, 0, 0, 0},
        {"right edge", 1, 0.5, 50, 0, 0, 0, 50, 0},
        {"top edge", 0.6, 0, 0, -40, 0, -40, 0, 0},
        {"bottom edge", 0.6, 1, 0, 45, 0, 0, 0, 45},
        {"top-left corner", 0, 0, -30, -30, -30, -30, 0, 0},
        {"bottom-right corner", 1, 1, 40, 35, 0, 0, 40, 35},
        {"title bar", 0.5, 0.02, 70, 50, 70, 50, 70, 50},
    };
    for (const auto& d : drags) {
        SCOPED_TRACE(d.what);
        const QRect before = geometryOf(w);
        // Two pixels inside the window on a band, else the fraction of the size.
        const int x = d.fx == 0 ? 2 : d.fx == 1 ? before.width() - 3 : int(before.width() * d.fx);
        const int y = d.fy == 0 ? 2 : d.fy == 1 ? before.height() - 3 : std::max(12, int(before.height() * d.fy));
        drag(w, x, y, d.dx, d.dy);
        const QRect after = settledGeometry(w, before);
        EXPECT_NEAR(after.left() - before.left(), d.left, 3);
        EXPECT_NEAR(after.top() - before.top(), d.top, 3);
        EXPECT_NEAR(after.right() - before.right(), d.right, 3);
        EXPECT_NEAR(after.bottom() - before.bottom(), d.bottom, 3);
    }

    // What the screen shows after the drags, to look at.
    if (!QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty()) {
        QDir().mkpath(QStringLiteral(STKT_BUILD_DIR "/screenshots"));
        run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                        QStringLiteral(STKT_BUILD_DIR "/screenshots/x11-window-after-drags.png")},
            env);
    }
    doubleClickTitle();
    EXPECT_TRUE(windowState(w).contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ"))) << windowState(w).toStdString();
    EXPECT_EQ(geometryOf(w).size(), maximised.size());
    clickCloseButton(w);
    ASSERT_TRUE(stkt.waitForFinished(20000));
    EXPECT_EQ(stkt.exitCode(), 0);
}
