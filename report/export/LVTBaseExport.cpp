/*
 * Holds the defaults shared by the exporters: run() passes on the answer of doExport(), and
 * reset() does nothing until a kind with state overrides it.
 */
#include "LVTBaseExport.h"

CLVTBaseExport::CLVTBaseExport(CLVTPageContainer* container, CLVTExportContext* context)
    : m_context(context)
    , m_container(container)
{
}

CLVTBaseExport::~CLVTBaseExport() = default;

bool CLVTBaseExport::run()
{
    return doExport();
}

QString CLVTBaseExport::usage() const
{
    return className();
}

void CLVTBaseExport::reset() {}

QString CLVTBaseExport::className() const
{
    return QStringLiteral("CLVTBaseExport");
}
