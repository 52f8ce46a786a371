// project_bench [rows] [colours]: opens and saves a project of that many detail rows
// (100,000) and cell colours (10,000) through the project object, and times the
// engine's plain load and save of the same file in the same run. Open covers the
// version check, load, data update, write-back and backup; save the project file,
// its backup and the snapshot. Medians of five runs each.

#include <QApplication>
#include <QTextStream>

#include <cstdio>

#include "BenchProject.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "STKTCRecordingMainForm.h"
#include "TBLDatabase.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "win/WinVersion.h"

namespace {

// The rows go into the template the program ships, so the file has every table and
// field the open checks for, as one the program made.
void buildProject(const QString& templateFile, const QString& file, int rows, int colours)
{
    const TBLModel m = tbl::getEngine().createModel(1);
    TBLModelStorage(m).loadFromFile(templateFile, 0, 0);
    const TBLDatabase db = m.databaseByName(QStringLiteral("DB"));
    const TBLTable version = db.tableByName(QStringLiteral("Version"));
    if (version.recordCount() > 0)
        version.record(0).setAsString("Version", getFileVersion(QCoreApplication::applicationFilePath()));
    const TBLTable element = db.tableByName(QStringLiteral("Element"));
    const TBLTable detail = db.tableByName(QStringLiteral("Detail"));
    const TBLTable cell = db.tableByName(QStringLiteral("CellColor"));
    const int elements = rows / 25;
    for (int e = 0; e < elements; ++e) {
        const TBLRecord r = element.newRecord();
        r.setAsInteger("FloorID", 2);
        r.setAsString("Name", QStringLiteral("GZ-%1").arg(e));
        element.append(r);
    }
    for (int i = 0; i < rows; ++i) {
        const TBLRecord r = detail.newRecord();
        r.setAsInteger("ElementID", 1 + i % elements);
        r.setAsInteger("pID", i % 25 == 0 ? 0 : 1);
        r.setAsString("Name", QStringLiteral("PL%1*200").arg(10 + i % 20));
        r.setAsString("DetailTypeName", QStringLiteral("PL"));
        r.setAsString("Meterial", QStringLiteral("Q345B"));
        r.setAsFloat("Length", 1000 + i % 500);
        r.setAsFloat("Weight", 12.5 + i % 7);
        r.setAsFloat("Area", 0.4);
        r.setAsFloat("KmPerM", 0.012);
        r.setAsFloat("M2PerM", 0.4);
        r.setAsInteger("Count", 1 + i % 4);
        r.setAsString("WeightFormula", QStringLiteral("L*W*T*7.85/1000000"));
        detail.append(r);
    }
    for (int i = 0; i < colours; ++i) {
        const TBLRecord r = cell.newRecord();
        r.setAsInteger("RecordID", 1 + (i * 7) % rows);
        r.setAsInteger("RecordType", 0);
        r.setAsInteger("Coloum", i % 20);
        r.setAsInteger("red", 255);
        cell.append(r);
    }
    TBLModelStorage(m).saveToFile(file, 1, 1);
}

}

int main(int argc, char** argv)
{
    BenchProject::prepareEnvironment();
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString(argv[1]).toInt() : 100000;
    const int colours = argc > 2 ? QString(argv[2]).toInt() : 10000;
    BenchPrompt prompt("project_bench");
    STKTCPrompt::setInstance(&prompt);
    BenchProject bench;
    // The program folder holds what an installation ships, which the project checks at start.
    if (!bench.copyInputContent(STKT_CONTENT_DIR)) {
        std::fprintf(stderr, "project_bench: the program's files could not be copied from %s\n", STKT_CONTENT_DIR);
        return 1;
    }
    const QString file = bench.programFolder() + QStringLiteral("/big.stkt");
    buildProject(bench.programFolder() + QStringLiteral("/ProjData.tbl"), file, rows, colours);

    const double load = medianOfRunsMs([&] {
        const TBLModel m = tbl::getEngine().createModel(1);
        TBLModelStorage(m).loadFromFile(file, 0, 0);
    }, 5);
    const TBLModel loaded = tbl::getEngine().createModel(1);
    TBLModelStorage(loaded).loadFromFile(file, 0, 0);
    const QString plainCopy = bench.programFolder() + QStringLiteral("/plain.stkt");
    const double save = medianOfRunsMs([&] { TBLModelStorage(loaded).saveToFile(plainCopy, 1, 1); }, 5);

    STKTCRecordingMainForm& window = bench.mainForm();
    STKTCProject& project = bench.project();
    const double open = medianOfRunsMs([&] {
        if (!project.open(file))
            qFatal("open failed");
    }, 5);
    const double saved = medianOfRunsMs([&] {
        project.setModified();
        if (!project.save())
            qFatal("save failed");
    }, 5);

    // The pages the open showed save their state into the project: they close while it lives.
    window.closePages();

    QTextStream out(stdout);
    out << "project of " << rows << " detail rows and " << colours << " cell colours\n";
    out << "engine load " << load << " ms, project open " << open << " ms\n";
    out << "engine save " << save << " ms, project save " << saved << " ms\n";
    out << QString("ratio project_open_100k %1 goal <= 4\n").arg(open / load, 0, 'f', 2);
    out << QString("ratio project_save_100k %1 goal <= 3.5\n").arg(saved / save, 0, 'f', 2);
    return 0;
}
