/*
 * Drives one expression parser through constants, arithmetic and two kinds of failure, reusing the
 * object for each text. A text is set, compiled and evaluated in that order, and the result type
 * can be read once it is compiled.
 */
#include <gtest/gtest.h>

#include "LVTDataTypes.h"
#include "LVTException.h"
#include "LVTExprParser.h"

TEST(LVTExprParser, ConstantsEvaluateAndVariablesAreRefused)
{
    auto* parser = new CLVTExprParser;
    parser->AddRef();
    struct Case {
        const char* text;
        int32_t type;
        const char* result;
    };
    const Case cases[] = {{"12", ldtInteger, "12"}, {"True", ldtBoolean, "True"}, {"'Arial'", ldtString, "Arial"},
                          {"1+1", ldtInteger, "2"}, {"2.5 * 2", ldtFloat, "5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        parser->setText(QLatin1String(c.text));
        parser->compile();
        EXPECT_EQ(parser->resultDataType(), c.type);
        EXPECT_EQ(parser->evaluate()->asString(), QLatin1String(c.result));
        EXPECT_EQ(parser->text(), QLatin1String(c.text));
    }
    // The two failures differ: the unresolved name Width throws, while an incomplete expression
    // gives a null result.
    EXPECT_THROW(parser->evaluate(QStringLiteral("Width * 2")), LVTException);
    EXPECT_EQ(parser->evaluate(QStringLiteral("1 +")), nullptr);
    // An evaluated parser is freed by its last reference.
    EXPECT_EQ(parser->Release(), 0u);
}
