/*
 * Connects an "@" variable in an expression to its system macro. The constructor splits the name,
 * finds the macro and passes on the arguments; each evaluation then gives the macro this
 * variable's context and parser before it calculates. That is repeated because a shared macro can
 * serve several variables in turn.
 */
#include "LVTSysParamVar.h"

#include "LVTDataTypes.h"
#include "LVTException.h"
#include "LVTExprParser.h"
#include "LVTParserContext.h"
#include "LVTSysMacro.h"
#include "LVTSysMacros.h"

CLVTSysParamVar::CLVTSysParamVar(CLVTCustomExprParser* parser, const QString& fullName)
    : CLVTVar(parser), m_fullName(fullName)
{
    // Only the first "_" separates the name from the arguments: "Name_a_b" gives the macro "Name"
    // and the argument text "a_b".
    const int bar = fullName.indexOf(QLatin1Char('_'));
    const QString name = bar < 0 ? fullName : fullName.left(bar);
    CLVTSysMacros* registry = CLVTSysMacros::instance();
    // Testing first makes an unknown name fail with this message and the full text, before
    // macroByName can raise its own.
    if (registry->indexOf(name) < 0)
        raiseLVTException(QStringLiteral("不支持的表达式：%s"), QLatin1Char('@') + fullName);
    m_macro = registry->macroByName(name);
    if (!m_macro->isShared())
        m_ownedMacro.reset(m_macro);
    // The page-number macros have stage 3: their expressions wait for the pages.
    setCalcStage(m_macro->resultKind());
    if (bar >= 0)
        m_macro->setArguments(fullName.mid(bar + 1));
    if (dynamic_cast<CLVTSysExprMacro*>(m_macro)) {
        m_exprParser.reset(new CLVTExprParser);
    }
}

CLVTSysParamVar::~CLVTSysParamVar()
{
    if (auto* expr = dynamic_cast<CLVTSysExprMacro*>(m_macro)) {
        // A shared macro must not keep this variable's parser.
        if (expr->parser() == m_exprParser.get())
            expr->setParser(nullptr);
    }
}

void CLVTSysParamVar::handOverParser()
{
    auto* expr = dynamic_cast<CLVTSysExprMacro*>(m_macro);
    if (!expr || !m_exprParser)
        return;
    // The context is copied again each time, so a parser compiled earlier still evaluates with the
    // outer parser's present context.
    m_exprParser->context()->assign(parser()->context());
    expr->setParser(m_exprParser.get());
}

QString CLVTSysParamVar::expressionText()
{
    return QLatin1Char('@') + m_fullName;
}

void CLVTSysParamVar::evaluate(IXPRData* value)
{
    // The context and parser must be set before calculate, which may use both.
    m_macro->setContext(parser()->context());
    handOverParser();
    m_macro->calculate();
    const QVariant v = m_macro->value();
    if (v.isNull())
        value->setNull(true);
    else
        value->setAsVariant(v);
}

uint8_t CLVTSysParamVar::valueType()
{
    m_macro->setContext(parser()->context());
    const int type = m_macro->dataType();
    // A macro whose type is still the default has no expression type to report, so asking for it
    // raises.
    if (type == ldtDefault)
        LVTException::raise(QStringLiteral("值表达式不支持系统宏@value"));
    return uint8_t(dataTypeToXprType(type));
}
