/*
 * Answers the option interface and does the text conversions of the two option kinds, whose text
 * form is what the report's XML stores.
 */
#include "LVTOption.h"

#include "TBXUtils.h"
#include "LVTQueryFace.h"

HRESULT CLVTOption::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTOption, static_cast<ILVTOption*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

QString CLVTBoolOption::asString()
{
    // This spelling is what setAsString looks for, so the two must change together.
    return m_value ? QStringLiteral("True") : QStringLiteral("False");
}

void CLVTBoolOption::setAsString(const QString& value)
{
    m_value = value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

void CLVTIntOption::setAsString(const QString& value)
{
    m_value = strToIntDef(value, 0);
}
