#ifndef BENCH_REPORTDATA_REPORTBENCHDATA_H
#define BENCH_REPORTDATA_REPORTBENCHDATA_H

#include <QJsonArray>
#include <QJsonObject>

#include "STKTCPrompt.h"
#include "TBLModel.h"

class BenchProject;

namespace reportbench {

// The project of the report benchmarks: 10 floors, 2,000 elements of ten detail
// rows each (plates, a welded parent with parts, a node with a round tube, bolts,
// studs, a beam, coated and fire-proofed plates) and a colour on one cell in a
// hundred; the dictionary with a panel type.
constexpr int floorCount = 10, elementCount = 2000, detailsPerElement = 10;

QJsonObject table(const QString& name, const QList<QPair<QString, int>>& fields, const QJsonArray& records);
QJsonObject model(int kind, const QJsonArray& tables);
QJsonArray details();
QJsonArray cellColours();
QJsonObject projectJson();
QJsonObject sysInfoJson();
TBLModel load(const QString& file);
void save(const TBLModel& m, const QString& file);
// project.tbl and SysInfo.tbl in the bench's program folder; says on failure.
bool buildTables(const BenchProject& bench, const char* program);

// The bill's 21 columns as the input page hands them over: (field, header).
QList<QPair<QString, QString>> billColumns();
// The bill's cells written by libxlsxwriter as the export writes them; their count.
long long xlsxBill(const TBLModel& project, const char* path);

// Answers nothing, so the export runs without a dialog; counts what it was told.
class QuietPrompt : public STKTCPrompt
{
public:
    int informations = 0;
    int warnings = 0;
    void information(QWidget*, const QString&, const QString&) override { ++informations; }
    void warning(QWidget*, const QString&, const QString& text) override;
};

} // namespace reportbench

#endif
