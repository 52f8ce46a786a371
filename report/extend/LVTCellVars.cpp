/*
 * Turns cell names in report expressions into values taken from the expanded grid. The single-cell
 * variable finds its instances through CLVTCellVariant and calculates them on demand. The range
 * and list variables build on it to gather many values, the list after filtering by a condition
 * and, if asked, picking one by index. These variables resolve from their context, which the
 * compound ones hand on to the cell variables they own. Sub-expressions run in parsers of their
 * own, which get their cell just before being evaluated.
 */
#include "LVTCellVars.h"

#include <algorithm>

#include "CLVTDataReader.h"
#include "CXPRCustomListData.h"
#include "LVTCellAddress.h"
#include "LVTDataTypes.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTException.h"
#include "LVTExprParser.h"
#include "LVTExtendCell.h"
#include "LVTExtendCellValues.h"
#include "LVTExtendMatrix.h"
#include "LVTParserContext.h"
#include "LVTSubParser.h"
#include "LVTValueObject.h"
#include "TBXException.h"
#include "TBXUtils.h"

namespace {

CLVTDesignMatrix* designGridOf(CLVTCustomExprParser* parser)
{
    return parser ? dynamic_cast<CLVTDesignMatrix*>(parser->context()->designMatrixObject()) : nullptr;
}

// A name is known when the template grid has it; without a grid, when it reads as an address.
bool isKnownCell(const QString& name, void* parser)
{
    // The callback receives the parser as void*, so setMoves must hand over a CLVTCustomExprParser
    // pointer for this cast back to hold.
    CLVTDesignMatrix* grid = designGridOf(static_cast<CLVTCustomExprParser*>(parser));
    return grid ? CLVTCellVariant::lookUpCell(grid, name) != nullptr : isCellAddress(name);
}

// Maps a value's type to the type of a list of such values: 1 gives 2, and 10 to 14 give 20 to 24,
// so 12 becomes 22. Other types pass unchanged.
uint8_t listTypeOf(uint8_t type)
{
    if (type == 1)
        return 2;
    return type >= 10 && type <= 14 ? uint8_t(type + 10) : type;
}


// Cells are calculated when first needed: a reference to a cell without a value yet pulls that
// value in, and an assigned cell is not calculated again.
void ensureCalculated(CLVTExtendCell* cell)
{
    if (!cell->value()->isAssigned())
        cell->evaluate(true);
}

QString evaluationPrefix(CLVTCustomExprParser* parser)
{
    CLVTParserContext* context = parser->context();
    // The first pass fills in the extended name and puts a literal %s back in the second slot for
    // the next pass to fill.
    const QString message
        = format(QStringLiteral("Extend Cell %s, Design Cell %s:"), context->extendCellName(), QStringLiteral("%s"));
    return format(message, context->designCellName(), QStringLiteral("%s"));
}

QString compilePrefix(CLVTCustomExprParser* parser)
{
    return format(QStringLiteral("Cell %s:"), parser->context()->designCellName(), QStringLiteral("%s"));
}

QVariant valueOf(CLVTExtendCell* cell)
{
    return cell->value()->isNull() ? QVariant() : cell->value()->asVariant();
}

CXPRCustomListData* listOf(IXPRData* value)
{
    return dynamic_cast<CXPRCustomListData*>(value);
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
    m_moves.reset(text.isEmpty() ? nullptr : new CLVTMoveExpr(text, isKnownCell, parser()));
}

QString CLVTCellVar::expressionText()
{
    if (!m_moves)
        return m_cellName;
    return m_cellName + QLatin1Char('{') + m_moves->text() + QLatin1Char('}');
}

// A found cell is kept for as long as the parser's grid stays the same; a miss is looked up again
// on the next call. The shared masters are dropped along with it, because they belong to the
// earlier lookup.
CLVTDesignCell* CLVTCellVar::designCell() const
{
    CLVTDesignMatrix* grid = designGridOf(parser());
    if (grid != m_grid || !m_design) {
        m_grid = grid;
        m_design = CLVTCellVariant::lookUpCell(grid, m_cellName);
        m_commons = CLVTCellVariant::Commons();
    }
    return m_design;
}

CLVTExtendCell* CLVTCellVar::resolve() const
{
    CLVTDesignCell* design = context() ? designCell() : nullptr;
    if (!design)
        return nullptr;
    CLVTExtendCell* target = CLVTCellVariant(context(), design, m_moves.get(), &m_commons).findTarget();
    if (target)
        ensureCalculated(target);
    return target;
}

QVector<CLVTExtendCell*> CLVTCellVar::resolveAll() const
{
    CLVTDesignCell* design = context() ? designCell() : nullptr;
    if (!design)
        return {};
    const QVector<CLVTExtendCell*> cells
        = CLVTCellVariant(context(), design, m_moves.get(), &m_commons).collectTargets();
    for (CLVTExtendCell* cell : cells)
        ensureCalculated(cell);
    return cells;
}

void CLVTCellVar::evaluate(IXPRData* value)
{
    copyExtendCellToData(resolve(), value);
}

uint8_t CLVTCellVar::valueType()
{
    CLVTDesignCell* design = designCell();
    // Without a template grid the type is left to the engine.
    if (!design)
        return 0;
    // Compiling can settle a result type that is still the default, and the calculation stage
    // passed on below comes from the same cell's parser, so this step goes first.
    if (!design->isCompiled() && design->getResultDataType() == ldtDefault)
        design->compileExpression();
    parser()->raiseCalcStage(design->valueExprParser()->calcStage());
    const int32_t type = baseDataType(design->getResultDataType());
    // Pictures and charts are typed as strings and vectors as blobs; 0 leaves the type open.
    switch (type) {
    case ldtDefault:
    case ldtNull:
        return 0;
    case ldtPicture:
    case ldtChart:
        return uint8_t(dataTypeToXprType(ldtString));
    case ldtVector:
        return uint8_t(dataTypeToXprType(ldtBlob));
    default:
        return uint8_t(dataTypeToXprType(type));
    }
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
    CLVTExtendCell* context = this->context();
    if (!context) {
        value->setAsInteger(1);
        return;
    }
    CLVTDesignCell* design = CLVTCellVariant::lookUpCell(designGridOf(parser()), m_cellName);
    // Left masters are tried before top ones; a cell that is neither raises an error.
    CLVTExtendCell* instance = design ? context->findLeftMasterFor(design) : nullptr;
    if (!instance && design)
        instance = context->findTopMasterFor(design);
    if (!instance)
        LVTException::raise(compilePrefix(parser()) + QStringLiteral("地址后面表达式必须是当前单元格的主格"));
    // copyIndex counts from 0, so the third instance has index 2 and reads 3; a negative index
    // reads as 1.
    const int position = instance->copyIndex();
    value->setAsInteger(position < 0 ? 1 : position + 1);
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

// The corners resolve from their own context, so all three have to change together.
void CLVTCellRangeVar::setContext(CLVTExtendCell* context)
{
    CLVTVar::setContext(context);
    m_first->setContext(context);
    m_second->setContext(context);
}

void CLVTCellRangeVar::evaluate(IXPRData* value)
{
    CXPRCustomListData* list = listOf(value);
    auto* grid = context() ? dynamic_cast<CLVTExtendMatrix*>(context()->owner()) : nullptr;
    if (!grid || !list || !m_first->designCell() || !m_second->designCell()) {
        value->setNull(true);
        return;
    }
    CLVTExtendCell* topLeft = m_first->resolve();
    CLVTExtendCell* bottomRight = m_second->resolve();
    if (!topLeft || !bottomRight)
        LVTException::raise(compilePrefix(parser()) + QStringLiteral("单元格区域需要提供个左上角和右下角两个单元格"));
    list->clear();
    // The rectangle runs between the resolved instances, row by row. Corners at row 2, column 0
    // and row 4, column 1 span six cells in three rows of two. Cells with the default data type
    // are left out, so the list may be shorter, while null cells of other types stay as null
    // entries.
    for (int32_t r = topLeft->getRow(); r <= bottomRight->getRow(); ++r) {
        for (int32_t c = topLeft->getCol(); c <= bottomRight->getCol(); ++c) {
            CLVTExtendCell* cell = grid->extendCell(c, r);
            if (!cell || cell->getDataType() == ldtDefault)
                continue;
            ensureCalculated(cell);
            list->add(valueOf(cell));
        }
    }
}

uint8_t CLVTCellRangeVar::valueType()
{
    return listTypeOf(m_first->valueType());
}

CLVTCellListVar::CLVTCellListVar(CLVTCustomExprParser* parser, CLVTCellVar* cell, const QString& condition)
    : CLVTVar(parser), m_cell(cell)
{
    setCondition(condition);
    m_ownCondition = condition;
}

CLVTCellListVar::~CLVTCellListVar() = default;

void CLVTCellListVar::setCondition(const QString& text)
{
    // Dropping the old parser first means that blank text leaves none, which passes() reads as no
    // condition.
    m_conditionParser.reset();
    m_condition = text;
    if (text.trimmed().isEmpty())
        return;
    compileConditionParser(parser(), m_conditionParser, new CLVTCellCondExprParser(parser()), text);
}

void CLVTCellListVar::setIndex(const QString& text)
{
    // The text is stored after the parser is replaced, so when compiling throws, m_index keeps its
    // earlier value.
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

bool CLVTCellListVar::passes(CLVTExtendCell* cell) const
{
    if (!m_conditionParser)
        return true;
    // With a condition, null cells are rejected before it runs; without one they are kept.
    if (cell->value()->isNull())
        return false;
    m_conditionParser->setExtendCell(static_cast<ILVTExtendCell2*>(cell));
    CLVTDataReader* r = m_conditionParser->evaluateReader();
    return r && r->data() && !r->isNull() && r->asBoolean();
}

QVector<CLVTExtendCell*> CLVTCellListVar::instances() const
{
    QVector<CLVTExtendCell*> cells;
    for (CLVTExtendCell* cell : m_cell->resolveAll()) {
        if (passes(cell))
            cells.append(cell);
    }
    // Ordered by row plus column; ties go by row, then column, so an index is
    // the same on every run.
    std::stable_sort(cells.begin(), cells.end(), [](CLVTExtendCell* a, CLVTExtendCell* b) {
        // Cells at row 0 column 3, row 1 column 0 and row 2 column 1 have sums 3, 1 and 3, so the
        // order is the second, the first, the third.
        const int32_t sa = a->getRow() + a->getCol();
        const int32_t sb = b->getRow() + b->getCol();
        if (sa != sb)
            return sa < sb;
        if (a->getRow() != b->getRow())
            return a->getRow() < b->getRow();
        return a->getCol() < b->getCol();
    });
    return cells;
}

void CLVTCellListVar::evaluate(IXPRData* value)
{
    const QVector<CLVTExtendCell*> cells = context() ? instances() : QVector<CLVTExtendCell*>();
    if (cells.isEmpty()) {
        value->setNull(true);
        return;
    }
    if (m_indexParser) {
        // The index is calculated for the context cell, not for one of the listed instances; a
        // null index is passed on as 0.
        m_indexParser->setExtendCell(static_cast<ILVTExtendCell2*>(context()));
        CLVTDataReader* r = m_indexParser->evaluateReader();
        const int index = r && r->data() && !r->isNull() ? r->asInteger() : 0;
        int position = 0;
        try {
            position = listPosition(index, cells.count());
        } catch (const LVTException& e) {
            // listPosition gets only numbers, so its message is raised again with the cell names
            // in front.
            LVTException::raise(evaluationPrefix(parser()) + e.message());
        }
        copyExtendCellToData(cells.at(position), value);
        return;
    }
    CXPRCustomListData* list = listOf(value);
    if (!list) {
        value->setNull(true);
        return;
    }
    list->clear();
    for (CLVTExtendCell* cell : cells)
        list->add(valueOf(cell));
}

uint8_t CLVTCellListVar::valueType()
{
    const uint8_t type = m_cell->valueType();
    // An index picks one cell, so the type is that cell's own; otherwise evaluate fills a list.
    return m_index.isEmpty() ? listTypeOf(type) : type;
}

void CLVTCellListVar::setContext(CLVTExtendCell* context)
{
    CLVTVar::setContext(context);
    // The condition and index parsers get their cell during evaluation and need nothing here.
    m_cell->setContext(context);
}

CLVTCellParamVar::CLVTCellParamVar(CLVTCustomExprParser* parser, const QString& expression)
    : CLVTVar(parser), m_expression(expression)
{
    // The ? form needs an enclosing expression to refer to, which evaluate reaches through the
    // condition parser's outer().
    if (!dynamic_cast<CLVTCellCondExprParser*>(parser))
        LVTException::raise(QStringLiteral("单元格参数变量只能出现在单元格列表条件表达式中"));
    if (expression.trimmed().isEmpty())
        LVTException::raise(QStringLiteral("?表达式后必须有表达式"));
    m_parser.reset(new CLVTExprParser);
    compileSubParser(parser, m_parser.get(), expression);
}

CLVTCellParamVar::~CLVTCellParamVar() = default;

void CLVTCellParamVar::evaluate(IXPRData* value)
{
    // Speaks of the cell the enclosing expression is calculated for.
    auto* condition = dynamic_cast<CLVTCellCondExprParser*>(parser());
    CLVTCustomExprParser* outer = condition ? condition->outer() : nullptr;
    if (outer)
        m_parser->setExtendCell(static_cast<ILVTExtendCell2*>(outer->context()->extendCellObject()));
    // evaluateReader has to run before the result is read; a null reader gives a default XPRData
    // instead.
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
