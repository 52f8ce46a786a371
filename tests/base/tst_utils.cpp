/*
 * Pins down the results of the helper functions in TBXUtils.h: file names, file operations, text,
 * variant types, numbers, dates, GUIDs and environment variables. Most checks run a table of
 * inputs against expected values, so the tables spell out the edge cases that callers can count
 * on. Tests that touch the disk use the FileSystem fixture, which gives each of them a temporary
 * directory, together with writeFile() and readAll(). Paths of both separator styles are used as
 * plain text, but the file tests themselves assume a system with /proc.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

#include "TBXUtils.h"

namespace {

// One row of the file name tables. Plain C strings keep the rows short; the expected side is
// turned into a QString when compared.
struct StrCase {
    const char* input;
    const char* expected;
};

// The marker keeps a file that can't be opened apart from one that is empty.
QByteArray readAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// WriteOnly empties an existing file first. The QFile is closed on return, so the data is written
// out before the caller goes on to copy or read it.
bool writeFile(const QString& name, const QByteArray& data)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

}

TEST(FileNames, ProgramLocation)
{
    EXPECT_EQ(getModuleFileName(), QCoreApplication::applicationFilePath());
    EXPECT_EQ(moduleFileName(), getModuleFileName());
    EXPECT_FALSE(exeDir().endsWith('/'));
    // exeDir() comes without a trailing slash and exePath() with one, so a file name can be
    // appended directly to the second but not to the first.
    EXPECT_EQ(exePath(), exeDir() + '/');
    EXPECT_EQ(exePath() + QFileInfo(getModuleFileName()).fileName(), getModuleFileName());
    EXPECT_FALSE(isLibrary());
}

// The extension runs from the last dot to the end, dot included. Separators don't stop the search,
// so for "/home/u.d/file" the dot in the directory name counts and the result is ".d/file".
TEST(FileNames, ExtractFileExt)
{
    const StrCase cases[] = {
        {"C:\\a.b\\file", ".b\\file"},
        {"file.TBF", ".TBF"},
        {"README", ""},
        {"/home/u/a.tar.gz", ".gz"},
        {"/home/u.d/file", ".d/file"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(extractFileExt(c.input), QString(c.expected)) << c.input;
}

// Cuts behind the last separator of either kind, even when both occur in one path: "C:/x\\y.txt"
// is cut at the backslash. Without a separator the path is empty.
TEST(FileNames, ExtractFilePath)
{
    const StrCase cases[] = {
        {"C:/x/y.txt", "C:/x/"},
        {"C:\\x\\y.txt", "C:\\x\\"},
        {"C:\\x/y.txt", "C:\\x/"},
        {"C:/x\\y.txt", "C:/x\\"},
        {"y.txt", ""},
        {"/home/u/y.txt", "/home/u/"},
        {"/y.txt", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(extractFilePath(c.input), QString(c.expected)) << c.input;
}

// Drops the separator that extractFilePath() keeps, except where it marks a root: "C:\\" and "/"
// stay whole, since "C:" would mean something else. A lone leading backslash doesn't count as a
// root and gives an empty result.
TEST(FileNames, ExtractFileDir)
{
    const StrCase cases[] = {
        {"C:\\x\\y.txt", "C:\\x"},
        {"C:\\y.txt", "C:\\"},
        {"C:/y.txt", "C:/"},
        {"\\y.txt", ""},
        {"y.txt", ""},
        {"/home/u/y.txt", "/home/u"},
        {"/home/u/", "/home/u"},
        {"/y.txt", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(extractFileDir(c.input), QString(c.expected)) << c.input;
}

// Takes off one separator, not a run of them, so "/home/u//" becomes "/home/u/". A string that
// consists of just the separator is kept.
TEST(FileNames, ExcludeTrailingPathDelimiter)
{
    const StrCase cases[] = {
        {"C:\\x\\", "C:\\x"},
        {"\\", "\\"},
        {"/", "/"},
        {"/home/u/", "/home/u"},
        {"/home/u//", "/home/u/"},
        {"/home/u", "/home/u"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(excludeTrailingPathDelimiter(c.input), QString(c.expected)) << c.input;
}

// Relative names are resolved against the current directory, and ".." is folded in the text:
// "/tmp/x" need not exist.
TEST(FileNames, ExpandFileNameKeepsNativeSeparators)
{
    EXPECT_EQ(expandFileName("a/b.txt"), QDir::currentPath() + "/a/b.txt");
    EXPECT_EQ(expandFileName("/tmp/x/../y"), QString("/tmp/y"));
}

// googletest creates a new fixture object for each test, so each starts with an empty directory
// that QTemporaryDir removes again. The assertion in SetUp() keeps the test body from running when
// the directory couldn't be made.
class FileSystem : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.path() + '/' + name; }
    QTemporaryDir dir;
};

TEST_F(FileSystem, ExistenceChecks)
{
    ASSERT_TRUE(writeFile(path("f.txt"), "x"));
    EXPECT_TRUE(fileExists(path("f.txt")));
    // The two checks exclude each other: a directory is no file and a file is no directory. An
    // empty name is no directory either, not the current one.
    EXPECT_FALSE(fileExists(dir.path()));
    EXPECT_FALSE(fileExists(path("missing")));
    EXPECT_TRUE(directoryExists(dir.path()));
    EXPECT_FALSE(directoryExists(path("f.txt")));
    EXPECT_FALSE(directoryExists(QString()));
}

TEST_F(FileSystem, ForceDirectories)
{
    EXPECT_FALSE(forceDirectories(QString()));
    // Creates the missing parents too and accepts a trailing slash. Directories that already exist
    // count as success, as the call for "a/b" shows.
    EXPECT_TRUE(forceDirectories(path("a/b/c/")));
    EXPECT_TRUE(QFileInfo(path("a/b/c")).isDir());
    EXPECT_TRUE(forceDirectories(path("a/b")));
    ASSERT_TRUE(writeFile(path("plain"), "x"));
    // A plain file in the middle of the path can't be turned into a directory, so the call reports
    // failure.
    EXPECT_FALSE(forceDirectories(path("plain/sub")));
}

TEST_F(FileSystem, CopyFile)
{
    ASSERT_TRUE(writeFile(path("src"), "new contents"));
    ASSERT_TRUE(writeFile(path("dst"), "old"));

    // The third argument, when true, refuses to replace an existing target. Both files must then
    // be unchanged.
    EXPECT_FALSE(copyFile(path("src"), path("dst"), true));
    EXPECT_EQ(readAll(path("dst")), QByteArray("old"));
    EXPECT_EQ(readAll(path("src")), QByteArray("new contents"));

    EXPECT_TRUE(copyFile(path("src"), path("dst"), false));
    EXPECT_EQ(readAll(path("dst")), QByteArray("new contents"));

    // The same flag doesn't stand in the way when the target doesn't exist yet.
    EXPECT_TRUE(copyFile(path("src"), path("fresh"), true));
    EXPECT_EQ(readAll(path("fresh")), QByteArray("new contents"));
}

TEST_F(FileSystem, FailedCopyKeepsTheOldTarget)
{
    ASSERT_TRUE(writeFile(path("dst"), "old"));
    EXPECT_FALSE(copyFile(path("missing"), path("dst"), false));
    EXPECT_EQ(readAll(path("dst")), QByteArray("old"));

    // A directory exists but can't be copied as a file, so this fails in a different way from the
    // missing source above.
    EXPECT_FALSE(copyFile(dir.path(), path("dst"), false));
    EXPECT_EQ(readAll(path("dst")), QByteArray("old"));

    // This source opens but fails on the first read (nothing is mapped at address 0),
    // so the copy breaks off after the target was opened for writing.
    EXPECT_FALSE(copyFile("/proc/self/mem", path("dst"), false));
    EXPECT_EQ(readAll(path("dst")), QByteArray("old"));
    // A failed copy must not leave a partial or temporary file behind. Hidden files are listed as
    // well, so one with a leading dot would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"dst"});
}

TEST_F(FileSystem, CopyOntoItselfKeepsTheContents)
{
    ASSERT_TRUE(writeFile(path("same"), "keep me"));
    // Opening the target for writing first would empty the source, so the same path on both sides
    // has to be handled before any data is touched.
    EXPECT_TRUE(copyFile(path("same"), path("same"), false));
    EXPECT_EQ(readAll(path("same")), QByteArray("keep me"));
}

TEST(Text, Search)
{
    // Positions count from 0 and -1 means not found. An empty search string is not found, unlike
    // with QString::indexOf(), which returns 0 for it.
    EXPECT_EQ(posChar('b', "abcb"), 1);
    EXPECT_EQ(posChar('z', "abc"), -1);
    EXPECT_EQ(posChar('a', ""), -1);
    EXPECT_EQ(posStr("cb", "abcb"), 2);
    // The third argument is where the search starts: from 2 on, the next "b" is at 3, and the
    // result still counts from the start of the string.
    EXPECT_EQ(posStr("b", "abcb", 2), 3);
    EXPECT_EQ(posStr("", "abc"), -1);
    EXPECT_EQ(posStr("a", ""), -1);

    // n picks the n-th match from the right: in "abxab" the first is at 3, the second at 0, and
    // there is no third. An n below 1 gives 0 without a match being meant. Matches may overlap, so
    // "aa" is found twice in "aaa", at 1 and at 0.
    struct { const char* sub; const char* s; int n; int expected; } cases[] = {
        {"ab", "abxab", 1, 3},
        {"ab", "abxab", 2, 0},
        {"ab", "abxab", 3, -1},
        {"ab", "abxab", 0, 0},
        {"ab", "abxab", -2, 0},
        {"", "abxab", 1, -1},
        {"ab", "", 1, -1},
        {"aa", "aaa", 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reversePos(c.sub, c.s, c.n), c.expected) << c.sub << " in " << c.s << " n=" << c.n;

    EXPECT_EQ(reversePosChar(';', "a;b;c", 1), 3);
    EXPECT_EQ(reversePosChar(';', "a;b;c", 2), 1);
    EXPECT_EQ(reversePosChar(';', "a;b;c", 3), -1);
    EXPECT_EQ(reversePosChar('a', "a", 2), -1);
    EXPECT_EQ(reversePosChar(';', "", 1), -1);
    // As with reversePos(), an n of 0 gives 0, although there is no ';' at that place.
    EXPECT_EQ(reversePosChar(';', "a;b", 0), 0);

    // Counts from the left, starting at 1. Here an n of 0 gives -1, not 0 as in the reverse
    // searches.
    EXPECT_EQ(posNthChar("a;b;c", ';', 1), 1);
    EXPECT_EQ(posNthChar("a;b;c", ';', 2), 3);
    EXPECT_EQ(posNthChar("a;b;c", ';', 3), -1);
    EXPECT_EQ(posNthChar("a;b;c", ';', 0), -1);
}

TEST(Text, CopyTrimReplace)
{
    // A negative start is moved to 0 and the count stays whole, so two characters come back. A
    // negative count means everything up to the end, and a start past the end gives an empty
    // string.
    EXPECT_EQ(copyStr("abcdef", -3, 2), QString("ab"));
    EXPECT_EQ(copyStr("abcdef", 2, 2), QString("cd"));
    EXPECT_EQ(copyStr("abcdef", 2), QString("cdef"));
    EXPECT_EQ(copyStr("abcdef", 2, -5), QString("cdef"));
    EXPECT_EQ(copyStr("abcdef", 9, 1), QString());

    EXPECT_EQ(trim(" \t a b \n"), QString("a b"));
    // Control characters such as 1 and 31 are stripped along with blanks, while the leading blank
    // stays. The ideographic space U+3000 is kept, although Unicode counts it as white space.
    EXPECT_EQ(trimRight(QString(" a ") + QChar(1) + QChar(31) + " "), QString(" a"));
    EXPECT_EQ(trimRight(QString("a") + QChar(0x3000)), QString("a") + QChar(0x3000));

    EXPECT_EQ(stringReplace("aXbXc", "X", "--"), QString("a--b--c"));
    // Matching is case-sensitive, so the small "x" survives. An empty pattern leaves the text
    // alone.
    EXPECT_EQ(stringReplace("aXbx", "X", ""), QString("abx"));
    EXPECT_EQ(stringReplace("abc", "", "-"), QString("abc"));
}

// Fields are numbered from 1 and returned without the blanks around them. Numbers outside the
// range, here 0 and 4, give an empty string, so a caller can't tell them from an empty field.
// Empty fields keep their number: in "a;;c" the third is "c".
TEST(Text, ExtractDelimited)
{
    const QString s = "1 ;  two ; 3";
    const char* expected[] = {"", "1", "two", "3", ""};
    for (int n = 0; n <= 4; ++n)
        EXPECT_EQ(extractDelimited(s, ';', n), QString(expected[n])) << n;
    EXPECT_EQ(extractDelimited("", ';', 1), QString());
    EXPECT_EQ(extractDelimited(" whole ", ';', 1), QString("whole"));
    EXPECT_EQ(extractDelimited("a;;c", ';', 2), QString());
    EXPECT_EQ(extractDelimited("a;;c", ';', 3), QString("c"));
}

TEST(Text, Comparisons)
{
    EXPECT_EQ(compareStr("abc", "abc"), 0);
    // Just the sign of an unequal comparison is fixed, so callers shouldn't rely on -1 or 1.
    EXPECT_LT(compareStr("abc", "abd"), 0);
    EXPECT_EQ(compareText("ABC", "abc"), 0);
    EXPECT_GT(compareText("abd", "ABC"), 0);
    EXPECT_TRUE(sameVariant(QVariant(1), QVariant(1)));
    EXPECT_FALSE(sameVariant(QVariant(1), QVariant(2)));
    EXPECT_TRUE(isFloatStr("1.5e3"));
    EXPECT_TRUE(isFloatStr("-2"));
    // The decimal point is required; a comma is not accepted as one.
    EXPECT_FALSE(isFloatStr("1,5"));
    EXPECT_FALSE(isFloatStr("abc"));
    EXPECT_FALSE(isFloatStr(""));
}

TEST(Text, GbkRoundTrip)
{
    const QString text = QString::fromUtf8("钢结构 A1");
    const QByteArray gbk = unicodeToGbk(text.constData());
    // Three Chinese characters of two bytes each, then three ASCII bytes. The blank also ends the
    // last hex escape, which would otherwise swallow "A1".
    EXPECT_EQ(gbk, QByteArray("\xB8\xD6\xBD\xE1\xB9\xB9 A1"));
    EXPECT_EQ(gbkToUnicode(gbk.constData()), text);
    // The length counts bytes, not characters: 2 covers just the first character. Without a length
    // the terminating zero ends the input.
    EXPECT_EQ(gbkToUnicode(gbk.constData(), 2), QString::fromUtf8("钢"));
}

TEST(Text, Bstr)
{
    // A null string becomes a null BSTR, and bstrToString(nullptr) gives an empty string back.
    EXPECT_EQ(stringToBstr(QString()), nullptr);
    BSTR b = stringToBstr(QString::fromUtf8("memo 文本"));
    ASSERT_NE(b, nullptr);
    // Four letters, a blank and two Chinese characters make seven UTF-16 units. The caller owns
    // the BSTR and has to free it with SysFreeString().
    EXPECT_EQ(SysStringLen(b), 7u);
    EXPECT_EQ(bstrToString(b), QString::fromUtf8("memo 文本"));
    SysFreeString(b);

    // The length prefix counts, not a terminating zero.
    const OLECHAR raw[] = {u'a', 0, u'b'};
    // The explicit length takes the zero in the middle along; reading up to the first zero would
    // return just "a".
    BSTR withZero = SysAllocStringLen(raw, 3);
    EXPECT_EQ(bstrToString(withZero), QString("a") + QChar(0) + "b");
    SysFreeString(withZero);
    EXPECT_EQ(bstrToString(nullptr), QString());

    EXPECT_EQ(lineBreakLiteral, QString("\r\n"));
}

TEST(VariantTypes, TypeTests)
{
    // The columns follow the order of the checks in the loop below. In each row num is set exactly
    // when ord or fl is. The 64-bit LongLong types are ordinal but not int types, QChar is a char
    // type without being ordinal, and Bool belongs to no group.
    struct { int type; bool ch, sh, in, ord, fl, num, dt; } cases[] = {
        {QMetaType::Int,       0, 0, 1, 1, 0, 1, 0},
        {QMetaType::UInt,      0, 0, 1, 1, 0, 1, 0},
        {QMetaType::LongLong,  0, 0, 0, 1, 0, 1, 0},
        {QMetaType::ULongLong, 0, 0, 0, 1, 0, 1, 0},
        {QMetaType::Double,    0, 0, 0, 0, 1, 1, 0},
        {QMetaType::QChar,     1, 0, 0, 0, 0, 0, 0},
        {QMetaType::Long,      0, 0, 1, 1, 0, 1, 0},
        {QMetaType::Short,     0, 1, 0, 1, 0, 1, 0},
        {QMetaType::Char,      0, 0, 0, 1, 0, 1, 0},
        {QMetaType::ULong,     0, 0, 1, 1, 0, 1, 0},
        {QMetaType::UShort,    0, 1, 0, 1, 0, 1, 0},
        {QMetaType::UChar,     1, 0, 0, 1, 0, 1, 0},
        {QMetaType::Float,     0, 0, 0, 0, 1, 1, 0},
        {39,                   0, 0, 0, 0, 0, 0, 0},
        {QMetaType::SChar,     1, 0, 0, 1, 0, 1, 0},
        {QMetaType::QString,   0, 0, 0, 0, 0, 0, 0},
        {QMetaType::Bool,      0, 0, 0, 0, 0, 0, 0},
        {QMetaType::QDate,     0, 0, 0, 0, 0, 0, 1},
        {QMetaType::QTime,     0, 0, 0, 0, 0, 0, 1},
        {QMetaType::QDateTime, 0, 0, 0, 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isCharType(c.type), c.ch) << c.type;
        EXPECT_EQ(isShortType(c.type), c.sh) << c.type;
        EXPECT_EQ(isIntType(c.type), c.in) << c.type;
        EXPECT_EQ(isOrdinalType(c.type), c.ord) << c.type;
        EXPECT_EQ(isFloatType(c.type), c.fl) << c.type;
        EXPECT_EQ(isNumericType(c.type), c.num) << c.type;
        EXPECT_EQ(isDateTimeType(c.type), c.dt) << c.type;
    }
}

TEST(Numbers, TextConversions)
{
    EXPECT_EQ(intToStr(-42), QString("-42"));
    EXPECT_EQ(strToIntDef("17", 5), 17);
    // Hexadecimal text, empty text and a number too large for int all give the default.
    EXPECT_EQ(strToIntDef("0x11", 5), 5);
    EXPECT_EQ(strToIntDef("", 5), 5);
    EXPECT_EQ(strToIntDef("99999999999", 5), 5);
    EXPECT_EQ(floatToStr(1.5), QString("1.5"));
    // Fifteen significant digits, without trailing zeros. Larger exponents such as 1e20 switch to
    // scientific notation.
    EXPECT_EQ(floatToStr(1.0 / 3), QString("0.333333333333333"));
    EXPECT_EQ(floatToStr(1e20), QString("1e+20"));
}

TEST(Numbers, CompareValue)
{
    // The difference of 1e-13 lies within the tolerance of 1e-12 and counts as equal. With a
    // tolerance of 0 the same pair gives -1.
    EXPECT_EQ(compareValue(1.0, 1.0 + 1e-13, 1e-12), 0);
    EXPECT_EQ(compareValue(1.0, 1.0 + 1e-13, 0), -1);
    EXPECT_EQ(compareValue(2, 1, 0), 1);
    // Equal values give 1, not 0, when the tolerance is 0. A caller that wants equality recognised
    // has to pass a positive tolerance.
    EXPECT_EQ(compareValue(1, 1, 0), 1);
}

TEST(Numbers, TruncAndRound)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const qint64 maxI = std::numeric_limits<qint64>::max();
    const qint64 minI = std::numeric_limits<qint64>::min();
    // trunc cuts toward zero. round sends halves to the even neighbour, so 2.5 gives 2 and 3.5
    // gives 4. Values outside the qint64 range stop at its ends, since a plain cast would be
    // undefined there: 9223372036854775808.0 is one more than the maximum, while its negative is
    // exactly the minimum. NaN becomes 0.
    struct { double x; qint64 trunc; qint64 round; } cases[] = {
        {0.5, 0, 0},
        {1.5, 1, 2},
        {-1.5, -1, -2},
        {2.5, 2, 2},
        {3.5, 3, 4},
        {-2.5, -2, -2},
        {2.4999, 2, 2},
        {-2.7, -2, -3},
        {1e30, maxI, maxI},
        {-1e30, minI, minI},
        {9223372036854775808.0, maxI, maxI},
        {-9223372036854775808.0, minI, minI},
        {inf, maxI, maxI},
        {-inf, minI, minI},
        {nan, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tbx::trunc(c.x), c.trunc) << c.x;
        EXPECT_EQ(tbx::round(c.x), c.round) << c.x;
    }
    EXPECT_DOUBLE_EQ(tbx::frac(1.75), 0.75);
    // The fraction keeps the sign of its argument.
    EXPECT_DOUBLE_EQ(tbx::frac(-1.75), -0.75);
    // Subtracting the clamped tbx::trunc() result would leave about 1e30 here, so large and
    // infinite values need care of their own.
    EXPECT_EQ(tbx::frac(1e30), 0.0);
    EXPECT_EQ(tbx::frac(inf), 0.0);
}

TEST(Numbers, SwapRedBlue)
{
    // The lowest and third bytes change places and the top byte is cleared. Applying it twice
    // therefore restores a value only if its top byte was 0, as in the next check.
    EXPECT_EQ(swapRedBlue(0x7F123456u), 0x00563412u);
    EXPECT_EQ(swapRedBlue(swapRedBlue(0x00ABCDEFu)), 0x00ABCDEFu);
}

TEST(Dates, FloatToDateTime)
{
    // Whole days count from 1899-12-30 and the fraction is the time of day. For negative values
    // the fraction still counts forward: -1.25 is one day back, to 12-29, and then 0.25 of a day,
    // 06:00. Times are rounded to milliseconds, so 0.1 ms before midnight carries over into the
    // next day.
    struct { double x; const char* expected; } cases[] = {
        {0, "1899-12-30 00:00:00.000"},
        {1.75, "1899-12-31 18:00:00.000"},
        {43831.5, "2020-01-01 12:00:00.000"},
        {0.5 / 86400, "1899-12-30 00:00:00.500"},
        {1 - 0.1 / 86400000, "1899-12-31 00:00:00.000"},
        {-1.25, "1899-12-29 06:00:00.000"},
    };
    for (const auto& c : cases) {
        const QDateTime dt = floatToDateTime(c.x);
        EXPECT_TRUE(dt.isValid()) << c.x;
        EXPECT_EQ(dt.timeSpec(), Qt::LocalTime);
        EXPECT_EQ(dt.toString("yyyy-MM-dd hh:mm:ss.zzz"), QString(c.expected)) << c.x;
    }
    EXPECT_EQ(floatToTime(0.25 + 1.0 / 86400), QTime(6, 0, 1));
}

TEST(Dates, FormatAndParse)
{
    const QString fmt = "yyyy-MM-dd hh:mm:ss";
    // At exactly midnight the time is left out, whatever the format asks for. A single second or
    // millisecond is enough to bring it back.
    EXPECT_EQ(formatDateTime(QDateTime(QDate(2020, 1, 2), QTime(0, 0)), fmt), QString("2020-01-02"));
    EXPECT_EQ(formatDateTime(QDateTime(QDate(2020, 1, 2), QTime(0, 0, 1)), fmt),
              QString("2020-01-02 00:00:01"));
    EXPECT_EQ(formatDateTime(QDateTime(QDate(2020, 1, 2), QTime(0, 0, 0, 1)), "yyyy-MM-dd hh:mm:ss.zzz"),
              QString("2020-01-02 00:00:00.001"));

    // The reverse of that shortening: a date without a time is accepted under the longer format
    // and read as midnight.
    EXPECT_EQ(strToQDateTime("2020-01-02", fmt), QDateTime(QDate(2020, 1, 2), QTime(0, 0)));
    EXPECT_EQ(strToQDateTime("2020-01-02 03:04:05", fmt), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    // The text doesn't fit the given format but is read as an ISO date all the same. Text that
    // fits neither gives an invalid QDateTime instead of an exception.
    EXPECT_EQ(strToQDateTime("2020-01-02T03:04:05", "dd.MM.yyyy"),
              QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    EXPECT_FALSE(strToQDateTime("not a date", fmt).isValid());
}

TEST(Guids, Conversions)
{
    const GUID stream = stringToGUID("{0000000C-0000-0000-C000-000000000046}");
    EXPECT_EQ(stream.Data1, 0x0000000Cu);
    // The last eight bytes stand in the order of the text, from C0 to 46. Braces and upper or
    // lower case make no difference, as the next parse shows.
    EXPECT_EQ(stream.Data4[0], 0xC0);
    EXPECT_EQ(stream.Data4[7], 0x46);
    EXPECT_EQ(stringToGUID("0000000c-0000-0000-c000-000000000046"), stream);
    EXPECT_EQ(guidToUuid(stream), QUuid("{0000000C-0000-0000-C000-000000000046}"));
    EXPECT_EQ(variantToGUID(QVariant(QUuid("{0000000C-0000-0000-C000-000000000046}"))), stream);

    const GUID null = {};
    // Text that is no GUID gives the all-zero GUID rather than an error, so callers have to check
    // for it.
    EXPECT_EQ(stringToGUID("no guid"), null);

    const GUID bigger = stringToGUID("{1000000C-0000-0000-C000-000000000046}");
    // The two differ in Data1 alone, 0x1000000C against 0x0000000C, which decides the order.
    EXPECT_EQ(compareGUID(bigger, stream), 1);
    EXPECT_EQ(compareGUID(stream, bigger), -1);
    EXPECT_EQ(compareGUID(stream, stream), 0);
}

TEST(Environment, GetEnvironmentVariable)
{
    qputenv("STKT_TEST_ENV_VALUE", QString::fromUtf8("值 1").toUtf8());
    EXPECT_EQ(getEnvironmentVariable("STKT_TEST_ENV_VALUE"), QString::fromUtf8("值 1"));
    qunsetenv("STKT_TEST_ENV_UNSET");
    // A variable that isn't set gives its own name back, and so does one that is set but empty. A
    // caller sees a missing value by comparing the result with the name.
    EXPECT_EQ(getEnvironmentVariable("STKT_TEST_ENV_UNSET"), QString("STKT_TEST_ENV_UNSET"));
    qputenv("STKT_TEST_ENV_EMPTY", "");
    EXPECT_EQ(getEnvironmentVariable("STKT_TEST_ENV_EMPTY"), QString("STKT_TEST_ENV_EMPTY"));
}
