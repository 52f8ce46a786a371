#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTranslator>

#include "STKTCAppFolders.h"
#include "STKTCCommandLine.h"
#include "STKTCException.h"
#include "STKTCMainForm.h"

int main(int argc, char** argv)
{
    installFatalSignalHandlers();
    QCoreApplication::setOrganizationName(QStringLiteral("Tabirui"));
    QCoreApplication::setApplicationName(QStringLiteral("STKT"));
    QApplication app(argc, argv);
    const QString program = STKTCAppFolders::programFolder();
    QDir::setCurrent(program);

    QTranslator own;
    own.load(program + QStringLiteral("Ferrotab_zh.qm"));
    app.installTranslator(&own);
    QTranslator qt;
    qt.load(program + QStringLiteral("qt_zh_CN.qm"));
    app.installTranslator(&qt);

    QFile styleFile(program + QStringLiteral("StyleSheet/mainform.qss"));
    QString styleSheet;
    if (styleFile.open(QIODevice::ReadOnly))
        styleSheet = QString::fromLatin1(styleFile.readAll());
    app.setStyleSheet(styleSheet);

    int result = 0;
    {
        STKTCMainForm mainForm;
        mainForm.showMaximized();
        if (argc == 2)
            mainForm.openProjectFile(projectPathArgument(argv[1]));
        result = app.exec();
    }
    return result;
}
