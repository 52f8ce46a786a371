// Recalculates 100,000 detail rows of 1,000 elements (plates, hot-rolled rows and
// split plates) one row at a time as the input table does after an edit, the
// element sums refreshed once at the end; beside it a plain loop that reads the
// same five fields, computes the same formulas and writes the same four fields.
// Prints both times and the ratio (goal: within 2).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include "STKTCAppFolders.h"
#include "STKTCInputTableRows.h"
#include "STKTCProject.h"
#include "STKTCRecordingMainForm.h"
#include "STKTCTableDataManager.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"

namespace {

constexpr int elementCount = 1000, rowsPerElement = 100;

void fill(const TBLTable& elements, const TBLTable& details)
{
    for (int e = 0; e < elementCount; ++e) {
        const TBLRecord el = elements.newRecord();
        el.setAsInteger("FloorID", 1);
        el.setAsInteger("ElementType", 1);
        el.setAsString("ElementTypeName", "钢柱");
        el.setAsString("Name", QStringLiteral("GZ-%1").arg(e));
        el.setAsInteger("Count", 2);
        elements.append(el);
        int parent = 0;
        for (int i = 0; i < rowsPerElement; ++i) {
            const TBLRecord d = details.newRecord();
            d.setAsInteger("ElementID", el.id());
            d.setAsFloat("Length", 1000 + i);
            d.setAsInteger("Count", 1 + i % 4);
            switch (i % 3) {
            case 0:
                d.setAsInteger("pID", 0);
                d.setAsString("Size", "10*200");
                break;
            case 1:
                d.setAsInteger("pID", 0);
                d.setAsString("Size", "HW200*200*8*12");
                d.setAsFloat("WeightPerM", 49.9);
                d.setAsFloat("AreaOfPerMeter", 1.16);
                break;
            default:
                d.setAsInteger("pID", parent);
                d.setAsString("Size", "12*200");
                break;
            }
            details.append(d);
            if (i % 3 == 1)
                parent = d.id();
        }
    }
}

// What the table's recalculation does for one row, written out directly.
void plainRow(const TBLRecord& r, float density)
{
    const QString size = r.asString("Size");
    const double length = r.asFloat("Length");
    const int count = r.asInteger("Count");
    const double wpm = r.asFloat("WeightPerM");
    const double apm = r.asFloat("AreaOfPerMeter");
    double weight, area, sumWeight, sumArea;
    if (!size.isEmpty() && size.at(0).isDigit()) {
        const int p = size.indexOf('*');
        const double t = size.left(p).toDouble();
        const double w = size.mid(p + 1).toDouble();
        const float wt = STKTCTableDataManager::roundToText(float(t * w * length * density / 1e9)).toFloat();
        const float ar = STKTCTableDataManager::roundToText(float(w / 1000 * (length / 1000) * 2)).toFloat();
        weight = wt;
        area = ar;
        sumWeight = float(count * wt);
        sumArea = float(count * ar);
    } else {
        weight = wpm * length / 1000;
        area = apm * length / 1000;
        sumWeight = count * weight;
        sumArea = count * area;
    }
    r.setAsFloat("Weight", weight);
    r.setAsFloat("SumWeight", sumWeight);
    r.setAsFloat("Area", area);
    r.setAsFloat("SumArea", sumArea);
}

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TBLEngine", TBLENGINE_LIBRARY);
    QApplication app(argc, argv);
    QTemporaryDir program, documents;
    QDir(program.path()).mkpath("report");
    for (const char* file : {"ProjData.tbl", "SysInfo.tbl", "UserInfo.tbl", "report/Report.tbl", "Detail.tbf"})
        QFile::copy(QDir(STKT_CONTENT_DIR).filePath(file), program.path() + '/' + file);
    STKTCAppFolders::setProgramFolder(program.path());
    STKTCAppFolders::setDocumentsFolder(documents.path() + "/Documents");
    STKTCRecordingMainForm mainForm;
    STKTCProject project(&mainForm);
    mainForm.setProject(&project);
    project.newProj();
    const TBLModel model = project.getProjectModel();
    const TBLTable details = model.findTable("Detail", "DB");
    fill(model.findTable("Element", "DB"), details);
    std::printf("%d detail rows of %d elements\n", details.recordCount(), elementCount);

    STKTCInputTableRows rows(&mainForm);
    rows.currentFloorId = 1;
    rows.currentElementType = 1;
    rows.setCurrentColumn(7);
    QElapsedTimer timer;
    timer.start();
    rows.deferElementSums(true);
    for (int i = 0; i < details.recordCount(); ++i) {
        rows.setSelectedRecords({details.record(i)});
        rows.recalcDetail();
    }
    rows.deferElementSums(false);
    const double table = timer.elapsed() / 1000.0;

    const float density = rows.getProjectDensity().toFloat();
    timer.restart();
    for (int i = 0; i < details.recordCount(); ++i)
        plainRow(details.record(i), density);
    const double plain = timer.elapsed() / 1000.0;
    std::printf("input table recalculation: %.3f s\nplain loop:                %.3f s\nratio: %.2f (goal <= 2)\n",
                table, plain, plain > 0 ? table / plain : 0.0);
    return 0;
}
