// print_bench [PAGES [KEEP.pdf]] (KEEP.pdf.export.pdf beside it): a list report of 300 pages (52 items to a page)
// shown in the report widget at 25 %, printed to a PDF file through QPrinter at
// its high resolution (printPages, as the print button does once the dialog is
// accepted), against the engine's own PDF export of the same pages
// ("provider=pdfwriter"). Medians of 5, side by side; then the two files' sizes.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPrinter>

#include <cstdio>
#include <memory>

#include "BenchProject.h"
#include "LVTReportWidget.h"
#include "STKTCPrompt.h"
#include "lvtengine/LVTPageContainerIntf.h"

namespace {

constexpr int rounds = 5, itemsPerPage = 52;

// Items(ItemsID, ID, Name, Weight) of the fixture template.
QJsonObject itemsModel(int rows)
{
    QJsonArray fields;
    const QList<QPair<QString, int>> columns{{"ItemsID", 2}, {"ID", 2}, {"Name", 0}, {"Weight", 2}};
    for (int i = 0; i < columns.size(); ++i)
        fields.append(QJsonObject{{"name", columns[i].first}, {"fieldType", i == 0 ? 0 : 2}, {"dataType", columns[i].second}});
    QJsonArray records;
    for (int i = 1; i <= rows; ++i)
        records.append(QJsonArray{i, i, QStringLiteral("钢梁 GL-%1").arg(i), 3 * i});
    const QJsonObject table{{"name", "Items"}, {"kind", 0}, {"schema", QJsonObject{{"fields", fields}}}, {"records", records}};
    return QJsonObject{{"modelKind", 0},
                       {"databases", QJsonArray{QJsonObject{{"name", "DB"}, {"caption", ""}, {"tables", QJsonArray{table}}}}}};
}

bool print(STKTCReportWidget& widget, const QString& file)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    widget.setupPrinter(&printer);
    printer.setOutputFileName(file);
    return widget.printPages(&printer, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    BenchProject::prepareEnvironment();
    QApplication app(argc, argv);
    const int pages = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;
    BenchProject bench;
    BenchPrompt prompt("print_bench");
    STKTCPrompt::setInstance(&prompt);
    if (!bench.buildTable(itemsModel(pages * itemsPerPage - itemsPerPage / 2), "Report.tbl")) {
        std::fprintf(stderr, "print_bench: tblbuild failed\n");
        return 1;
    }
    // The engine is found by its name, as the program finds it beside itself.
    QDir::setCurrent(QStringLiteral(LVTENGINE_FOLDER));
    STKTCReportWidget widget;
    widget.resize(1000, 800);
    widget.show();
    widget.load(QStringLiteral(REPORT_TEMPLATE), QDir(bench.programFolder()).filePath("Report.tbl"));
    widget.setZoom(25);
    if (widget.pageContainer()->pageCount() != pages) {
        std::fprintf(stderr, "print_bench: %d pages, not %d\n", int(widget.pageContainer()->pageCount()), pages);
        return 1;
    }
    const QDir out(bench.programFolder());
    const QString printed = out.filePath("printed.pdf"), exported = out.filePath("exported.pdf");
    const QString exportCall = QStringLiteral("provider=pdfwriter;path=%1;type=new").arg(exported);

    std::vector<double> print_ms, export_ms;
    for (int i = 0; i < rounds; ++i) {
        bool ok = true;
        export_ms.push_back(elapsedMs([&] { widget.exportTo(exportCall); }));
        print_ms.push_back(elapsedMs([&] { ok = print(widget, printed); }));
        if (!ok || !QFile::exists(exported)) {
            std::fprintf(stderr, "print_bench: a file was not written\n");
            return 1;
        }
    }
    std::sort(print_ms.begin(), print_ms.end());
    std::sort(export_ms.begin(), export_ms.end());
    const double print_median = print_ms[rounds / 2], export_median = export_ms[rounds / 2];
    const qint64 printed_size = QFileInfo(printed).size(), exported_size = QFileInfo(exported).size();
    if (argc > 2) {
        const QString keep = QString::fromLocal8Bit(argv[2]);
        QFile::remove(keep);
        QFile::remove(keep + ".export.pdf");
        QFile::copy(printed, keep);
        QFile::copy(exported, keep + ".export.pdf");
    }
    std::printf("pages %d\n", pages);
    std::printf("print %.1f ms, pdf export %.1f ms (medians of %d)\n", print_median, export_median, rounds);
    std::printf("printed %lld bytes, exported %lld bytes\n", printed_size, exported_size);
    std::printf("ratio print_vs_pdf_export %.2f goal <= 2\n", print_median / export_median);
    std::printf("ratio print_size %.2f goal <= 1.5\n", double(printed_size) / double(exported_size));
    return 0;
}
