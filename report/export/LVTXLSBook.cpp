#include "LVTXLSBook.h"

#include <QDebug>

#include "LVTException.h"
#include "libxl.h"

void LVTXLSBook::check(libxl::Book* book, bool ok)
{
    if (ok)
        return;
    qDebug() << "spreadsheet export:" << QString::fromUtf8(book->errorMessage());
    LVTException::raise(exportError());
}
