/*
 * Parses a provider string once, at construction, and then answers its values by name.
 */
#include "LVTExportContext.h"

#include "LVTAttribs.h"

CLVTExportContext::CLVTExportContext(const QString& provider)
    : m_attribs(new CLVTAttribs)
{
    m_attribs->loadFromText(provider);
}

CLVTExportContext::~CLVTExportContext() = default;

CLVTAttrib* CLVTExportContext::attrib(const QString& name) const
{
    return static_cast<CLVTAttrib*>(m_attribs->itemByName(name));
}

QString CLVTExportContext::value(const QString& name) const
{
    // This relies on the list answering an unknown name with its blank item instead of null.
    return attrib(name)->asString();
}

QString CLVTExportContext::provider() const
{
    return value(QStringLiteral("provider"));
}

QString CLVTExportContext::option() const
{
    return value(QStringLiteral("option"));
}
