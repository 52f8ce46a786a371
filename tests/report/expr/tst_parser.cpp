/*
 * Checks how the text of a cell expression is compiled and calculated. describe() turns a compiled
 * text into a line naming its variables, or into the message that compiling raised, so grammar and
 * errors are compared in one table. Further tests print level coordinates back, follow failures
 * during evaluation, read fields and lists, and check at which stage an expression is calculated.
 * A parser has to be compiled before its variables, stage or value are asked for.
 */
#include <gtest/gtest.h>

#include <QtGlobal>

#include "CLVTDataReader.h"
#include "CLVTTable.h"
#include "ExprFixture.h"
#include "LVTCellVars.h"
#include "LVTException.h"
#include "LVTExtendCell.h"
#include "LVTFieldCondExprParser.h"
#include "LVTFieldVars.h"
#include "LVTParamVars.h"

namespace {

// "Class:parts" of every variable of a compiled text, or the message it raises.
QString describe(ExprFixture& f, const QString& text)
{
    CLVTExprParser* parser = f.newParser(text);
    QString out;
    try {
        parser->compile();
        QStringList parts;
        for (int i = 0; i < parser->variableCount(); ++i) {
            CLVTVar* v = parser->variableAt(i);
            // The first cast that succeeds names the variable, so a class derived from another one
            // in this chain has to be tested before its base.
            if (auto* list = dynamic_cast<CLVTCellListVar*>(v))
                parts << QStringLiteral("cells:%1|%2|%3").arg(list->cell()->expressionText(), list->condition(), list->index());
            else if (auto* fields = dynamic_cast<CLVTFieldListVar*>(v))
                parts << QStringLiteral("fields:%1|%2|%3|%4")
                             .arg(fields->field()->expressionText(), fields->condition(), fields->sortText(), fields->index());
            else if (dynamic_cast<CLVTCellRangeVar*>(v))
                parts << QStringLiteral("range:") + v->expressionText();
            else if (dynamic_cast<CLVTAddressVar*>(v))
                parts << QStringLiteral("address:") + v->expressionText();
            else if (dynamic_cast<CLVTFieldVar*>(v))
                parts << QStringLiteral("field:") + v->expressionText();
            else if (dynamic_cast<CLVTCellVar*>(v))
                parts << QStringLiteral("cell:") + v->expressionText();
            else
                parts << QStringLiteral("other:") + v->expressionText();
        }
        // Set only after all variables are described, so a failure leaves the message alone and no
        // half-built line.
        out = parts.join(QLatin1Char(' '));
    } catch (const LVTException& e) {
        out = e.message();
    }
    // Stands after the try block, so the parser is released on both paths.
    parser->Release();
    return out;
}

}

