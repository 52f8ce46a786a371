// app_project_saver documents project-file: opens the project and saves it in a
// loop, one new floor each time, until it is killed. Prints "ready" after the
// first save.

#include <QApplication>
#include <QTextStream>

#include "STKTCAppFolders.h"
#include "STKTCProject.h"
#include "STKTCRecordingMainForm.h"
#include "TBLRecord.h"
#include "TBLTable.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    STKTCAppFolders::setProgramFolder(QString::fromLocal8Bit(argv[1]));
    STKTCAppFolders::setDocumentsFolder(QString::fromLocal8Bit(argv[2]));
    STKTCRecordingMainForm window;
    STKTCProject project(&window);
    window.setProject(&project);
    if (!project.open(QString::fromLocal8Bit(argv[3])))
        return 3;
    QTextStream out(stdout);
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
