/*
 * Compiles the expressions nested inside a variable, such as filters and indexes, in the context
 * of the outer parser, and turns list indexes into positions.
 */
#include "LVTSubParser.h"

#include <cstdlib>

#include "LVTDataTypes.h"
#include "LVTException.h"
#include "LVTExprParser.h"
#include "LVTParserContext.h"

void compileSubParser(CLVTCustomExprParser* outer, CLVTCustomExprParser* inner, const QString& text)
{
    CLVTParserContext* from = outer->context();
    inner->context()->assign(from);
    // The context and its metadata must be in place before compile; adopt releases the reference
    // that metaData returns when this function ends.
    const auto meta = LVTComPtr<IUnknown>::adopt(from->metaData());
    inner->context()->setMetaData(meta.get());
    inner->setText(text);
    inner->compile();
    outer->raiseCalcStage(inner->calcStage());
}

void requireBooleanCondition(CLVTCustomExprParser* parser, const QString& text)
{
    if (parser->resultDataType() != ldtBoolean)
        raiseLVTException(QStringLiteral("过滤表达式%s必须为Boolean类型"), text);
}

void requireIntegerIndex(CLVTCustomExprParser* parser)
{
    // The wording is the one users know, although the check is for an integer.
    if (parser->resultDataType() != ldtInteger)
        LVTException::raise(QStringLiteral("数组表达式必须为Boolean类型"));
}

int listPosition(int index, int count)
{
    if (index == 0)
        LVTException::raise(QStringLiteral("数组下标从1开始"));
    // Widening first keeps abs defined for the smallest int.
    if (std::abs(qint64(index)) > count)
        LVTException::raise(QStringLiteral("数组取值越界"));
    // With 5 items, 1 gives 0, -1 gives 4 and -5 gives 0.
    return index < 0 ? index + count : index - 1;
}

void replaceIndexParser(CLVTCustomExprParser* outer, LVTComPtr<CLVTExprParser>& slot, const QString& text)
{
    slot.reset();
    if (text.trimmed().isEmpty())
        return;
    // The slot takes its reference before compiling, as compileSubParser requires.
    slot.reset(new CLVTExprParser);
    compileSubParser(outer, slot.get(), text);
    requireIntegerIndex(slot.get());
}
