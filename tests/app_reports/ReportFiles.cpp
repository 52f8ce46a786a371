/*
 * Reads exported files back through outside tools, xlrd for workbooks and pdfinfo for PDFs, so the
 * checks do not depend on the code that wrote them.
 */
#include "ReportFiles.h"

#include <QProcess>
#include <QRegularExpression>

#include "Converter.h"

QStringList xlsTexts(const QString& file)
{
    // Number cells and empty texts are skipped. A text with a line break inside comes back as
    // several entries, since the output is split at line ends.
    const QString script = QStringLiteral(
        "import sys, xlrd\n"
        "book = xlrd.open_workbook(sys.argv[1])\n"
        "for sheet in book.sheets():\n"
        "    for r in range(sheet.nrows):\n"
        "        for c in range(sheet.ncols):\n"
        "            cell = sheet.cell(r, c)\n"
        "            if cell.ctype == xlrd.XL_CELL_TEXT and cell.value:\n"
        "                print(cell.value)\n");
    int code = -1;
    const QString out = converter::runXlrd(script, {file}, &code);
    if (code != 0)
        return {QStringLiteral("error: ") + out};
    return out.split(u'\n', Qt::SkipEmptyParts);
}

int pdfPageCount(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    // A pdfinfo that is not installed or runs past 30 seconds also ends here with -1.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return -1;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
