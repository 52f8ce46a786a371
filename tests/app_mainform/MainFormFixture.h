#ifndef TESTS_APP_MAINFORM_MAINFORMFIXTURE_H
#define TESTS_APP_MAINFORM_MAINFORMFIXTURE_H

#include <gtest/gtest.h>

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

#include "FakeUsageServer.h"
#include "HttpFixture.h"
#include "STKTCPrompt.h"

class STKTCMainForm;
class QWidget;

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// Answers the project's questions from a script (Cancel when it runs out).
class MainFormPrompt : public STKTCPrompt
{
public:
    QList<Answer> answers;
    QStringList saveNames;
    QStringList openNames;
    QStringList questions;
    QStringList warnings;

    Answer question(QWidget*, const QString&, const QString& text, const QStringList&) override;
    void warning(QWidget*, const QString&, const QString& text) override { warnings << text; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override;
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override;
};

// Takes the addresses the desktop would open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

// Runs the handler on every modal window that comes up while it is installed.
class ModalHandler : public QObject
{
public:
    explicit ModalHandler(std::function<void(QWidget*)> handler);
    ~ModalHandler() override;
    QStringList seen;  // class names, in order

protected:
    void timerEvent(QTimerEvent*) override;

private:
    std::function<void(QWidget*)> m_handler;
    QPointer<QWidget> m_last;  // a later window at a freed address is new
    int m_timer;
};

// The program folder of the build, a home of its own (Documents, settings, data),
// the HTTP fixture as forum and product site, the recorded URL openings and
// detached starts.
class MainFormTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    STKTCMainForm& mainForm();
    void resetMainForm();
    // The recording usage server; a window made afterwards logs to it.
    void startUsageServer();
    // A saved project file made from the template.
    QString makeProjectFile(const QString& name);
    QString docs(const QString& name) const { return home.path() + QStringLiteral("/Documents/") + name; }
    static QString programFolder();
    // The program's own style sheet on the application, until the test ends.
    bool applyProgramStyleSheet();
    // build/screenshots/<name>.png.
    static bool saveScreenshot(QWidget* widget, const char* name);

    QTemporaryDir home;
    HttpFixture http;
    MainFormPrompt prompt;
    UrlRecorder urls;
    QList<QStringList> starts;  // program followed by its arguments
    std::unique_ptr<STKTCMainForm> m_mainForm;
    std::unique_ptr<FakeUsageServer> m_usageServer;
};

#endif
