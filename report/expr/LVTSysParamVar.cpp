#include "LVTSysParamVar.h"

#include "LVTException.h"

CLVTSysParamVar::CLVTSysParamVar(CLVTCustomExprParser* parser, const QString& fullName)
    : CLVTVar(parser), m_fullName(fullName)
{
    // The macro registry answers here once it exists; until then no macro is known.
    raiseLVTException(QStringLiteral("不支持的表达式：%s"), QLatin1Char('@') + fullName);
}

CLVTSysParamVar::~CLVTSysParamVar() = default;

QString CLVTSysParamVar::expressionText()
{
    return QLatin1Char('@') + m_fullName;
}

void CLVTSysParamVar::evaluate(IXPRData* value)
{
    value->setNull(true);
}

uint8_t CLVTSysParamVar::valueType()
{
    return 0;
}
