/*
 * Starts the program: sets the working folder, translations and style, builds the main window,
 * opens a project named on the command line and runs the event loop. An exception from an event
 * handler is logged and the loop goes on.
 */
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>

#include <memory>

#include "STKTCAppFolders.h"
#include "STKTCCommandLine.h"
#include "STKTCException.h"
#include "STKTCMainForm.h"
#include "STKTCOwnFiles.h"
#include "STKTCPrompt.h"
#include "STKTCTranslations.h"

namespace {

// Whatever an event handler lets escape is reported here, never across the loop.
class STKTCApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            qWarning().noquote() << "Unhandled exception:" << e.what();
        } catch (...) {
            qWarning() << "Unhandled exception";
        }
        // The event counts as not handled.
        return false;
    }
};

}

int main(int argc, char** argv)
{
    installFatalSignalHandlers();
    QCoreApplication::setOrganizationName(QStringLiteral("Tabirui"));
    QCoreApplication::setApplicationName(QStringLiteral("STKT"));
    STKTCApplication app(argc, argv);
    const QString program = STKTCAppFolders::programFolder();
    // Read before the working folder changes, to go with a project path given on the command line.
    const QString startFolder = QDir::currentPath();
    QDir::setCurrent(program);

    installProgramTranslations(&app, program);

    QFile styleFile(program + QStringLiteral("StyleSheet/mainform.qss"));
    QString styleSheet;
    if (styleFile.open(QIODevice::ReadOnly))
        styleSheet = QString::fromLatin1(styleFile.readAll());
    // Without the file the style sheet stays empty and the program starts all the same.
    app.setStyleSheet(styleSheet);

    std::unique_ptr<STKTCMainForm> mainForm;
    try {
        mainForm.reset(new STKTCMainForm);
    } catch (const STKTCDamagedProgramFile& e) {
        STKTCPrompt::instance()->warning(nullptr, QStringLiteral("提示"), e.message());
        return 1;
    }
    mainForm->showMaximized();
    // QApplication has already taken its own options out of argc; with two or more arguments left,
    // none is opened.
    if (argc == 2)
        mainForm->openProjectFile(projectPathArgument(argv[1], startFolder));
    const int result = app.exec();
    // Widgets must be gone before the application object.
    mainForm.reset();
    return result;
}
