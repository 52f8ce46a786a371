/*
 * Turns a refused workbook call into an exception that carries the book's own reason; check()
 * returns normally only when the call succeeded.
 */
#include "LVTXLSBook.h"

#include <QDebug>

#include "LVTException.h"
#include "libxl.h"

void LVTXLSBook::check(libxl::Book* book, bool ok)
{
    if (ok)
        return;
    const QString reason = QString::fromUtf8(book->errorMessage());
    qDebug() << "spreadsheet export:" << reason;
    LVTException::raise(exportError(reason));
}

QString LVTXLSBook::exportError(const QString& reason)
{
    if (reason.isEmpty())
        return exportError();
    return QStringLiteral("导出 Excel 文件时发生错误：%1").arg(reason);
}
