/*
 * Implements the variables of the report grammar that stand for cells: a single cell, its address,
 * a range, a list with condition and index, and a parameter inside a list condition. Each gives
 * back its own text through expressionText, by which a parser recognises equal variables, and
 * answers a type and a value when asked. Texts in brackets and after a question mark are compiled
 * by further parsers, which the variable owns through a reference.
 */
#include "LVTCellVars.h"

#include "CXPRCustomListData.h"
#include "LVTCellAddress.h"
#include "LVTException.h"
#include "LVTExprParser.h"
#include "LVTSubParser.h"

namespace {

// Until the design grid resolves names, a name is known when it reads as an address.
bool isKnownCell(const QString& name, void*)
{
    return isCellAddress(name);
}

// Maps the types 10 to 14 to their list forms 20 to 24, so 12 becomes 22; a type outside that
// range, such as 0 for dynamic, passes unchanged.
uint8_t listTypeOf(uint8_t type)
{
    return type >= 10 && type <= 14 ? uint8_t(type + 10) : type;
}

}

CLVTCellVar::CLVTCellVar(CLVTCustomExprParser* parser, const QString& cellName, const QString& moves)
    : CLVTVar(parser), m_cellName(cellName)
{
    setMoves(moves);
}

CLVTCellVar::~CLVTCellVar() = default;

void CLVTCellVar::setMoves(const QString& text)
{
    // An empty text removes the moves, and expressionText then gives the bare cell name without
    // braces.
    m_moves.reset(text.isEmpty() ? nullptr : new CLVTMoveExpr(text, isKnownCell, nullptr));
}

QString CLVTCellVar::expressionText()
{
    if (!m_moves)
        return m_cellName;
    return m_cellName + QLatin1Char('{') + m_moves->text() + QLatin1Char('}');
}

void CLVTCellVar::evaluate(IXPRData* value)
{
    value->setNull(true);
}

uint8_t CLVTCellVar::valueType()
{
    // Typed by its design cell once the grid resolves it; until then dynamic.
    return 0;
}

CLVTAddressVar::CLVTAddressVar(CLVTCustomExprParser* parser, const QString& cellName)
    : CLVTVar(parser), m_cellName(cellName)
{
}

QString CLVTAddressVar::expressionText()
{
    return m_cellName.isEmpty() ? QString() : QLatin1Char('&') + m_cellName;
}

void CLVTAddressVar::evaluate(IXPRData* value)
{
    value->setAsInteger(1);
}

CLVTCellRangeVar::CLVTCellRangeVar(CLVTCustomExprParser* parser, const QString& first, const QString& second)
    : CLVTVar(parser), m_first(new CLVTCellVar(parser, first)), m_second(new CLVTCellVar(parser, second))
{
}

QString CLVTCellRangeVar::expressionText()
{
    if (m_first->cellName().isEmpty() || m_second->cellName().isEmpty())
        return QString();
    return m_first->cellName() + QLatin1Char(':') + m_second->cellName();
}

void CLVTCellRangeVar::evaluate(IXPRData* value)
{
    value->setNull(true);
}

uint8_t CLVTCellRangeVar::valueType()
{
    return listTypeOf(m_first->valueType());
}

CLVTCellListVar::CLVTCellListVar(CLVTCustomExprParser* parser, CLVTCellVar* cell, const QString& condition)
    : CLVTVar(parser), m_cell(cell)
{
    setCondition(condition);
    // The condition the list was built with stays here, because later calls of setCondition
    // replace m_condition.
    m_ownCondition = condition;
}

CLVTCellListVar::~CLVTCellListVar()
{
    CLVTCustomExprParser* condition = m_conditionParser;
    CLVTCustomExprParser* index = m_indexParser;
    releaseParser(condition);
    releaseParser(index);
}

void CLVTCellListVar::setCondition(const QString& text)
{
    CLVTCustomExprParser* old = m_conditionParser;
    // Cleared before the release, so the member does not point at the old parser if compiling the
    // new text throws.
    m_conditionParser = nullptr;
    releaseParser(old);
    m_condition = text;
    if (text.trimmed().isEmpty())
        return;
    auto* sub = new CLVTCellCondExprParser(parser());
    sub->AddRef();
    m_conditionParser = sub;
    compileSubParser(parser(), sub, text);
    requireBooleanCondition(sub, text);
}

void CLVTCellListVar::setIndex(const QString& text)
{
    replaceIndexParser(parser(), m_indexParser, text);
    m_index = text;
}

QString CLVTCellListVar::expressionText()
{
    QString out = m_cell->expressionText() + QLatin1Char('[') + m_condition + QLatin1Char(']');
    if (!m_index.isEmpty())
        out += QLatin1Char('[') + m_index + QLatin1Char(']');
    return out;
}

void CLVTCellListVar::evaluate(IXPRData* value)
{
    value->setNull(true);
}

uint8_t CLVTCellListVar::valueType()
{
    const uint8_t type = m_cell->valueType();
    // An index picks one item, so the list then has the type of its cell: for a cell of type 12
    // the list is 22 without an index and 12 with one.
    return m_index.isEmpty() ? listTypeOf(type) : type;
}

void CLVTCellListVar::setContext(CLVTExtendCell* context)
{
    CLVTVar::setContext(context);
    // The inner cell is not among the parser's variables, so it gets its context only through the
    // list.
    m_cell->setContext(context);
}

CLVTCellParamVar::CLVTCellParamVar(CLVTCustomExprParser* parser, const QString& expression)
    : CLVTVar(parser), m_expression(expression), m_parser(nullptr)
{
    if (!dynamic_cast<CLVTCellCondExprParser*>(parser))
        LVTException::raise(QStringLiteral("单元格参数变量只能出现在单元格列表条件表达式中"));
    if (expression.trimmed().isEmpty())
        LVTException::raise(QStringLiteral("?表达式后必须有表达式"));
    m_parser = new CLVTExprParser;
    m_parser->AddRef();
    try {
        compileSubParser(parser, m_parser, expression);
    } catch (...) {
        // The destructor does not run when the constructor throws, so the reference is given back
        // here.
        m_parser->Release();
        throw;
    }
}

CLVTCellParamVar::~CLVTCellParamVar()
{
    m_parser->Release();
}

void CLVTCellParamVar::evaluate(IXPRData* value)
{
    // No reader means the evaluation failed and was logged; the parameter then counts as null.
    XPRData result = m_parser->evaluateReader() ? m_parser->engineParser().result() : XPRData();
    if (result.isNull())
        value->setNull(true);
    else
        value->setAsVariant(result.asVariant());
}

uint8_t CLVTCellParamVar::valueType()
{
    return m_parser->resultType();
}
