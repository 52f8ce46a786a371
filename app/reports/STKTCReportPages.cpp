/*
 * Finds a report page's table row by its number, counted from 1, and gives its template path with
 * forward slashes only.
 */
#include "STKTCReportPages.h"

#include <stdexcept>

const STKTCReportPage& stktcReportPage(int number)
{
    if (number < 1 || number > stktcReportPageCount)
        throw std::out_of_range("no report page " + std::to_string(number));
    return stktcReportPages[number - 1];
}

QString stktcReportTemplateFile(const STKTCReportPage& page)
{
    return QString::fromUtf8(page.templateFile).replace(u'\\', u'/');
}
