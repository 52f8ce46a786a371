// A start, an opened project and a walk through every page and the summary print no
// warning of Qt's.
#include "MainFormFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>

#include "STKTCMainForm.h"
#include "STKTCProject.h"

namespace {

QStringList& seen()
{
    static QStringList messages;
    return messages;
}

void record(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // The offscreen platform's own remarks are no fault of the program.
    if (type == QtDebugMsg || type == QtInfoMsg || text.contains(QLatin1String("propagateSizeHints"))
        || text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))
        // The tests' folder is no program folder: the engine is found on the second try.
        || text.contains(QLatin1String("TBLEngine")))
        return;
    seen() << text;
}

using QuietWalk = MainFormTest;

}

TEST_F(QuietWalk, StartOpenAndEveryPagePrintNoWarning)
{
    seen().clear();
    const QtMessageHandler previous = qInstallMessageHandler(record);
    {
        QFile style(QStringLiteral(STKT_BUILD_DIR "/bin/StyleSheet/mainform.qss"));
        ASSERT_TRUE(style.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromLatin1(style.readAll()));
        resetMainForm();
        STKTCMainForm& w = mainForm();
        w.resize(1280, 800);
        w.show();
        QApplication::processEvents();
        w.openProjectFile(makeProjectFile(QStringLiteral("quiet.stkt")));
        ASSERT_TRUE(w.getProject()->isLoaded());
        for (int i = 0; i < w.pageActionCount(); ++i) {
            w.getPageAction(i)->trigger();
            QApplication::processEvents();
        }
        w.getPageAction(0)->trigger();
        ModalHandler accept([](QWidget* modal) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->accept();
        });
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
            if (b->toolTip() == QStringLiteral("汇总报表") && b->isVisible())
                b->click();
        QApplication::processEvents();
        EXPECT_TRUE(w.getProject()->close());
        qApp->setStyleSheet(QString());
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(seen().isEmpty()) << seen().join(u'\n').toStdString();
}
