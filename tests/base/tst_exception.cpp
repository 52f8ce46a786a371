/*
 * Pins down the exact texts of the message formatting functions, then the codes and types of the
 * exceptions raised with them, and last how checkHResult turns a failure code into an exception.
 * Rejections are observed by catching TBXException, which also catches the derived TBLException.
 * The last test depends on its order of calls, since a description set for the thread is used up
 * by the next failure.
 */
#include <gtest/gtest.h>

#include "TBXException.h"
#include "com/ErrorInfo.h"

namespace {

// Gives back the message of the TBXException thrown by f. The text after the handler stands for a
// normal return, so a missing exception shows up as a mismatch. Exceptions of other types pass
// through to the caller.
QString thrownMessage(const std::function<void()>& f)
{
    try {
        f();
    } catch (const TBXException& e) {
        return e.message();
    }
    return QStringLiteral("<no exception>");
}

}

TEST(Format, ReplacesOnlyTheFirstMarker)
{
    EXPECT_EQ(format("a %s b %s", "X", "%s"), QString("a X b %s"));
    // The marker passed last does not occur here; %1 is filled instead and %2 stays.
    EXPECT_EQ(format("%2 then %1", "A", "%s"), QString("%2 then A"));
    EXPECT_EQ(formatInt("%d and %d", 7), QString("7 and %d"));
}

struct FormatValuesCase {
    const char* fmt;
    QList<QVariant> args;
    const char* expected;
};

TEST(FormatValues, Conversions)
{
    // Some rows are less obvious: -1 under %u wraps to 2^32 - 1, a digit is not a width ("%5d"
    // gives "42d"), surplus arguments are ignored, and a lone % at the end is dropped.
    const FormatValuesCase cases[] = {
        {"%d%%", {5}, "5%"},
        {"abc%", {}, "abc"},
        {"%f", {3.14159}, "3.14"},
        {"%f", {7}, "7.00"},
        {"%x", {255}, "FF"},
        {"%u", {-1}, "4294967295"},
        {"%5d", {42}, "42d"},
        {"%s-%s", {QString("a"), QString("b"), QString("c")}, "a-b"},
        {"%g|%n|%m", {1.5, 2, 3.25}, "1.5|2|3.25"},
        {"%D", {qlonglong(9)}, "9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatValues(c.fmt, c.args), QString(c.expected)) << c.fmt;
}

TEST(FormatValues, Rejections)
{
    // Too few arguments and unknown letters are reported with a bare %, a type mismatch with its
    // specifier. The string "12" is not converted for %d.
    EXPECT_EQ(thrownMessage([] { formatValues("%s %s", {QString("a")}); }),
              QString("format '%' invalid or incompatible with argument."));
    EXPECT_EQ(thrownMessage([] { formatValues("%d", {QString("12")}); }),
              QString("format '%d' invalid or incompatible with argument."));
    EXPECT_EQ(thrownMessage([] { formatValues("%s", {1}); }),
              QString("format '%s' invalid or incompatible with argument."));
    EXPECT_EQ(thrownMessage([] { formatValues("%q", {1}); }),
              QString("format '%' invalid or incompatible with argument."));
    EXPECT_EQ(thrownMessage([] { formatValues("%x", {1.5}); }),
              QString("format '%x' invalid or incompatible with argument."));
}

TEST(Raise, CodesAndHierarchy)
{
    try {
        raiseTBLError("boom", 27);
        FAIL();
    } catch (const TBXException& e) {
        EXPECT_EQ(e.message(), QString("boom"));
        EXPECT_EQ(e.code(), 27);
        EXPECT_NE(dynamic_cast<const TBLException*>(&e), nullptr);
    }
    try {
        TBLException::raise("file %s missing", "x.so", 3);
    } catch (const TBLException& e) {
        EXPECT_EQ(e.message(), QString("file x.so missing"));
        EXPECT_EQ(e.code(), 3);
    }
    try {
        TBXException::raiseFmtInt("List index out of bounds (%d)", 4, -1);
    } catch (const TBXException& e) {
        EXPECT_EQ(e.message(), QString("List index out of bounds (4)"));
    }
}

TEST(CheckHResult, PassesSuccessAndThrowsFailure)
{
    // S_FALSE is a success code different from S_OK, so it must come back unchanged.
    EXPECT_EQ(checkHResult(S_FALSE), S_FALSE);
    EXPECT_EQ(checkHResult(S_OK), S_OK);
    try {
        checkHResult(E_FAIL);
        FAIL();
    } catch (const TBXException& e) {
        EXPECT_EQ(e.code(), -1);
        EXPECT_FALSE(e.message().isEmpty());
    }
    setThreadErrorDescription(u"engine says no");
    EXPECT_EQ(thrownMessage([] { checkHResult(E_FAIL); }), QString("engine says no"));
    // The error object is handed over once.
    EXPECT_NE(thrownMessage([] { checkHResult(E_FAIL); }), QString("engine says no"));
}
