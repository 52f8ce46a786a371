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

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <unistd.h>

#include "HttpFixture.h"
#include "TestWait.h"
#include "TBLEngineRoot.h"
#include "TBLModel.h"
#include "TBLEngineUtils.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "XServer.h"

namespace {

const QString program = QStringLiteral(STKT_BUILD_DIR "/bin/STKT");
const QString title = QStringLiteral("塔比睿岚川通软件");

QString run(const QString& tool, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(tool, args);
    p.waitForFinished(testwait::deadlineMs());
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
        ASSERT_TRUE(xserver.start(QStringLiteral("1280x1024x24"))) << xserver.error().toStdString();
        display = xserver.display();
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // No GL driver is loaded for a window that paints no GL (its leaks are the driver's).
        env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "TBLEngine"})
            env.remove(QString::fromLatin1(v));
        QDir().mkpath(home.path() + QStringLiteral("/Documents"));
        QSettings settings(home.path() + QStringLiteral("/.config/Tabirui/STKT.conf"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("forumHost"), http.hostAndPort());
        settings.setValue(QStringLiteral("updateService"), http.url(QString()));
        settings.sync();
        // What the program says, a sanitizer's report too, goes to this test's output.
        stkt.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        stkt.setProcessEnvironment(env);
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
        xserver.stop();
    }

    // The top-level windows titled as the program, once one is mapped.
    QStringList windows()
    {
        QStringList ids;
        const bool mapped = testwait::waitUntil([&] {
            ids = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title}, env)
                      .split(u'\n', Qt::SkipEmptyParts);
            return !ids.isEmpty() || stkt.state() == QProcess::NotRunning;
        });
        EXPECT_TRUE(mapped) << "waited for a window titled as the program";
        return ids;
    }

    // Clicks the title bar's close button until the program has ended: a click
    // that comes before the window has laid out its title bar misses it, as a
    // user's would, and the user clicks again.
    void closeByItsButton(QString window)
    {
        QElapsedTimer clock;
        clock.start();
        int clicks = 0;
        for (int pause = 1000; stkt.state() != QProcess::NotRunning && clock.elapsed() < testwait::deadlineMs();
             pause = std::min(2 * pause, 8000)) {
            // No window shown is a program closing or a window mapped anew: the
            // next look tells. A window that gave way to another is followed to it.
            const QStringList shown = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title}, env)
                                          .split(u'\n', Qt::SkipEmptyParts);
            if (shown.isEmpty()) {
                stkt.waitForFinished(pause);
                continue;
            }
            if (!shown.contains(window))
                window = shown.first();
            const int width = geometryOf(window).width();
            if (width > 100) {
                run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(width - 14),
                                                 QStringLiteral("16"), QStringLiteral("click"), QStringLiteral("1")},
                    env);
                ++clicks;
            }
            stkt.waitForFinished(pause);
        }
        // (A process already ended is not waited for.)
        ASSERT_TRUE(stkt.state() == QProcess::NotRunning || stkt.waitForFinished(testwait::deadlineMs()))
            << "waited for the program to end after " << clicks << " click(s) on its close button";
    }

    // Presses a key in the window. The window may be gone by the release (a box the
    // key closes), so that xdotool gives up before it: the key is let go again, or
    // the server would go on repeating it into the next window.
    void pressKey(const QString& window, const QString& key)
    {
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"), window, key}, env);
        run(QStringLiteral("xdotool"), {QStringLiteral("keyup"), key}, env);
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
    // go. The pointer starts in single pixels, as a hand does, and the short
    // pauses are the hand's pace, not waits for the program.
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
    }
    // Waits until the window's geometry is what fits (within a few pixels);
    // the last one read.
    QRect geometryOnceIt(const QString& window, const std::function<bool(const QRect&)>& fits)
    {
        QRect now;
        testwait::waitUntil([&] {
            now = geometryOf(window);
            return fits(now);
        });
        return now;
    }
    bool maximised(const QString& window)
    {
        return windowState(window).contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ"));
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
    XServer xserver;
    QProcess openbox;
    QProcess stkt;
    QProcessEnvironment env;
};

}

// The test's own server takes every client, also one that comes just as the last
// one leaves: a server that reset then would drop it ("unable to open display").
TEST(XServerTest, ClientsComingAndGoingAreAllTaken)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdpyinfo")).isEmpty())
        GTEST_SKIP() << "Xvfb or xdpyinfo missing";
    XServer server;
    ASSERT_TRUE(server.start(QStringLiteral("640x480x24"))) << server.error().toStdString();
    // A few clients at a time, each connecting, asking and leaving, and the next
    // one starting as one ends: now and then one comes as the last one leaves.
    QProcess clients[4];
    int runs = 0, refused = 0;
    QString said;
    const auto start = [&](QProcess& p) {
        p.start(QStringLiteral("xdpyinfo"), {QStringLiteral("-display"), server.display()});
        ++runs;
    };
    const auto ended = [&](QProcess& p) {
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            ++refused;
            said = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        }
    };
    for (QProcess& p : clients)
        start(p);
    while (runs < 200) {
        for (QProcess& p : clients) {
            if (p.state() == QProcess::NotRunning || p.waitForFinished(5)) {
                ended(p);
                start(p);
            }
        }
    }
    for (QProcess& p : clients) {
        ASSERT_TRUE(p.state() == QProcess::NotRunning || p.waitForFinished(testwait::deadlineMs()));
        ended(p);
    }
    EXPECT_EQ(refused, 0) << said.toStdString();
    EXPECT_TRUE(server.isRunning());
}

