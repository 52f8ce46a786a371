/*
 * Builds the list of functions and operators that the report adds to the expression engine. Most
 * classes are instantiated once per type code, so one name can serve several result types, and the
 * cell bindings add their own functions at two points in the sequence. Entries are appended in the
 * order written here.
 */
#include "LVTCellBindings.h"
#include "LVTDistinctFuncs.h"
#include "LVTExpressionEngine.h"
#include "LVTGroupFuncs.h"
#include "LVTIIFFunc.h"
#include "LVTParamFunc.h"
#include "LVTRecordListFuncs.h"
#include "LVTRecordListOperator.h"
#include "LVTStrToList.h"

namespace {

template <class Face>
void add(QList<LVTComPtr<IXPRCustomFunction>>& out, Face* f)
{
    // Face is named by the caller, so the new object is first converted to that interface and
    // reaches the common base through it.
    out.append(LVTComPtr<IXPRCustomFunction>(f));
}

}

void createReportFunctions(QList<LVTComPtr<IXPRCustomFunction>>& out)
{
    using Operator = CLVTRecordListBinaryOperator;
    CLVTCellBindings& cells = CLVTCellBindings::instance();
    cells.addCellsFunctions(out);
    add<IXPRFunction>(out, new CLVTAbsRecordListFunc(106));
    add<IXPRFunction>(out, new CLVTAbsRecordListFunc(105));
    cells.addRowFunctions(out);
    for (uint8_t type : {110, 111, 112, 113, 114})
        add<IXPRFunction>(out, new CLVTDBGroupFunc(type));
    for (uint8_t type : {10, 11, 12, 13, 14, 20, 21, 22, 23, 24})
        add<IXPRUnaryOperator>(out, new CLVTParamFunc(type));
    for (uint8_t type : {20, 21, 24, 22})
        add<IXPRFunction>(out, new CLVTDistinctListFunc(type));
    for (uint8_t type : {105, 106, 107, 109})
        add<IXPRFunction>(out, new CLVTDistinctRecordListFunc(type));
    for (uint8_t type : {107, 106, 105, 109, 108, 102, 101, 100, 104, 103})
        add<IXPRFunction>(out, new CLVTIIFFunc(type));
    // Each operation is added twice, differing only in the boolean; with integer division below
    // that makes ten operators.
    for (Operator::Operation op : {Operator::Add, Operator::Subtract, Operator::Multiply, Operator::Divide}) {
        add<IXPRBinaryOperator>(out, new Operator(op, true, 106));
        add<IXPRBinaryOperator>(out, new Operator(op, false, 106));
    }
    // Both sides give float items (the quotient as a double), so both results are float lists.
    add<IXPRBinaryOperator>(out, new Operator(Operator::IntDiv, true, 106));
    add<IXPRBinaryOperator>(out, new Operator(Operator::IntDiv, false, 106));
    add<IXPRFunction>(out, new CLVTStrToList("StrToStrList", 22));
    add<IXPRFunction>(out, new CLVTStrToList("StrToIntList", 20));
    add<IXPRFunction>(out, new CLVTMaxGroupSStatFunc);
    const char* const lists[] = {"IntRecordList", "StrRecordList", "FloatRecordList", "DateRecordList", "BoolRecordList"};
    const uint8_t listTypes[] = {105, 107, 106, 109, 108};
    // Names and type codes are paired by position, so index 1 joins "StrRecordList" with 107. A
    // new entry must go into both arrays at the same place, and the bound of 5 must grow with
    // them.
    for (int i = 0; i < 5; ++i)
        add<IXPRFunction>(out, new CLVTRecordListByTableFieldName(lists[i], listTypes[i]));
}
