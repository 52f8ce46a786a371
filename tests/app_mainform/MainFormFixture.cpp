/*
 * Gives a test of the main window surroundings of its own: a temporary home for settings, data and
 * documents, a local HTTP server, scripted prompt answers, and records of opened addresses and
 * started programs. SetUp points the process-wide hooks at these members, and TearDown takes them
 * back once the window is gone. A test first writes its settings and files, then calls mainForm(),
 * which builds the window on first use. Dialogs that block in a modal loop are answered by a
 * ModalHandler, which must exist before the call that opens them.
 */
#include "MainFormFixture.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>

#include "FakeUsageServer.h"
#include "STKTCAppFolders.h"
#include "STKTCHelpDialog.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "win/WinProcess.h"

STKTCPrompt::Answer MainFormPrompt::question(QWidget*, const QString&, const QString& text, const QStringList&)
{
    questions << text;
    return answers.isEmpty() ? Cancel : answers.takeFirst();
}

QString MainFormPrompt::openFileName(QWidget*, const QString&, const QString&, const QString&)
{
    return openNames.isEmpty() ? QString() : openNames.takeFirst();
}

QString MainFormPrompt::saveFileName(QWidget*, const QString&, const QString&, const QString&)
{
    return saveNames.isEmpty() ? QString() : saveNames.takeFirst();
}

// Polls every 30 ms. Timer events are also delivered inside a dialog's own modal loop, so the
// handler gets its turn while the test's call is still blocked there.
ModalHandler::ModalHandler(std::function<void(QWidget*)> handler)
    : m_handler(std::move(handler)), m_timer(startTimer(30))
{
}

ModalHandler::~ModalHandler()
{
    killTimer(m_timer);
}

void ModalHandler::timerEvent(QTimerEvent*)
{
    QWidget* modal = QApplication::activeModalWidget();
    // m_last keeps a window from being handled again at the next tick, and a window not yet
    // visible is left for a later one. After another modal window has been handled, the earlier
    // one counts as new if it becomes active again.
    if (!modal || modal == m_last || !modal->isVisible())
        return;
    m_last = modal;
    seen << QString::fromLatin1(modal->metaObject()->className());
    // Later, so that a handler that opens a further modal loop leaves this timer free.
    QTimer::singleShot(0, this, [this, modal] { m_handler(modal); });
}

QString MainFormTest::programFolder()
{
    return QStringLiteral(STKT_BUILD_DIR "/bin/");
}

void MainFormTest::SetUp()
{
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(http.start());
    http.route("GET", "/vrsk.aspx", {200, "text/html; charset=utf-8", "<html><body><a href=\"http://127.0.0.1/news\">news</a></body></html>"});
    qputenv("TBLEngine", STKT_BUILD_DIR "/bin/libTBLEngine.so");
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("STKTTest"));
    QCoreApplication::setApplicationName(QStringLiteral("app_mainform"));
    // setPath affects only QSettings objects made after it, so it has to come before the writes
    // below, which then land in the temporary home.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path() + QStringLiteral("/config"));
    QSettings().setValue(QStringLiteral("forumHost"), http.hostAndPort());
    QSettings().setValue(QStringLiteral("updateService"), http.url(QString()));
    QDir().mkpath(home.path() + QStringLiteral("/Documents"));
    STKTCAppFolders::setProgramFolder(programFolder());
    STKTCAppFolders::setDocumentsFolder(home.path() + QStringLiteral("/Documents"));
    QDir::setCurrent(programFolder());
    STKTCPrompt::setInstance(&prompt);
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &urls, "open");
    // Reports success without starting anything; the program is element 0 of the record and its
    // arguments follow from element 1.
    win::setDetachedStarter([this](const QString& program, const QStringList& args) {
        starts << (QStringList{program} + args);
        return true;
    });
}

bool MainFormTest::applyProgramStyleSheet()
{
    QFile qss(programFolder() + QStringLiteral("StyleSheet/mainform.qss"));
    if (!qss.open(QIODevice::ReadOnly))
        return false;
    qApp->setStyleSheet(QString::fromLatin1(qss.readAll()));
    return true;
}

bool MainFormTest::saveScreenshot(QWidget* widget, const char* name)
{
    QDir().mkpath(QStringLiteral(STKT_BUILD_DIR "/screenshots"));
    return widget->grab().save(QStringLiteral(STKT_BUILD_DIR "/screenshots/") + QLatin1String(name) + QStringLiteral(".png"));
}

void MainFormTest::TearDown()
{
    // The window goes first, so that its destructor still runs with the test's prompt, folders and
    // settings in place.
    m_mainForm.reset();
    m_usageServer.reset();
    qApp->setStyleSheet(QString());
    STKTCHelpDialog::release();
    win::setDetachedStarter({});
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    STKTCPrompt::setInstance(nullptr);
    STKTCAppFolders::reset();
    QSettings().clear();
    http.stop();
}

STKTCMainForm& MainFormTest::mainForm()
{
    if (!m_mainForm)
        m_mainForm.reset(new STKTCMainForm);
    return *m_mainForm;
}

void MainFormTest::startUsageServer()
{
    m_usageServer.reset(new FakeUsageServer);
}

void MainFormTest::resetMainForm()
{
    m_mainForm.reset();
}

QString MainFormTest::makeProjectFile(const QString& name)
{
    const QString path = home.path() + u'/' + name;
    STKTCProject project(nullptr);
    project.newProj();
    // saveAs takes its path from this queued name, which works because SetUp has made this prompt
    // the current one.
    prompt.saveNames << path;
    project.saveAs();
    project.close();
    return path;
}