TEST_F(StktX11Test, OneFramelessWindowWithTheStartPageEndsByItsCloseButton)
{
    stkt.start(program, QStringList());
    ASSERT_TRUE(stkt.waitForStarted(testwait::deadlineMs()));
    const QStringList ids = windows();
    ASSERT_EQ(ids.size(), 1);
    // Frameless: the Motif hints ask for no decorations (the third value).
    const QString hints = run(QStringLiteral("xprop"), {QStringLiteral("-id"), ids[0], QStringLiteral("_MOTIF_WM_HINTS")}, env);
    const QStringList values = hints.section(u'=', 1).split(u',');
    ASSERT_GE(values.size(), 3) << hints.toStdString();
    EXPECT_EQ(values[2].trimmed(), QStringLiteral("0x0")) << hints.toStdString();
    EXPECT_TRUE(http.waitForRequest("/vrsk.aspx")) << "waited for the start page's news panel to ask for its page";

    closeByItsButton(ids[0]);
    EXPECT_EQ(stkt.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(stkt.exitCode(), 0);
}

TEST_F(StktX11Test, AProjectOnTheCommandLineOpensItsPagesAndTheLayoutIsKept)
{
    const QString project = home.path() + QStringLiteral("/fixture.stkt");
    ASSERT_TRUE(QFile::copy(QStringLiteral(STKT_BUILD_DIR "/bin/ProjData.tbl"), project));
    stkt.start(program, {project});
    ASSERT_TRUE(stkt.waitForStarted(testwait::deadlineMs()));
    const QStringList ids = windows();
    ASSERT_EQ(ids.size(), 1);
    closeByItsButton(ids[0]);
    EXPECT_EQ(stkt.exitCode(), 0);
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
    ASSERT_TRUE(openbox.waitForStarted(testwait::deadlineMs()));
    // A window manager in charge marks the root window.
    ASSERT_TRUE(testwait::waitFor("the window manager to mark the root window", [&] {
        return run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, env)
            .contains(QStringLiteral("window id"));
    }));
    stkt.start(program, QStringList());
    ASSERT_TRUE(stkt.waitForStarted(testwait::deadlineMs()));
    const QStringList ids = windows();
    ASSERT_EQ(ids.size(), 1);
    const QString w = ids[0];
    ASSERT_TRUE(testwait::waitFor("the window maximised", [&] { return maximised(w); })) << windowState(w).toStdString();

    // The middle of the title bar is empty: a double-click restores.
    const QRect full = geometryOf(w);
    // Double-clicks the title bar and waits for the window to be maximised or not.
    const auto doubleClickTitle = [&](bool toMaximised) {
        const QRect g = geometryOf(w);
        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), w, QString::number(g.width() / 2),
                                         QStringLiteral("12"), QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                         QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")},
            env);
        return testwait::waitFor(toMaximised ? "the window maximised" : "the window restored",
                                 [&] { return maximised(w) == toMaximised; });
    };
    EXPECT_TRUE(doubleClickTitle(false)) << windowState(w).toStdString();
    // A known size well inside the screen.
    run(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), w, QStringLiteral("900"), QStringLiteral("640")}, env);
    run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), w, QStringLiteral("150"), QStringLiteral("150")}, env);
    QRect g = geometryOnceIt(w, [](const QRect& r) { return r.size() == QSize(900, 640); });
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
        const auto moved = [&](const QRect& r) {
            return std::abs(r.left() - before.left() - d.left) <= 3 && std::abs(r.top() - before.top() - d.top) <= 3
                && std::abs(r.right() - before.right() - d.right) <= 3
                && std::abs(r.bottom() - before.bottom() - d.bottom) <= 3;
        };
        const QRect after = geometryOnceIt(w, moved);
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
    EXPECT_TRUE(doubleClickTitle(true)) << windowState(w).toStdString();
    EXPECT_EQ(geometryOnceIt(w, [&](const QRect& r) { return r.size() == full.size(); }).size(), full.size());
    closeByItsButton(w);
    EXPECT_EQ(stkt.exitCode(), 0);
}

