/*
 * Supplies the fixed word lists and message texts declared in the header. The lists are
 * function-local statics handed out by const reference, so they are built once, even when several
 * threads ask first, and callers share one copy. The text functions each build their string from a
 * literal and read no other global. That matters because inline constants in the header call them
 * during static initialisation, when another file's globals may not exist yet.
 */
#include "TBXConsts.h"

// The tables are built on first use, so a reader running during static
// initialisation of another source file still finds them complete.

const QVector<TBXGridFieldProp>& gridFieldProps()
{
    // The position fixes the expression code: FieldKind at index 2 has code 1000 + 2 = 1002, and
    // CellIdentity at index 18 has 1018. Inserting or moving an entry renumbers those after it, so
    // new ones belong at the end.
    static const QVector<TBXGridFieldProp> props = {
        {QStringLiteral("FieldName"), 12},
        {QStringLiteral("AliasName"), 12},
        {QStringLiteral("FieldKind"), 10},
        {QStringLiteral("DataType"), 10},
        {QStringLiteral("Readonly"), 13},
        {QStringLiteral("IsCalcField"), 13},
        {QStringLiteral("IsExprField"), 13},
        {QStringLiteral("IsNull"), 13},
        {QStringLiteral("DataIsNull"), 13},
        {QStringLiteral("IsInvalid"), 13},
        {QStringLiteral("ExtStatus"), 13},
        {QStringLiteral("ColNo"), 10},
        {QStringLiteral("IsLabel"), 13},
        {QStringLiteral("TitleName"), 12},
        {QStringLiteral("EditFieldName"), 12},
        {QStringLiteral("DisplayExpr"), 12},
        {QStringLiteral("ExtData"), 12},
        {QStringLiteral("ColIdentity"), 12},
        {QStringLiteral("CellIdentity"), 12},
    };
    return props;
}

QString gridExtPropsOpenText()
{
    return QStringLiteral("ExtProps[");
}

QString gridExtPropsCloseText()
{
    return QStringLiteral("]");
}

const QStringList& gridSizeTypeNames()
{
    // The position is the mode's number, so cstFitColWidth must stay at index 3.
    static const QStringList names = {
        QStringLiteral("cstFixed"),
        QStringLiteral("cstSuitRowHeight"),
        QStringLiteral("cstSuitColWidth"),
        QStringLiteral("cstFitColWidth"),
    };
    return names;
}

const QStringList& gridRuleTypeNames()
{
    // The position is the rule kind's number: grtReadonly is 6 and grtClearCell 19. An entry put
    // in the middle would give the later kinds wrong names.
    static const QStringList names = {
        QStringLiteral("grtFont"),
        QStringLiteral("grtBackColor"),
        QStringLiteral("grtEditStyle"),
        QStringLiteral("grtBoundLine"),
        QStringLiteral("grtAlignment"),
        QStringLiteral("grtMargin"),
        QStringLiteral("grtReadonly"),
        QStringLiteral("grtCanFocus"),
        QStringLiteral("grtHandleSymbol"),
        QStringLiteral("grtImage"),
        QStringLiteral("grtComment"),
        QStringLiteral("grtVisible"),
        QStringLiteral("grtMerge"),
        QStringLiteral("grtRejectDelete"),
        QStringLiteral("grtRejectInsert"),
        QStringLiteral("grtRejectInsertChild"),
        QStringLiteral("grtRejectMove"),
        QStringLiteral("grtRejectLevel"),
        QStringLiteral("grtEditForm"),
        QStringLiteral("grtClearCell"),
    };
    return names;
}

// The codes are Unicode literals (UTF-8 source), never decoded with a locale's code page;
// their GBK form starts with the pair A6 B5 for the diameter sign.
const QVector<TBXSteelGradeSymbol>& steelGradeSymbols()
{
    // No code may begin another, which keeps the search independent of order. Adding "Φ1", for
    // example, would break this, since it begins "Φ13" to "Φ18".
    static const QVector<TBXSteelGradeSymbol> symbols = {
        {QStringLiteral("Φ16"), QStringLiteral("SDIABFE")},
        {QStringLiteral("Φ15"), QStringLiteral("SDIAEEE")},
        {QStringLiteral("Φ13"), QStringLiteral("SDIABE")},
        {QStringLiteral("Φ14"), QStringLiteral("SDIACE")},
        {QStringLiteral("Φ17"), QStringLiteral("SDIACFE")},
        {QStringLiteral("Φ18"), QStringLiteral("SDIAEFE")},
        {QStringLiteral("ΦA"), QStringLiteral("SDIAA")},
        {QStringLiteral("ΦB"), QStringLiteral("SDIAB")},
        {QStringLiteral("Φ2"), QStringLiteral("SDIABF")},
        {QStringLiteral("ΦC"), QStringLiteral("SDIAC")},
        {QStringLiteral("Φ3"), QStringLiteral("SDIACF")},
        {QStringLiteral("ΦD"), QStringLiteral("SDIAD")},
        {QStringLiteral("ΦE"), QStringLiteral("SDIAE")},
        {QStringLiteral("Φ5"), QStringLiteral("SDIAEF")},
        {QStringLiteral("ΦG"), QStringLiteral("SDIAG")},
        {QStringLiteral("ΦL"), QStringLiteral("SDIAL")},
        {QStringLiteral("ΦN"), QStringLiteral("SDIAN")},
        {QStringLiteral("ΦY"), QStringLiteral("SDIAY")},
    };
    return symbols;
}

QString makeExprCaptionText()
{
    return QStringLiteral("计算公式");
}

QString makeEnumSuffixText()
{
    return QStringLiteral("_枚举值");
}

QString makeEngineMissingText()
{
    // Holds one %s, the place of the engine file; a translation or rewording must keep it.
    return QStringLiteral("报表引擎文件 %s 不存在");
}

QString makeEngineNotRegisteredText()
{
    return QStringLiteral("报表引擎文件 %s 没有注册");
}

QString makeEngineInitFailedText()
{
    return QStringLiteral("初始化的报表引擎文件 %s 失败");
}

QString makeEngineCreateFailedText()
{
    // Takes two values in this order: the engine object first, then the reason after the colon.
    // Swapping the words around the markers would swap their meaning.
    return QStringLiteral("创建报表引擎对象 %s 失败：%s");
}
