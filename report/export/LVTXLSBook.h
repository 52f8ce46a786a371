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
    static QString limitError() { return QStringLiteral("可以导出到 Excel 的最大列数为 255，最大行数为 65535！"); }

    // A refusal of the book raises the export error; its reason goes to the debug log.
    static void check(libxl::Book* book, bool ok);
};

#endif
