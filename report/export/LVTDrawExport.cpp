/*
 * Gives painting exporters a page painter whose paper already holds the container, so a derived
 * class can paint a page by its index alone.
 */
#include "LVTDrawExport.h"

#include "LVTPageContainer.h"
#include "LVTPagePainter.h"
#include "LVTPaper.h"

CLVTDrawExport::CLVTDrawExport(CLVTPageContainer* container, CLVTExportContext* context)
    : CLVTBaseExport(container, context)
    , m_pages(new LVTPagePainter)
{
    m_pages->paper()->setPageContainer(container);
}

CLVTDrawExport::~CLVTDrawExport() = default;

CLVTPaper* CLVTDrawExport::paper() const
{
    return m_pages->paper();
}

QString CLVTDrawExport::className() const
{
    return QStringLiteral("CLVTDrawExport");
}
