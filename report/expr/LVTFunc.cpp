/*
 * Small helpers that report functions share for type conversion levels, argument and value access,
 * finding the owning parser, and restoring a table's current record. The accessors adopt the
 * references the engine returns, so callers hold smart pointers and release nothing by hand.
 */
#include "LVTFunc.h"

#include "CLVTDataWithRecord.h"
#include "CLVTTable.h"
#include "LVTException.h"
#include "LVTExprParser.h"
#include "LVTExpressionEngine.h"

int32_t lvtTypeMatch(uint8_t from, uint8_t to)
{
    XPREngine engine = getExpressionEngine();
    LVTComPtr<IXPRTypeRegistry> types = LVTComPtr<IXPRTypeRegistry>::adopt(engine.interfacePtr()->typeRegistry());
    // Without a registry the level is 0.
    return types ? types->conversionLevel(from, to) : 0;
}

LVTNodePtr lvtArgument(IXPRNodeList* args, int index)
{
    return LVTNodePtr::adopt(args->item(index));
}

LVTDataPtr lvtNodeData(IXPRNode* node)
{
    return node ? LVTDataPtr::adopt(node->data()) : LVTDataPtr();
}

CLVTCustomExprParser* lvtOwningParser(IXPRNode* node)
{
    CLVTCustomExprParser* parser = node ? CLVTCustomExprParser::fromNode(node) : nullptr;
    if (!parser)
        LVTException::raise(QStringLiteral("The expression has no report parser"));
    return parser;
}

LVTCurrentRecordGuard::LVTCurrentRecordGuard(CLVTTable* table)
    : m_table(table), m_saved(table ? table->dataWithRecordObject() : nullptr)
{
}

LVTCurrentRecordGuard::~LVTCurrentRecordGuard()
{
    // Being in the destructor, this also runs when an exception leaves the scope.
    if (m_table)
        m_table->setDataWithRecord(m_saved.get());
}
