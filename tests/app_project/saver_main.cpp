// app_project_saver documents project-file: opens the project and saves it in a
// loop, one new floor each time, until it is killed. Prints "ready" after the
// first save. With "autosave" after the file: one floor added and never saved,
// the automatic save written, "saved" printed, then it waits to be killed.

#include <cstdlib>

#include <QApplication>
#include <QTextStream>
#include <QThread>

#include "STKTCAppFolders.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "STKTCRecordingMainForm.h"
#include "TBLRecord.h"
#include "TBLTable.h"

namespace {

// Nobody answers a dialog here: any message ends the child.
class ExitingPrompt : public STKTCPrompt
{
public:
    void warning(QWidget*, const QString&, const QString& text) override
    {
        QTextStream(stderr) << text << Qt::endl;
        ::exit(5);
    }
    Answer question(QWidget*, const QString&, const QString&, const QStringList&) override { ::exit(6); }
};

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    STKTCAppFolders::setProgramFolder(QString::fromLocal8Bit(argv[1]));
    STKTCAppFolders::setDocumentsFolder(QString::fromLocal8Bit(argv[2]));
    ExitingPrompt prompt;
    STKTCPrompt::setInstance(&prompt);
    STKTCRecordingMainForm window;
    STKTCProject project(&window);
    window.setProject(&project);
    if (!project.open(QString::fromLocal8Bit(argv[3])))
        return 3;
    QTextStream out(stdout);
    if (argc > 4 && QByteArray(argv[4]) == "autosave") {
        project.setBaseName(QStringLiteral("killed"));
        const TBLTable floors = project.getProjectModel().findTable("Floor", "DB");
        const TBLRecord r = floors.newRecord();
        r.setAsString("Name", QStringLiteral("第 9 层"));
        floors.append(r);
        project.setModified();
        project.autoSave();
        out << "saved" << Qt::endl;
        for (;;)
            QThread::sleep(1);
    }
    for (int i = 0;; ++i) {
        const TBLTable floors = project.getProjectModel().findTable("Floor", "DB");
        const TBLRecord r = floors.newRecord();
        r.setAsString("Name", QStringLiteral("floor %1").arg(i));
        floors.append(r);
        project.setModified();
        if (!project.save())
            return 4;
        if (i == 0) {
            out << "ready" << Qt::endl;
        }
    }
}
