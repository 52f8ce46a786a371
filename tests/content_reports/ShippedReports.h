#ifndef TESTS_CONTENT_REPORTS_SHIPPEDREPORTS_H
#define TESTS_CONTENT_REPORTS_SHIPPEDREPORTS_H

#include <QString>
#include <QStringList>
#include <QVector>

#include "CLVTDataStore.h"
#include "LVTMetaData.h"
#include "LVTPageBuilder.h"
#include "LVTPageContainer.h"
#include "lvtengine/LVTComPtr.h"

// The shipped report templates, paginated over the hand-made report data.
namespace shipped {

struct Report {
    const char* file;
    const char* title;
    bool landscape;
};

// The ten templates the report pages load, with their page titles.
const QVector<Report>& reports();

QString templatePath(const Report& report);
// The hand-made report data: 3 floors, 40 elements and their bolts, studs, paint,
// fire-proofing, panels and bill items.
QString dataPath();

// A template paginated over the report data (or the same tables without rows) as
// the report widget does it. The pages refer to the template and the data, so
// the run keeps them.
struct ReportRun {
    LVTComPtr<CLVTMetaData> meta;
    LVTComPtr<CLVTDataStore> store;
    LVTComPtr<CLVTPageBuilder> builder;
    LVTComPtr<CLVTPageContainer> pages;
    QString error;

    bool ok() const { return error.isEmpty() && pages.get(); }
};
ReportRun paginate(const Report& report, bool empty = false);
// The same data with its totals grown to those of a project of a million
// detail rows: every count of elements or parts and every summed weight and
// area times 100,000 (the element weights then sum to 905,000,000.00 kg); unit
// weights, areas, lengths and a bolt's or stud's count per element stay.
ReportRun paginateMillion(const Report& report);
constexpr double kMillionScale = 100000;

// The pages written by the exporter of a provider ("pdfwriter", "excelwriter") to path.
bool exportPages(CLVTPageContainer* pages, const QString& provider, const QString& path);

// The page dump, one text per page, with the print date masked.
QStringList pageDumps(CLVTPageContainer* pages);

// The shown cells of the body rows of every page, in page order; with
// skipTitles the caption rows repeated on every page are left out.
QVector<QStringList> bodyRows(CLVTPageContainer* pages, bool skipTitles = true);

// Rows whose first cell is the label.
QVector<QStringList> rowsLabelled(const QVector<QStringList>& rows, const QString& label);

// A folder under the build tree for files a person may look at.
QString buildFolder(const QString& name);

QByteArray readAll(const QString& path);

} // namespace shipped

#endif