// The program's own files damaged: one of the program folder stops the start with a
// message naming it (and exit status 1, not an abort); the per-user account file is set
// aside, and the window starts after the message saying so.
TEST_F(StktX11Test, DamagedOwnFilesAreNamedAndNeverAbortTheStart)
{
    // A program folder of its own: the program linked in (its folder is where it was
    // started from), everything else pointing at the build's.
    QTemporaryDir folder(QStringLiteral(STKT_BUILD_DIR "/program-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QDir bin(QStringLiteral(STKT_BUILD_DIR "/bin"));
    for (const QString& name : bin.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (name == QLatin1String("STKT"))
            ASSERT_EQ(::link(qPrintable(bin.filePath(name)), qPrintable(folder.filePath(name))), 0);
        else if (name != QLatin1String("report"))
            ASSERT_TRUE(QFile::link(bin.filePath(name), folder.filePath(name)));
    }
    ASSERT_TRUE(QDir().mkpath(folder.filePath("report")));
    for (const QString& name : QDir(bin.filePath("report")).entryList(QDir::Files))
        ASSERT_TRUE(QFile::link(bin.filePath("report/" + name), folder.filePath("report/" + name)));
    auto replace = [](const QString& path, const QByteArray& bytes) {
        QFile::remove(path);
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    auto screenshot = [&](const QString& name) {
        if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
            return;
        QDir().mkpath(QStringLiteral(STKT_BUILD_DIR "/screenshots"));
        run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                        QStringLiteral(STKT_BUILD_DIR "/screenshots/") + name + QStringLiteral(".png")},
            env);
    };
    const QString stktPath = folder.filePath("STKT");
    stkt.setProcessChannelMode(QProcess::SeparateChannels);   // what it writes is checked here
    // Starts the program, shoots the one message box it shows and presses its button.
    auto startAndAnswerMessage = [&](const QString& shot) {
        stkt.setProcessEnvironment(env);
        stkt.start(stktPath, QStringList());
        if (!stkt.waitForStarted(testwait::deadlineMs()))
            return false;
        QStringList ids;
        testwait::waitUntil([&] {
            ids = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                                   QStringLiteral("^提示$")},
                      env)
                      .split(u'\n', Qt::SkipEmptyParts);
            return !ids.isEmpty() || stkt.state() == QProcess::NotRunning;
        });
        if (ids.size() != 1)
            return false;
        QTest::qWait(300);   // only for the picture: the box has drawn itself
        screenshot(shot);
        pressKey(ids[0], QStringLiteral("Return"));
        return true;
    };
    const struct {
        const char* file;
        const char* shot;
    } programFiles[] = {{"SysInfo.tbl", "damaged-program-sysinfo"},
                        {"UserInfo.tbl", "damaged-program-userinfo"},
                        {"report/Report.tbl", "damaged-program-report"},
                        {"ProjData.tbl", "damaged-program-projdata"}};
    for (const auto& f : programFiles) {
        SCOPED_TRACE(f.file);
        const QString path = folder.filePath(QLatin1String(f.file));
        const QByteArray sound = [&] {
            QFile s(bin.filePath(QLatin1String(f.file)));
            return s.open(QIODevice::ReadOnly) ? s.readAll() : QByteArray();
        }();
        ASSERT_TRUE(replace(path, sound.left(sound.size() / 2)));
        for (const char* folderName : {"/Documents/STKT", "/.local/share/Tabirui"})
            QDir(home.path() + QLatin1String(folderName)).removeRecursively();
        ASSERT_TRUE(startAndAnswerMessage(QLatin1String(f.shot))) << stkt.readAllStandardError().toStdString();
        ASSERT_TRUE(stkt.waitForFinished(testwait::deadlineMs()));
        EXPECT_EQ(stkt.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(stkt.exitCode(), 1);
        const QByteArray errors = stkt.readAllStandardError();
        EXPECT_FALSE(errors.contains("terminate called")) << errors.toStdString();
        EXPECT_TRUE(errors.contains(path.toUtf8())) << errors.toStdString();
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::link(bin.filePath(QLatin1String(f.file)), path));
    }

    // The account file of the user's data folder, empty.
    const QString account = home.path() + QStringLiteral("/.local/share/Tabirui/STKT/UserInfo.tbl");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(account).path()));
    ASSERT_TRUE(replace(account, QByteArray()));
    ASSERT_TRUE(startAndAnswerMessage(QStringLiteral("damaged-user-account"))) << stkt.readAllStandardError().toStdString();
    const QStringList ids = windows();
    ASSERT_EQ(ids.size(), 1) << stkt.readAllStandardError().toStdString();
    EXPECT_EQ(QDir(QFileInfo(account).path()).entryList({QStringLiteral("UserInfo.tbl.damaged-*")}, QDir::Files).size(), 1);
    closeByItsButton(ids[0]);
    EXPECT_EQ(stkt.exitCode(), 0);
}
