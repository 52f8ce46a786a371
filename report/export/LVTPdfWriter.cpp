#include "LVTPdfWriter.h"

#include "LVTException.h"

QString CLVTPdfWriter::usage() const
{
    return QStringLiteral("provider=pdfwriter; path={%s}; type={new|open}");
}

QString CLVTPdfWriter::providerName() const
{
    return QStringLiteral("pdfwriter");
}

bool CLVTPdfWriter::doExport()
{
    LVTException::raise(QStringLiteral("导出 PDF 文件时发生错误！"));
}

void CLVTPdfWriter::reset()
{
    m_type.clear();
}

QString CLVTPdfWriter::className() const
{
    return QStringLiteral("CLVTDrawExport");
}
