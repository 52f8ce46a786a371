/*
 * Checks how size texts are classified, cleaned, completed and accepted, and how numbers are
 * rounded and read. The plain tests call static functions of STKTCTableDataManager, either against
 * tables of expected results or against a slower route through text that must agree bit for bit.
 * The fixture tests go through calc, which also needs the project's tables, a detail row and the
 * recorded prompts. Several of the functions take the text by reference and rewrite it, so the
 * tests pass copies and check what is left in them. Random inputs come from fixed seeds, so a
 * failure can be repeated.
 */
#include "InputFixture.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "STKTCAppFolders.h"
#include "STKTCPrompt.h"
#include "TBLView.h"

namespace {

// A float of random bits: every magnitude, subnormals, infinities and NaN.
float anyFloat(std::mt19937& random)
{
    // The generator gives 32 bits a call, the width of a float. Copying them with memcpy keeps the
    // pattern as it is, where a cast would convert the number.
    const quint32 bits = random();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}

TEST(SizeTexts, Classifiers)
{
    // In the number columns -1 means that the classifier does not claim the size. Classifiers can
    // overlap: HN400*200*8*13 is hot rolled type 6 and also reads as weld type 0, so a caller has
    // to ask for the rolled type first to tell them apart.
    const struct {
        const char* size;
        int hotRolled;
        int weld;
        // The text as getWeldSectionType leaves it. An H size with four numbers gets its last one
        // repeated, so H400*200*8*12 becomes H400*200*8*12*12, while T400*200*8*12 stays as it is.
        const char* weldSize;
        int ball;
        bool plate;
        bool pattern;
    } cases[] = {
        {"I20a", 0, -1, "I20a", -1, false, false},
        {"[16A", 1, -1, "[16A", -1, false, false},
        {"L100*10", 2, -1, "L100*10", -1, false, false},
        {"L100*63*6", 3, -1, "L100*63*6", -1, false, false},
        {"D159*6", 4, -1, "D159*6", -1, false, false},
        {"D20", 5, -1, "D20", -1, false, false},
        {"HN400*200*8*13", 6, 0, "HN400*200*8*13*13", -1, false, false},
        {"C160*60*20*2.5", 7, -1, "C160*60*20*2.5", -1, false, false},
        {"Z160*60*20*2.5", 8, -1, "Z160*60*20*2.5", -1, false, false},
        {"口200*100*6", 9, -1, "口200*100*6", -1, false, false},
        {"F100*5", 9, -1, "F100*5", -1, false, false},
        {"TN200*200*8*13", 10, 5, "TN200*200*8*13", -1, false, false},
        {"H400*200*8*12", -1, 0, "H400*200*8*12*12", -1, false, false},
        {"H400*200*8*12*14", -1, 0, "H400*200*8*12*14", -1, false, false},
        {"H400*200*300*8*12*14", -1, 1, "H400*200*300*8*12*14", -1, false, false},
        {"HB400*300*200*8*12*14", -1, 6, "HB400*300*200*8*12*14", -1, false, false},
        {"B400*300*12*14", -1, 2, "B400*300*12*14", -1, false, false},
        {"HD500*10", -1, 3, "HD500*10", -1, false, false},
        {"+400*200*8*12*12*400*200*8*12*12", -1, 4, "+400*200*8*12*12*400*200*8*12*12", -1, false, false},
        {"T400*200*8*12", -1, 5, "T400*200*8*12", -1, false, false},
        {"H600*400*200*8*12*14*3000", -1, 7, "H600*400*200*8*12*14*3000", -1, false, false},
        {"BS200", -1, -1, "BS200", 1, false, false},
        {"BS200*8", -1, -1, "BS200*8", -1, false, false},
        {"WS300*8", -1, -1, "WS300*8", 2, false, false},
        {"10*200", -1, -1, "10*200", -1, true, false},
        {"12.5*", -1, -1, "12.5*", -1, false, false},
        {"圆豆形4.5*1200", -1, -1, "圆豆形4.5*1200", -1, false, true},
        {"菱形4", -1, -1, "菱形4", -1, false, false},
        {"X", -1, -1, "X", -1, false, false},
    };
    for (const auto& c : cases) {
        const QString size = QString::fromUtf8(c.size);
        SCOPED_TRACE(c.size);
        EXPECT_EQ(STKTCTableDataManager::getHotRolledType(size), c.hotRolled);
        // A copy, because the call may complete it and the other classifiers must see the size as
        // written.
        QString weld = size;
        EXPECT_EQ(STKTCTableDataManager::getWeldSectionType(weld), c.weld);
        EXPECT_EQ(weld, QString::fromUtf8(c.weldSize));
        EXPECT_EQ(STKTCTableDataManager::getBallType(size), c.ball);
        EXPECT_EQ(STKTCTableDataManager::isPlateSize(size), c.plate);
        EXPECT_EQ(STKTCTableDataManager::isPatternPlate(size), c.pattern);
    }
}

// Rounds to thousandths and drops trailing zeros. 1.9996 plus 0.0005 is 2.0001, cut to 2.000 and
// written as 2; 0.0004 plus 0.0005 is 0.0009, which is cut to 0.
TEST(SizeTexts, RoundToText)
{
    const struct {
        float value;
        const char* text;
    } cases[] = {{2.5f, "2.5"}, {3, "3"}, {0.12345f, "0.123"}, {0.0004f, "0"}, {1.9996f, "2"},
                 {15.7f, "15.7"}, {23.6128f, "23.613"}, {200.5f, "200.5"}, {0, "0"}, {100, "100"}};
    for (const auto& c : cases)
        EXPECT_EQ(STKTCTableDataManager::roundToText(c.value), c.text) << c.value;
}

// Beyond the range of a 64-bit count of thousandths the rounding keeps the value
// and its sign: no weight turns into a large negative one.
TEST(SizeTexts, ValuesBeyondTheCountKeepTheirSign)
{
    const float inf = std::numeric_limits<float>::infinity();
    // A signed 64-bit count ends near 9.2e18, so thousandths fit up to about 9.2e15. Each of these
    // values lies well beyond that.
    for (const float value : {1.0e19f, 1.0e20f, 3.0e38f, inf}) {
        SCOPED_TRACE(value);
        EXPECT_GT(STKTCTableDataManager::roundToValue(value), 1.0e18);
        EXPECT_LT(STKTCTableDataManager::roundToValue(-value), -1.0e18);
        EXPECT_FALSE(STKTCTableDataManager::roundToText(value).startsWith('-'));
    }
    EXPECT_EQ(STKTCTableDataManager::roundToValue(inf), double(inf));
    // NaN compares unequal even to itself, so isnan is used instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(STKTCTableDataManager::roundToValue(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(STKTCTableDataManager::roundToFloat(std::numeric_limits<float>::quiet_NaN())));
}

// The rounding without the text agrees with the text form, read back as the
// calculation reads it, on edge values and random floats of every magnitude.
TEST(SizeTexts, RoundingAgreesWithItsTextForm)
{
    // The reference: add half a thousandth, cut towards zero in float arithmetic, then print three
    // decimals. Since the half is added for negative values too, these move towards zero: -15.7
    // gives -15.699. A faster form has to keep that.
    const auto textForm = [](float value) {
        value = std::trunc((value + 0.0005f) * 1000) / 1000;
        QString text = QStringLiteral("%1").arg(double(value), 0, 'f', 3, QLatin1Char(' '));
        // Three decimals are printed, so the point stops this loop before it reaches the whole
        // part: 100.000 shrinks to 100. and then to 100. The texts for infinity and NaN end in
        // neither a zero nor a point and pass unchanged.
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        return text;
    };
    // Edge values: signed zeros, ties at half a thousandth, 8388608, from which floats have no
    // fraction, 9.0e15, just inside the 64-bit count, values beyond it, and subnormals.
    std::vector<float> values = {0.0f, -0.0f, 0.0005f, 0.0004999f, -0.0005f, -0.0015f, 1.0005f, 15.7f, 99.9995f,
                                 1000000.0625f, 1048576.0625f, 8388607.5f, 8388608.0f, 16777217.0f, 9.0e15f,
                                 -9.0e15f, 1.0e20f, -1.0e20f, 3.0e38f, 1.0e-40f, -1.0e-40f,
                                 std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN()};
    std::mt19937 random(35);
    for (int i = 0; i < 300000; ++i) {
        values.push_back(anyFloat(random));
        // Weights and areas as the rows give them, and the ties between thousandths.
        values.push_back(float(std::uniform_real_distribution<double>(0, 100000)(random)));
        values.push_back(float((random() % 100000000) / 1000.0 + 0.0005));
    }
    for (const float value : values) {
        const QString text = textForm(value);
        // An ASSERT, so the first mismatch ends the test instead of reporting up to 900,000 of
        // them.
        ASSERT_EQ(STKTCTableDataManager::roundToText(value), text) << value;
        const double number = text.toDouble();
        const double direct = STKTCTableDataManager::roundToValue(value);
        // Comparing bytes tells -0 from 0 and lets NaN match itself, neither of which == does.
        ASSERT_EQ(std::memcmp(&number, &direct, sizeof number), 0) << value;
        // Read straight to float rather than narrowed from the double, since rounding twice may
        // give a different last bit.
        const float single = text.toFloat();
        const float directSingle = STKTCTableDataManager::roundToFloat(value);
        ASSERT_EQ(std::memcmp(&single, &directSingle, sizeof single), 0) << value;
    }
}

// A float's value as the row stores it agrees bit for bit with its decimal
// text of 6 to 9 digits read back, on every kind of float: the ends of the
// range computed without the text, ties of the last digit, powers of two and
// ten, what a row's rounding gives, and random floats of every magnitude.
TEST(SizeTexts, DecimalValueAgreesWithItsTextForm)
{
    // The C library's printing and reading, which round as the program's own do.
    const auto textForm = [](float value) {
        double read = 0;
        // Takes the shortest text that reads back as the same float. 15.7f stops at six digits and
        // gives the double 15.7, not 15.6999998; 1.0f / 3 needs eight, 0.33333334. Nine digits are
        // enough for every finite float.
        for (int precision = 6; precision <= 9; ++precision) {
            char text[64];
            std::snprintf(text, sizeof text, "%.*g", precision, double(value));
            read = std::strtod(text, nullptr);
            // NaN fails this test at each precision, so the loop runs out and the last reading,
            // also NaN, is returned.
            if (float(read) == value)
                break;
        }
        return read;
    };
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> values = {0.0f, -0.0f, 15.7f, 31.4f, 0.4f, 0.1f, 1.0f / 3, 1234.125f, 999999.7f, 9999995.0f,
                                 16777215.0f, 16777216.0f, 8388607.5f, 0.5f, 1e-3f, 1e6f, 1e7f, 1e9f, 1e12f, -15.7f,
                                 std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::epsilon(),
                                 inf, -inf, std::numeric_limits<float>::quiet_NaN()};
    // Both sides of each end of the range taken without the text.
    for (const float edge : {std::ldexp(1.0f, -41), std::ldexp(1.0f, 40)}) {
        float up = edge;
        float down = edge;
        // Each pass moves one float further from the edge, giving three neighbours above and three
        // below. The edge itself is added after the loop.
        for (int i = 0; i < 3; ++i)
            values.insert(values.end(), {up = std::nextafter(up, inf), down = std::nextafter(down, 0.0f)});
        values.push_back(edge);
    }
    // The exponents run past both ends of the normal range. From 1e39 and 2^129 upwards the values
    // are infinity, while 2^-129 and below are subnormal.
    for (int e = -45; e <= 45; ++e) {
        const float power = std::pow(10.0f, float(e));
        values.insert(values.end(), {power, std::nextafter(power, 0.0f), std::nextafter(power, inf)});
        values.push_back(std::ldexp(1.0f, e * 3));
    }
    std::mt19937 random(35);
    for (int i = 0; i < 300000; ++i) {
        values.push_back(anyFloat(random));
        values.push_back(STKTCTableDataManager::roundToFloat(float(std::uniform_real_distribution<double>(0, 1e5)(random))));
        // A multiple of one to four of a rounded value, computed in float and not rounded again,
        // so it may need more digits than the value itself.
        values.push_back(float((1 + random() % 4) * STKTCTableDataManager::roundToFloat(float(random() % 100000000) / 1000)));
    }
    for (const float value : values) {
        const double text = textForm(value);
        const double direct = STKTCTableDataManager::decimalValue(value);
        ASSERT_EQ(std::memcmp(&text, &direct, sizeof text), 0) << value;
    }
}

// The plain decimals read without the parser agree with it, bit for bit, and
// every other text goes to it.
TEST(SizeTexts, NumbersReadAsTheParserReadsThem)
{
    // Picked around the limits: a whole number of 15 digits fits a double exactly, while
    // 9999999999999999 lies above 2^53 and does not. 2147483647 is the largest int and 2147483648
    // is one too many. Signs, blanks, exponents, hexadecimal and full-width digits are there to go
    // to the parser.
    std::vector<QString> texts = {"0", "1", "10", "200", "0.5", "1.5", "1000.25", "007", "0.000000000000001",
                                  "999999999999999", "9999999999999999", "123456789.123456", "12345678.1234567",
                                  "1.", ".5", "", ".", "1..2", "1.2.3", "-3", "+3", " 3", "3 ", "1e3", "1E-2",
                                  "inf", "nan", "0x10", "1,5", "2147483647", "2147483648", "999999999", "1000000000",
                                  "-0", "00000", "12a", "a12", "1.5e", QString::fromUtf8("１２")};
    std::mt19937 random(7);
    const char alphabet[] = "0123456789.";
    for (int i = 0; i < 200000; ++i) {
        QString text;
        // Lengths run from 0 to 18. Odd passes draw from all eleven characters, so several points
        // can occur; even passes draw digits alone.
        for (int n = int(random() % 19); n > 0; --n)
            text += QLatin1Char(alphabet[random() % (i % 2 ? 11 : 10)]);
        texts.push_back(text);
    }
    for (const QString& text : texts) {
        bool expectedOk = false;
        // Starts as true, so a refusal that forgets to set the flag is caught.
        bool ok = !expectedOk;
        const double expected = text.toDouble(&expectedOk);
        const double read = STKTCTableDataManager::readNumber(QStringRef(&text), &ok);
        ASSERT_EQ(ok, expectedOk) << text.toStdString();
        ASSERT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text.toStdString();
        // toInt gives 0 for what is no whole number in range, so 1.5 and 2147483648 must both read
        // as 0 here.
        ASSERT_EQ(STKTCTableDataManager::readInteger(text), text.toInt(nullptr, 10)) << text.toStdString();
    }
}

TEST(SizeTexts, Normalisation)
{
    // removeSpaces takes out blanks anywhere but leaves the tab, which trimToUpper then strips
    // from the end.
    QString text = QStringLiteral(" m 20\t ");
    STKTCTableDataManager::removeSpaces(text);
    EXPECT_EQ(text, "m20\t");
    STKTCTableDataManager::trimToUpper(text);
    EXPECT_EQ(text, "M20");
    // Upper case already, and letters beyond ASCII.
    const struct {
        const char* text;
        const char* cleaned;
    } cases[] = {{" HW200*200 ", "HW200*200"}, {"äb", "ÄB"}, {"口50*5", "口50*5"}, {"Aé", "AÉ"}, {"", ""}};
    for (const auto& c : cases) {
        QString cleaned = QString::fromUtf8(c.text);
        // Shares its data with cleaned until one of them is changed. Editing the characters in
        // place without detaching would alter this copy too.
        const QString shared = cleaned;
        STKTCTableDataManager::trimToUpper(cleaned);
        EXPECT_EQ(cleaned, QString::fromUtf8(c.cleaned));
        EXPECT_EQ(shared, QString::fromUtf8(c.text));
    }
    EXPECT_TRUE(STKTCTableDataManager::matchesPattern("A12b", "[A-Za-z0-9]{1,}"));
    // The pattern has to cover the whole text: A and 12 would each match alone, but the hyphen
    // makes A-12 fail.
    EXPECT_FALSE(STKTCTableDataManager::matchesPattern("A-12", "[A-Za-z0-9]{1,}"));
}

TEST_F(InputTest, SizeKindsWithTheProjectsCustomSections)
{
    const TBLTable custom = table("CustomHotRolledSection");
    const TBLRecord r = custom.newRecord();
    r.setAsString("Norm", "my 100");
    custom.append(r);
    const struct {
        const char* size;
        // The kinds are 0 plate, 1 hot rolled, 2 welded, 3 custom section of the project, 4 empty
        // or unknown, 5 ball and 6 pattern plate. The text comes back cleaned, and completed if
        // welded.
        int kind;
        const char* after;
    } cases[] = {
        {"", 4, ""},          {"MY100", 3, "MY100"}, {" my 100 ", 3, "MY100"}, {"10*200", 0, "10*200"},
        {"I20A", 1, "I20A"},  {"H400*200*8*12", 2, "H400*200*8*12*12"},    {"WS300*8", 5, "WS300*8"},
        {"菱形4.5*1200", 6, "菱形4.5*1200"}, {"ABC", 4, "ABC"},
    };
    for (const auto& c : cases) {
        QString size = QString::fromUtf8(c.size);
        EXPECT_EQ(calc->getSizeKind(size), c.kind) << c.size;
        EXPECT_EQ(size, QString::fromUtf8(c.after)) << c.size;
        EXPECT_EQ(calc->isWeldSection(QString::fromUtf8(c.size)), c.kind == 2) << c.size;
    }
    // The welded-section test without a cleaned copy agrees with the full
    // classification where cleaning changes the first letter or the size is
    // a custom section's name.
    r.setAsString("Norm", "h 400*200*8*12");
    // Blanks are dropped but an inner tab stays. So hw200*200*8*12 is rolled, while a tab between
    // h and w hides the second letter and the size counts as welded.
    const struct {
        const char* size;
        bool weld;
    } welds[] = {
        {" h400*200*8*12*12", true}, {"\t b300*200*8*10", true}, {"hd 200*200", true},
        {"+1*2*3*4*5*6*7*8*9*10", true}, {"t200*100*8*10", true}, {"H400*200*8*12", false},
        {"HW200*200*8*12", false}, {"H400", false}, {"h400x200", false}, {" ", false},
        {"\t", false}, {"10*200", false}, {"x h400*200*8*12*12", false}, {"T", false},
        // Rolled sections are told by their second letter, spaces dropped, before welded ones;
        // a letter beyond ASCII is none of theirs.
        {"hw200*200*8*12", false}, {" H N400*200*8*13", false}, {"tw200*100*8*10", false},
        {"h\tw200*200*8*12", true}, {"hẗ200*200*8*12", true}, {"hb400*200*8*12*10*10", true},
    };
    for (const auto& c : welds) {
        QString size = QString::fromUtf8(c.size);
        // Must run before getSizeKind, which cleans size in place; afterwards the raw text would
        // no longer be tested.
        EXPECT_EQ(calc->isWeldSection(size), c.weld) << c.size;
        EXPECT_EQ(calc->getSizeKind(size) == 2, c.weld) << c.size;
    }
    r.setAsString("Norm", "my 100");
    QString norm = "my100";
    // Returns the row's id and leaves the cleaned name in its argument; a name that is not found
    // gives -1.
    EXPECT_EQ(calc->findCustomSectionId(norm), r.id());
    EXPECT_EQ(norm, "MY100");

    // A stored name matches as it reads once cleaned the way a size is: spaces
    // removed anywhere, other white space trimmed only at the ends, upper case.
    const struct {
        const char* stored;
        const char* size;
        bool found;
    } names[] = {
        {"\t hw 5 \n", "HW5", true}, {"hw\t5", "HW5", false}, {"hw\t5", "hw\t5", true},
        {"hw5x", "HW5", false},      {"hw", "HW5", false},      {" \t ", "", true},
    };
    // Names are compared whole, so hw5x and hw both miss HW5. A stored name of white space alone
    // cleans to nothing and matches the empty size.
    for (const auto& c : names) {
        r.setAsString("Norm", QString::fromLatin1(c.stored));
        QString size = QString::fromLatin1(c.size);
        EXPECT_EQ(calc->findCustomSectionId(size), c.found ? r.id() : -1) << c.stored << " / " << c.size;
    }
}

// Every welded family is read into its split plates' arguments as its row says,
// under the section type its dictionary index names; sizes marked as no plain list
// name their family but are not split.
TEST_F(InputTest, WeldedSizesAreReadAsTheirFamilysRowSays)
{
    for (const STKTCWeldFamily& f : stktcWeldFamilies) {
        if (!f.splitByCount)
            continue;
        QString size = QString(QLatin1Char(f.lead)) + (f.second ? QString(QLatin1Char(f.second)) : QString());
        // Each number differs, so swapped arguments would show. A family led by B with three parts
        // gives B100*101.5*102, and the .5 checks that fractions survive.
        for (int i = 0; i < f.parts; ++i)
            size += (i ? "*" : "") + QString::number(100 + i) + (i == 1 ? ".5" : "");
        // A start value that none of the expected results uses, so the check below proves that the
        // call has set the type.
        int typeId = -7;
        std::map<QString, double> arguments;
        EXPECT_TRUE(calc->parseWeldSection(size, typeId, arguments)) << size.toStdString();
        EXPECT_EQ(typeId, stktcWeldSectionType(f.index)) << f.index;
        // A family that repeats its last number yields one argument more than the size has parts.
        ASSERT_EQ(int(arguments.size()), f.parts + (f.repeatsLast ? 1 : 0)) << f.index;
        const TBLView names = sysTable("WeldSectionArgsDict").createView(QStringLiteral("SectionType == %1").arg(typeId));
        EXPECT_EQ(arguments.at(names.record(1).asString("ArgName")), 101.5) << f.index;
        // The last number, or the one before repeated where the size leaves it out.
        const double last = f.parts == 2 ? 101.5 : 100 + f.parts - 1;
        EXPECT_EQ(arguments.at(names.record(names.recordCount() - 1).asString("ArgName")), last) << f.index;
    }
    const struct {
        const char* size;
        bool split;
        // A refused size can still name its type, as H300/500*200*8*10*12 does with 13. X100*10
        // and the empty text give -99, while H200+300*200*8*10 leaves the -7 passed in.
        int type;
    } cases[] = {
        {"H300~500*200*8*10*12*6000", false, 19}, {"H300/500*200*8*10*12", false, 13},
        {"H300~500/200*8*10*12", false, 19},      {"HD300~500*8", false, 15},
        {"H200+300*200*8*10", false, -7},         {"H300*500*200*8*10*12*6000", false, 12},
        {"X100*10", false, -99},                  {"", false, -99},
        {"B300*200*8", true, 14},                 {"+100*200", false, 16},
    };
    for (const auto& c : cases) {
        int typeId = -7;
        std::map<QString, double> arguments;
        EXPECT_EQ(calc->parseWeldSection(QString::fromUtf8(c.size), typeId, arguments), c.split) << c.size;
        EXPECT_EQ(typeId, c.type) << c.size;
        // A refused size must leave no partial arguments behind.
        EXPECT_EQ(arguments.empty(), !c.split) << c.size;
    }
}

TEST_F(InputTest, CheckSizeText)
{
    // The part kinds are 螺栓 bolt, 栓钉 stud, 地脚螺栓 anchor bolt and 柱身 column shaft. The kind decides
    // what a bare number means: 20 is completed to M20 for a bolt and Ф20 for a stud, 30 to D30
    // for an anchor bolt, and 20 is refused for a column shaft.
    const struct {
        const char* kind;
        const char* text;
        bool accepted;
        // The caller's text after the call: cleaned, but without the added prefix. The prefixed
        // form goes to calc->completedSize.
        const char* normalised;
        const char* completed;
        const char* mode;
        bool prompt;
    } cases[] = {
        {"螺栓", " m 20 ", true, "M20", "M20", "Front", false},
        {"螺栓", "20", true, "20", "M20", "Front", false},
        {"螺栓", "M20.5", false, "M20.5", "M20.5", "Front", true},
        {"螺栓", "M20*80", false, "M20*80", "M20*80", "Front", true},
        {"栓钉", "20", true, "20", "Ф20", "Front", false},
        {"栓钉", "ф20", true, "Ф20", "Ф20", "Front", false},
        {"地脚螺栓", "30", true, "30", "D30", "Section", false},
        {"地脚螺栓", "30.5", true, "30.5", "D30.5", "Section", false},
        {"地脚螺栓", "d30", true, "D30", "D30", "Section", false},
        {"地脚螺栓", "M30", false, "M30", "M30", "Section", true},
        {"柱身", "", true, "", "", "", false},
        {"柱身", "i20a", true, "I20A", "I20A", "", false},
        {"柱身", "口200*10", true, "口200*10", "口200*10", "", false},
        {"柱身", "[16A", true, "[16A", "[16A", "", false},
        {"柱身", "200*10", true, "200*10", "200*10", "", false},
        {"柱身", "+400*200*8*12*12*400*200*8*12*12", true, "+400*200*8*12*12*400*200*8*12*12", "", "", false},
        {"柱身", "20", false, "20", "20", "", true},
        {"柱身", "圆豆形4.5*1200", true, "圆豆形4.5*1200", "圆豆形4.5*1200", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.text);
        const TBLRecord rec = addDetail(QString::fromUtf8(c.kind));
        prompt.dialogs.clear();
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(calc->checkSizeText(rec, text), c.accepted);
        EXPECT_EQ(text, QString::fromUtf8(c.normalised));
        // An empty expectation means that completedSize is not checked for this row.
        if (*c.completed)
            EXPECT_EQ(calc->completedSize, QString::fromUtf8(c.completed));
        // Set to 1 for an accepted size of a connector, the kinds with a mode; accepted sections
        // and plates leave it 0.
        EXPECT_EQ(calc->sizeCompleted, c.accepted && std::string(c.mode).size() ? 1 : 0);
        EXPECT_EQ(calc->sizeMode, QString::fromUtf8(c.mode));
        EXPECT_EQ(prompt.dialogs.size(), c.prompt ? 1 : 0);
    }
}

TEST_F(InputTest, TheHelpFileIsShownForAnUnknownSizeAndHintsForConnectors)
{
    QString text = "20";
    EXPECT_FALSE(calc->checkSizeText(addDetail(), text));
    ASSERT_EQ(prompt.dialogs.size(), 1);
    // The prompt records a dialog by class name and title instead of showing it.
    EXPECT_EQ(prompt.dialogs.at(0), QString::fromUtf8("QDialog: 规格输入"));
    text = "M20.5";
    EXPECT_FALSE(calc->checkSizeText(addDetail(QString::fromUtf8("螺栓")), text));
    EXPECT_TRUE(prompt.dialogs.at(1).startsWith(QString::fromUtf8("QDialog: 螺栓的输入方式:|栓钉、螺栓")));
    const TBLRecord applied = addDetail(QString::fromUtf8("螺栓"));
    text = "20";
    ASSERT_TRUE(calc->checkSizeText(applied, text));
    // Takes no arguments: it writes the completed size that the preceding checkSizeText left in
    // calc to that call's row. The check therefore has to come first, and text itself is still 20.
    calc->applyCompletedSize();
    EXPECT_EQ(applied.asString("Size"), "M20");
}

// The size help and the connector hint close with Return as with Escape, the
// keys going to their button, with nothing of the text selected.
TEST_F(InputTest, TheSizeHelpClosesFromTheKeyboard)
{
    // Without the recording prompt the dialogs really open and block, which the key presses need.
    STKTCPrompt::setInstance(nullptr);
    for (const char* kind : {"", "螺栓"}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            SCOPED_TRACE(std::string(kind) + (key == Qt::Key_Return ? " Return" : " Escape"));
            // Both start at the failing value, so the test fails if the timer's code never reaches
            // the dialog.
            bool selected = true, closed = false;
            QString focus;
            // Queued before the call that opens the dialog, and run by the dialog's own event
            // loop. checkSizeText is still blocked then, so the locals captured by reference are
            // alive.
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                QWidget* focused = dialog->focusWidget() ? dialog->focusWidget() : dialog;
                focus = focused->metaObject()->className();
                selected = false;
                // A browser without text counts as selected, so an empty help text fails as well.
                for (QTextBrowser* b : dialog->findChildren<QTextBrowser*>())
                    selected = selected || b->textCursor().hasSelection() || b->toPlainText().isEmpty();
                QTest::keyClick(focused, key);
                closed = !dialog->isVisible();
                // If the key did not close the dialog, it is closed here. Otherwise checkSizeText
                // would not return and the failure could not be reported.
                if (!closed)
                    dialog->reject();
            });
            QString text = *kind ? "M20.5" : "20";
            EXPECT_FALSE(calc->checkSizeText(addDetail(QString::fromUtf8(kind)), text));
            EXPECT_TRUE(closed);
            EXPECT_FALSE(selected);
            EXPECT_EQ(focus, "QPushButton");
        }
    }
    // Puts the fixture's recording prompt back.
    STKTCPrompt::setInstance(&prompt);
}

