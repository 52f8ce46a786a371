/*
 * Lets an expression refer to a report parameter by name. Construction looks the parameter up in
 * the parser's context, settles the result type and compiles a default expression in a parser of
 * its own. Evaluation prefers a value assigned to the parameter and turns to the compiled default
 * only when none is assigned. The parameter is borrowed, so it must outlive the variable.
 */
#include "LVTParamVars.h"

#include "CLVTDataReader.h"
#include "LVTDataTypes.h"
#include "LVTException.h"
#include "LVTExprParser.h"
#include "LVTParameter.h"
#include "LVTParameters.h"
#include "LVTParserContext.h"
#include "LVTSubParser.h"
#include "LVTValueObject.h"

namespace {

bool isPageName(const QString& name)
{
    return name.compare(QLatin1String("PageIndex"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("PageCount"), Qt::CaseInsensitive) == 0;
}

// Different type numbers agree when they share a base type. A null expression fits whatever type
// was declared.
bool compatibleTypes(int declared, int expression)
{
    const int a = baseCalcDataType(declared);
    const int b = baseCalcDataType(expression);
    return a == b || expression == ldtNull;
}

void writeVariant(IXPRData* value, const QVariant& v)
{
    if (v.isNull())
        value->setNull(true);
    else
        value->setAsVariant(v);
}

}

CLVTUserParamVar::CLVTUserParamVar(CLVTCustomExprParser* parser, const QString& name)
    : CLVTVar(parser), m_name(name)
{
    CLVTParameters* parameters = parser->context()->parametersObject();
    m_parameter = parameters ? parameters->findParameter(name) : nullptr;
    if (!m_parameter)
        raiseLVTException(QStringLiteral("参数[%s]没有定义"), name);
    if (isPageName(name))
        setCalcStage(3);
    m_dataType = m_parameter->getDataType();
    const QString expression = m_parameter->getDefaultValue();
    // Without default text m_parser stays null, and evaluate gives null unless a value was
    // assigned.
    if (expression.isEmpty())
        return;
    m_parser.reset(new CLVTExprParser);
    compileSubParser(parser, m_parser.get(), expression);
    const int type = m_parser->resultDataType();
    // An undeclared type is taken over from the expression, while a declared one has to match it.
    if (m_dataType == ldtDefault)
        m_dataType = type;
    else if (!compatibleTypes(m_dataType, type))
        raiseLVTException(QStringLiteral("参数%s定义的数据类型和表达式的数据类型不一致"), name);
}

CLVTUserParamVar::~CLVTUserParamVar() = default;

uint8_t CLVTUserParamVar::valueType()
{
    return uint8_t(dataTypeToXprType(m_dataType));
}

void CLVTUserParamVar::evaluate(IXPRData* value)
{
    QVariant v;
    // An assigned null leaves v null and does not fall back to the default expression.
    if (m_parameter->isAssigned()) {
        if (!m_parameter->value()->isNull())
            v = m_parameter->asVariant();
    } else if (m_parser) {
        if (CLVTDataReader* reader = m_parser->evaluateReader()) {
            XPRData result = m_parser->engineParser().result();
            if (reader->data() && !result.isNull())
                v = result.asVariant();
        }
    }
    // With a data length of 3, "abcd" raises and "abc" passes. A length of 0 or less means no
    // limit, and a null counts as size 0.
    if (m_dataType == ldtString && m_parameter->getDataLength() > 0 && v.toString().size() > m_parameter->getDataLength())
        raiseLVTException(QStringLiteral("参数%s越界"), m_name);
    writeVariant(value, v);
}