TEST(LVTExprGrammar, TextsBecomeVariablesOrExactMessages)
{
    ExprFixture f;
    struct Case {
        const char* text;
        const char* expected;
    };
    // A variable used twice is listed once, and names differing only in case count as the same,
    // with the first spelling kept: a1+A1 gives a1. Brackets hold the condition first and then the
    // index. A bar with nothing after it sorts a field list by its own field, so T.Amount[Amount >
    // 1|] reports Amount.
    const Case cases[] = {
        {"A1+A1", "cell:A1"},
        {"a1+A1", "cell:a1"},
        {"A1[T.Amount > 0][2]", "cells:A1|T.Amount > 0|2"},
        {"A1{B1:2,-1;C1:+1}[T.Flag]", "cells:A1{B1:2,-1;C1:+1}|T.Flag|"},
        {"A1:B3", "range:A1:B3"},
        {"&A1 + 1", "address:&A1"},
        {"T.Amount{00}", "field:T.Amount{00}"},
        {"T.Amount[Amount > 1|Name DESC][2]", "fields:T.Amount|Amount > 1|Name DESC|2"},
        {"T.Amount[Amount > 1|]", "fields:T.Amount|Amount > 1|Amount|"},
        {"T.Amount[Amount>1]{x}", "Cell A1:集合列表表达式后面只能是数组表达式"},
        {"T.Amount{00}{x}", "Cell A1:单元格后面表达式必须是位移坐标或者集合"},
        {"A1[T.Flag]{x}", "Cell A1:单元格后面表达式必须是位移坐标或者集合"},
        {"&A1[1]", "Cell A1:地址表达式必须独立存在"},
        {"A1:B2{x}", "Cell A1:单元格区域表达式必须独立存在"},
        {"Width * 2", "Cell A1:不支持变量 Width,如果是字符串需要添加单引号"},
        {"T.Amount{01}", "Cell A1:字段的坐标表达式必须为00"},
        {"X.Amount", "Cell A1:数据源[X]不存在"},
        {"T.Nope", "Cell A1:不存在字段T.Nope"},
        {"T.Amount[Amount + 1]", "Cell A1:过滤表达式Amount + 1必须为Boolean类型"},
        {"T.Amount[][T.Name]", "Cell A1:数组表达式必须为Boolean类型"},
        {"A1{B1:x}", "Cell A1:位置参数格式不正确"},
        {"A1{;00,B1:2}", "Cell A1:层级坐标引用了00,则不能引用其它单元格"},
        {"A1{Zz:1}", "Cell A1:不能识别的单元格: Zz"},
        {"@Nope + 1", "Cell A1:不支持的表达式：@Nope"},
        {"@行号 + @Row", "other:@行号 other:@Row"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(f, QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(LVTExprGrammar, LevelCoordinatesReadBackAsWritten)
{
    struct Case {
        const char* text;
        const char* printed;
    };
    // Absolute offsets are 1-based in the text; relative ones keep their sign.
    const Case cases[] = {{"B1:2,C1:-1;D1:+1", "B1:2,C1:-1;D1:+1"}, {"B1", "B1"}, {"3", "3"}, {"+2,0", "+2,0"},
                          {"00,B1:2", "00,B1:2"}, {";00", ";00"}, {"B1:02", "B1:+2"}};
    for (const Case& c : cases) {
        // The callback accepts every cell name, so only the syntax of the coordinates is tested. A
        // leading zero makes an offset relative, which is why B1:02 prints as B1:+2.
        CLVTMoveExpr moves(QLatin1String(c.text), [](const QString&, void*) { return true; }, nullptr);
        EXPECT_EQ(moves.text(), QLatin1String(c.printed)) << c.text;
    }
    CLVTMoveExpr moves(QStringLiteral("B1:2,C1:-1,E1;D1:+1"), [](const QString&, void*) { return true; }, nullptr);
    ASSERT_EQ(moves.leftMoves().size(), 3);
    EXPECT_EQ(moves.leftMoves()[0].mode, int(CLVTMoveItem::Absolute));
    // The 2 in the text is stored as 1, since absolute offsets are kept from zero. The relative -1
    // is stored unchanged.
    EXPECT_EQ(moves.leftMoves()[0].offset, 1);
    EXPECT_EQ(moves.leftMoves()[1].mode, int(CLVTMoveItem::Relative));
    EXPECT_EQ(moves.leftMoves()[1].offset, -1);
    // E1 has no offset, which stands for the current position of that cell.
    EXPECT_EQ(moves.leftMoves()[2].mode, int(CLVTMoveItem::Current));
    // The semicolon separates the left moves from the top moves, so D1 is the first entry of the
    // second list.
    EXPECT_EQ(moves.topMoves()[0].cellName, QStringLiteral("D1"));
}

TEST(LVTExprParser, EmptyTextsAndFailuresOfEvaluation)
{
    ExprFixture f;
    CLVTExprParser* parser = f.newParser();
    // An empty text is valid: it compiles without error and calculates to null.
    parser->compile();
    EXPECT_EQ(parser->calculate(false), nullptr);
    EXPECT_EQ(parser->expressionText(), QString());

    // A report error of a variable is wrapped once, with both cells and the text.
    CLVTExtendCell cell;
    // Column 3 and row 7 appear as C7 in the message.
    cell.setCol(3);
    cell.setRow(7);
    parser->setExtendCell(static_cast<ILVTExtendCell2*>(&cell));
    // List indexes start at 1, so index 0 fails when the list is read. Compiling the text still
    // succeeds.
    parser->setText(QStringLiteral("T.Amount[][0] + 1"));
    parser->compile();
    try {
        parser->evaluateReader();
        // Reached only if nothing was thrown; without it a missing error would pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const LVTException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Extend Cell C7, Design Cell A1:单元格表达式 T.Amount[][0] + 1 计算失败[数组下标从1开始]"));
    }
    // Other failures read null and are logged, so the report goes on.
    parser->setText(QStringLiteral("1 / T.Other"));
    parser->compile();
    EXPECT_EQ(parser->evaluateReader(), nullptr);
    parser->Release();
}

TEST(LVTExprVariables, FieldsListsAndParameters)
{
    ExprFixture f;
    CLVTTable* t = f.store->findTable(QStringLiteral("T"));
    struct Case {
        const char* text;
        const char* value;
    };
    // Without a current record a field reads the first row, n00. A negative index counts from the
    // end, so [-1] of n00, n01, n02 is n02, while index 4 of these three is an error. An empty
    // condition before the bar keeps every record and only sorts.
    const Case cases[] = {
        {"T.Name", "n00"},
        {"T.Name{00}", "n00"},
        {"T.Name[Amount >= 10 and Amount < 13]", "n10,n11,n12"},
        {"T.Name[Amount < 3|Name DESC]", "n02,n01,n00"},
        {"T.Name[Amount < 3|Name DESC][1]", "n02"},
        {"T.Name[Amount < 3][-1]", "n02"},
        {"T.Name[金额 = 4]", "n04"},
        {"T.Name[Amount < 3][4]", "Extend Cell , Design Cell A1:单元格表达式 T.Name[Amount < 3][4] 计算失败[数组取值越界]"},
        {"T.Name[Amount > 100]", "<null>"},
        {"U.Code[|Code]", "a,b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.value(QString::fromUtf8(c.text)), QString::fromUtf8(c.value)) << c.text;
    EXPECT_EQ(t->dataWithRecordObject(), nullptr) << "the matching puts the current record back";
}

// Values that exist only once pages are built put their whole expression off
// until then; everything else is calculated while the grid expands.
TEST(LVTExprVariables, PageNumbersPutTheirExpressionsOffUntilThePages)
{
    ExprFixture f;
    struct Case {
        const char* text;
        // 3 for expressions that wait for the pages and 2 for the others. %Title and %PageIndex
        // use the same operator but differ here, so the name after it decides, whatever its case.
        int stage;
    };
    const Case cases[] = {
        {"@PageIndex", 3}, {"@页码 * 2", 3}, {"@PageCount - 1", 3},
        {"%PageIndex", 3}, {"%pageindex + 1", 3}, {"@Row", 2}, {"%Title", 2}, {"T.Name", 2},
    };
    for (const Case& c : cases) {
        CLVTExprParser* parser = f.newParser(QString::fromUtf8(c.text));
        try {
            parser->compile();
            EXPECT_EQ(parser->calcStage(), c.stage) << c.text;
        } catch (const TBXException& e) {
            // Reports the failing text and carries on, so one bad expression does not hide the
            // results of the remaining ones.
            ADD_FAILURE() << c.text << ": " << qPrintable(e.message());
        }
        parser->Release();
    }
}