TEST_F(InputTest, PanelPartsTakeANumber)
{
    const TBLView types = sysTable("ElementTypeDict").createView("GroupID = 2");
    ASSERT_GT(types.recordCount(), 0);
    // The element's type makes the rows below it panel parts, so it is set before any size is
    // checked.
    element.setAsInteger("ElementType", types.record(0).asInteger("TypeID"));
    const TBLRecord rec = addDetail();
    ASSERT_TRUE(calc->isPanelElement());
    // Both ends of the range, 0 and 1000000, are accepted, and so are fractions.
    for (const char* ok : {"0", "1000000", "3.5"}) {
        QString t = ok;
        EXPECT_TRUE(calc->checkSizeText(rec, t)) << ok;
    }
    for (const char* bad : {"-1", "1000001", "A1"}) {
        QString t = bad;
        EXPECT_FALSE(calc->checkSizeText(rec, t)) << bad;
    }
    // One dialog for each of the three refused texts and none for the accepted ones.
    EXPECT_EQ(prompt.dialogs.size(), 3);
    EXPECT_TRUE(prompt.dialogs.last().contains(QString::fromUtf8("面板零件的输入方式:")));
}

// Every example of the shipped help text classifies as its heading says.
TEST_F(InputTest, TheHelpFilesExamplesClassifyAsListed)
{
    QFile file(STKTCAppFolders::programFolder() + "SizePrompt.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    const QMap<QString, int> kinds = {{"钢板", 0}, {"热轧型钢", 1}, {"焊接型钢", 2}, {"球", 5}, {"花纹钢板", 6}};
    int kind = -1;
    int examples = 0;
    for (const QString& line : lines) {
        // A line starting in the first column is a heading and sets the kind for the indented
        // lines below it. The text before the full-width bracket is looked up; an unlisted heading
        // gives -1, and its examples are skipped.
        if (!line.isEmpty() && !line.startsWith(' ')) {
            const QString head = line.section(QString::fromUtf8("（"), 0, 0).trimmed();
            kind = kinds.value(head, -1);
            continue;
        }
        const int at = line.indexOf(QString::fromUtf8("例："));
        if (kind < 0 || at < 0)
            continue;
        // Skips the two characters of the marker and stops at a bracketed remark. An indented
        // 例：10*200 或 12*300（…） gives the two examples 10*200 and 12*300.
        QString rest = line.mid(at + 2).section(QString::fromUtf8("（"), 0, 0);
        for (QString example : rest.split(QString::fromUtf8(" 或 "))) {
            example = example.trimmed();
            // getSizeKind and checkSizeText may rewrite their argument, so each gets its own copy
            // of the example.
            QString size = example;
            EXPECT_EQ(calc->getSizeKind(size), kind) << example.toStdString();
            EXPECT_EQ(calc->isWeldSection(example), kind == 2) << example.toStdString();
            QString checked = example;
            EXPECT_TRUE(calc->checkSizeText(addDetail(), checked)) << example.toStdString();
            ++examples;
        }
    }
    // Keeps the test from passing on nothing if the headings or the example marker of the help
    // text change.
    EXPECT_GE(examples, 20);
}
