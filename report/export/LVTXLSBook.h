#ifndef LVT_LVTXLSBOOK_H
#define LVT_LVTXLSBOOK_H

#include <QString>

namespace libxl {
class Book;
}

// What the spreadsheet writer says about the workbook layer's answers.
class LVTXLSBook
{
public:
    static QString exportError() { return QStringLiteral("导出 Excel 文件时发生错误！"); }
    // The export error naming its reason; the plain one without a reason.
    static QString exportError(const QString& reason);
    static QString limitError() { return QStringLiteral("可以导出到 Excel 的最大列数为 255，最大行数为 65535！"); }

    // A refusal of the book raises the export error with the book's reason.
    static void check(libxl::Book* book, bool ok);
};

#endif
