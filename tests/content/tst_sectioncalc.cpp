/*
 * Checks how the shipped tables turn a typed welded size into the texts of its plates. weldType
 * splits the size into a type and values, WeldSectionArgsDict tells which field of
 * SectionCalculate takes which value, and WeldSplitDict names the fields to read back as plates.
 * All cases write to the one record of SectionCalculate, so its stored fields are cleared before
 * each of them.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "STKTDBConsts.h"
#include "TBLFieldSchema.h"
#include "TBLRecord.h"
#include "TBLTableSchema.h"
#include "TBLView.h"

using namespace content;

namespace {

// The welded type and the argument values of a typed size, as the size classifier reads it.
int weldType(const QString& size, QStringList* values)
{
    // Each rule pairs a number of parts with a type. HB and HD must stand before H, because the
    // first prefix with a fitting rule wins and their sizes start with H too.
    static const QVector<QPair<QString, QVector<QPair<int, int>>>> prefixes = {
        {"HB", {{6, 18}}}, {"HD", {{2, 15}}}, {"H", {{4, 12}, {5, 12}, {6, 13}, {7, 19}}},
        {"B", {{4, 14}}}, {"+", {{10, 16}}}, {"T", {{4, 17}}},
    };
    // H400*200*8*12 has three stars and so four parts.
    const int parts = size.count(QLatin1Char('*')) + 1;
    for (const auto& p : prefixes) {
        if (!size.startsWith(p.first))
            continue;
        for (const auto& rule : p.second) {
            if (rule.first != parts)
                continue;
            *values = size.mid(p.first.size()).split(QLatin1Char('*'));
            // H400*200*8*12 becomes 400, 200, 8, 12, 12 and shares type 12 with the five-part
            // form.
            if (size.startsWith(QLatin1Char('H')) && parts == 4 && p.first == QLatin1String("H"))
                values->append(values->last()); // the last thickness given twice
            return rule.second;
        }
    }
    // No rule fits; values is left as it was.
    return -1;
}

} // namespace

TEST(ContentSectionCalculate, SplitsWeldedSizesIntoTheirPlates)
{
    struct Case {
        const char* size;
        QStringList plates;
        QVector<QPair<const char*, double>> extra;
    };
    // Traced webs: 400 - 12 - 12 = 376, and for the cross (376 - 8) / 2 = 184. The tube's 1539.38
    // is pi * (500 - 10). The tapered H has a mean height of 500, less 12 and 14 gives 474, and
    // its slope sqrt(3000*3000 + 200*200) = 3006.66 is cut to 3006.
    const QVector<Case> cases = {
        {"H400*200*8*12*12", {"12*200", "12*200", "8*376"}, {}},
        {"H400*200*8*12", {"12*200", "12*200", "8*376"}, {}},
        {"H400*200*300*8*12*14", {"12*200", "14*300", "8*374"}, {}},
        {"B400*300*12*14", {"14*300", "12*372"}, {}},
        {"HD500*10", {"10*1539.38"}, {}},
        {"+400*200*8*12*12*400*200*8*12*12", {"12*200", "12*200", "8*376", "12*200", "12*200", "8*184"}, {}},
        {"T400*200*8*12", {"12*200", "8*388"}, {}},
        {"HB400*300*200*8*12*14", {"12*300", "8*374", "14*200"}, {{"D1", 50}, {"D2", 50}}},
        {"H600*400*200*8*12*14*3000", {"12*200", "14*200", "8*474"}, {{"UpLenth", 3006}}},
    };
    const TBLTable calc = shippedTable(fileProjData, QStringLiteral("SectionCalculate"));
    const TBLTable args = shippedTable(fileSysInfo, QStringLiteral("WeldSectionArgsDict"));
    const TBLTable split = shippedTable(fileSysInfo, QStringLiteral("WeldSplitDict"));
    ASSERT_EQ(calc.recordCount(), 1);
    const TBLRecord r = calc.record(0);
    const TBLFieldSchemas fields = calc.tableSchema().fieldSchemas();
    for (const Case& c : cases) {
        // Clears what the case before left in the data fields; the calculated ones cannot be set
        // and follow from these.
        for (int i = 1; i < fields.count(); ++i)
            if (fields.at(i).fieldType() == tbl::FieldData)
                r.setAsFloat(fields.at(i).fieldName(), 0);
        QStringList values;
        const int type = weldType(QString::fromUtf8(c.size), &values);
        ASSERT_GE(type, 12) << c.size;
        const TBLView names = args.createView(QStringLiteral("SectionType == %1").arg(type));
        // Must hold before the loop below, which uses ArgID as an index into values.
        ASSERT_EQ(names.recordCount(), values.size()) << c.size;
        // ArgID counts from 1, so ArgID 1 of T400*200*8*12 takes 400.
        for (int i = 0; i < names.recordCount(); ++i)
            r.setAsFloat(names.record(i).asString(QStringLiteral("ArgName")), values.at(names.record(i).asInteger(QStringLiteral("ArgID")) - 1).toDouble());
        const TBLView plates = split.createView(QStringLiteral("SectionTypeID == %1").arg(type));
        QStringList got;
        // SectionCalculateStr holds a field name, and the plate text is that field's value in r.
        // The order of the split rows is part of the expectation.
        for (int i = 0; i < plates.recordCount(); ++i)
            got.append(r.asString(plates.record(i).asString(QStringLiteral("SectionCalculateStr"))));
        EXPECT_EQ(got, c.plates) << c.size;
        for (const auto& e : c.extra)
            EXPECT_DOUBLE_EQ(r.asFloat(QString::fromLatin1(e.first)), e.second) << c.size << " " << e.first;
    }

    // A web that comes out negative carries a "-", which the program refuses.
    QStringList values;
    ASSERT_EQ(weldType(QStringLiteral("H20*200*8*12*12"), &values), 12);
    // Sets the fields by name, in the order of the typed values, without the argument dictionary.
    for (int i = 0; i < values.size(); ++i)
        r.setAsFloat(QStringList{"H", "B", "tw", "t1", "t2"}.at(i), values.at(i).toDouble());
    // 20 - 12 - 12 = -4.
    EXPECT_EQ(r.asString(QStringLiteral("WH_W")), QStringLiteral("8*-4"));
    EXPECT_TRUE(r.asString(QStringLiteral("WH_W")).contains(QLatin1Char('-')));
    // A top flange narrower than the box is no valid size.
    r.setAsFloat(QStringLiteral("B1"), 100);
    r.setAsFloat(QStringLiteral("B"), 200);
    EXPECT_EQ(r.asString(QStringLiteral("HB_TF")), QStringLiteral("-"));
}
