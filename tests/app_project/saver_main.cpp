// app_project_saver documents project-file: opens the project and saves it in a
// loop, one new floor each time, until it is killed. Prints "ready" after the
// first save. With a mode after the file, one floor "第 9 层" is added, the
// automatic save written, "saved" printed, and it waits to be killed:
//   autosave   the floor is never saved
//   new        in a never-saved new project (the file is not opened)
//   saved      a second floor "第 10 层" is added and the project saved
//   discarded  the project is closed with 否
//   ended      the program then ends normally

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
    Answer question(QWidget*, const QString&, const QString&, const QStringList&) override
    {
        if (!discard)
            ::exit(6);
        return No;
    }
    bool discard = false;
};

void addFloor(STKTCProject& project, const QString& name)
{
    const TBLTable floors = project.getProjectModel().findTable("Floor", "DB");
    const TBLRecord r = floors.newRecord();
    r.setAsString("Name", name);
    floors.append(r);
    project.setModified();
}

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
    // The pages go before the project they read, as at the program's own end.
    struct PagesFirst {
        STKTCRecordingMainForm& window;
        ~PagesFirst() { window.closePages(); }
    } pagesFirst{window};
    const QByteArray mode = argc > 4 ? QByteArray(argv[4]) : QByteArray();
    if (mode == "new") {
        project.newProj();
        if (!project.isNewProject())
            return 3;
    } else if (!project.open(QString::fromLocal8Bit(argv[3]))) {
        return 3;
    }
    QTextStream out(stdout);
    if (!mode.isEmpty()) {
        project.setBaseName(mode == "new" ? QStringLiteral("工程1") : QStringLiteral("killed"));
        addFloor(project, QStringLiteral("第 9 层"));
        project.autoSave();
        if (mode == "saved") {
            addFloor(project, QStringLiteral("第 10 层"));
            if (!project.save())
                return 4;
        } else if (mode == "discarded") {
            prompt.discard = true;
            if (!project.close())
                return 4;
        }
        out << "saved" << Qt::endl;
        if (mode == "ended")
            return 0;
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
