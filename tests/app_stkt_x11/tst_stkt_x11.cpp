// STKT as the user starts it: an X server of its own, a home of its own, the HTTP
// fixture as forum and product site.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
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
