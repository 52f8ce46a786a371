/*
 * Holds the common behaviour of system macros, whose value is worked out by calculate and kept in
 * a value object the macro owns. Derived classes fill in the steps, which do nothing by default.
 * One variant lets its data type follow the value, another gets the value from a generated
 * expression.
 */
#include "LVTSysMacro.h"

#include "LVTExprParser.h"
#include "LVTValueObject.h"

CLVTSysMacro::CLVTSysMacro(const QString& name, const QString& secondName, int32_t dataType, bool shared,
                           int32_t resultKind)
    : m_shared(shared)
    , m_name(name)
    , m_secondName(secondName)
    , m_value(new CLVTValueObject(this))
    , m_dataType(dataType)
    , m_resultKind(resultKind)
{
}

CLVTSysMacro::~CLVTSysMacro()
{
    delete m_value;
}

int32_t CLVTSysMacro::getDataType() { return m_dataType; }

QString CLVTSysMacro::displayName()
{
    QString text = QLatin1Char('@') + m_secondName;
    if (!m_argumentText.isEmpty())
        text += QLatin1Char('_') + m_argumentText;
    return text;
}

bool CLVTSysMacro::setArguments(const QString& text)
{
    // The text and its parts are stored before the check, so they stay even when checkArguments
    // refuses them.
    m_argumentText = text;
    m_arguments = text.split(QLatin1Char(','));
    return checkArguments();
}

QString CLVTSysMacro::argumentText() { return m_argumentText; }
bool CLVTSysMacro::checkArguments() { return true; }
void CLVTSysMacro::beforeCalculate() {}
void CLVTSysMacro::afterCalculate() {}
void CLVTSysMacro::computeValue() {}
QString CLVTSysMacro::buildExpression() { return QString(); }

// The order is fixed: the old value can be cleared before the new one is computed, and the type is
// read only once the value is there.
void CLVTSysMacro::calculate()
{
    beforeCalculate();
    computeValue();
    afterCalculate();
}

QVariant CLVTSysMacro::value() const { return m_value->asVariant(); }
void CLVTSysMacro::setValue(int32_t value) { m_value->setAsInteger(value); }

void CLVTSysVarMacroByVarType::beforeCalculate()
{
    if (declaredDataType() == 1)
        return;
    // The flag is set only while clear runs, so a derived class can tell through isClearing that a
    // call comes from the clearing.
    m_clearing = true;
    valueObject()->clear();
    m_clearing = false;
}

void CLVTSysVarMacroByVarType::afterCalculate()
{
    setDeclaredDataType(valueObject()->getDataType());
}

void CLVTSysExprMacro::computeValue()
{
    if (!m_parser)
        return;
    // Empty text marks a parser not yet given its expression; later calls reuse the compiled one.
    if (m_parser->text().isEmpty()) {
        m_parser->setText(buildExpression());
        m_parser->compile();
    }
    CLVTExprResult* result = m_parser->evaluate();
    if (result->isNull())
        valueObject()->setNull(true);
    else
        valueObject()->setAsVariant(result->asVariant());
}
