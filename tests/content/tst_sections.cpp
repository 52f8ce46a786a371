/*
 * Compares the rows of the shipped section dictionary with the CSV tables they come from, with
 * formulas and with a few fixed values. norms() loads the dictionary once, and the other helpers
 * and tests work on pointers into that list. Most comparisons run from the source to the
 * dictionary and then compare row counts, so that a dictionary row without a source shows up as
 * well. The last test goes the other way round and looks typed sizes up through table filters.
 */
#include <gtest/gtest.h>

#include <QHash>
#include <QSet>
#include <cmath>

#include "ContentFixture.h"
#include "STKTDBConsts.h"
#include "TBLRecord.h"
#include "TBLView.h"

using namespace content;

namespace {

// One dictionary row, with its Norm text split at the first blank: "I20a 200*100*7*11.4" has the
// name I20a and the detail 200*100*7*11.4.
struct Norm {
    int id;
    int type;
    QString name;   // first word of Norm
    QString detail; // after the blank, if any
    double weight;
    double area;
    int color;
};

// Filled on the first call and kept for the whole run. find and the name maps hand out pointers
// into this list, so it must not change once it is filled.
const QVector<Norm>& norms()
{
    static QVector<Norm> all;
    if (!all.isEmpty())
        return all;
    const TBLTable t = shippedTable(fileSysInfo, tableSectionInfoDict);
    for (int i = 0; i < t.recordCount(); ++i) {
        const TBLRecord r = t.record(i);
        const QString norm = r.asString(fieldNorm);
        const int blank = norm.indexOf(QLatin1Char(' '));
        // A Norm without a blank, such as L20*3, is all name and gets a null detail.
        all.append({r.id(), r.asInteger(fieldSectionTypeID), blank < 0 ? norm : norm.left(blank),
                    blank < 0 ? QString() : norm.mid(blank + 1), r.asFloat(fieldWeightPerM),
                    r.asFloat(fieldAreaOfPerMeter), r.asInteger(QStringLiteral("Color"))});
    }
    return all;
}

// The row of a type by its name (and detail when given); null when none.
const Norm* find(int type, const QString& name, const QString& detail = QString())
{
    // Walks the rows in table order, so the first of several equal names wins. A null detail
    // matches any row; an empty one that is not null would match only rows without a detail.
    for (const Norm& n : norms())
        if (n.type == type && n.name == name && (detail.isNull() || n.detail == detail))
            return &n;
    return nullptr;
}

// Equal to the source's text at the precision it is printed with.
::testing::AssertionResult asPrinted(double value, const QString& text)
{
    // The tolerance is half a unit of the last printed digit. "27.929" has three decimals and
    // allows 0.0005, "5.20" allows 0.005 as its trailing zero counts, and "896" allows 0.5. The
    // tiny addend covers floating-point error at the limit.
    const int dot = text.indexOf(QLatin1Char('.'));
    const int decimals = dot < 0 ? 0 : text.size() - dot - 1;
    if (std::fabs(value - text.toDouble()) <= 0.5 * std::pow(10.0, -decimals) + 1e-12)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << value << " differs from " << text.toStdString();
}

// Brings numbers to one spelling, so that "12.0" and "12" both give 12 and a CSV cell matches the
// dictionary's text.
QString dims(const QStringList& values)
{
    QStringList out;
    for (const QString& v : values)
        out.append(QString::number(v.toDouble(), 'g', 15));
    return out.join(QLatin1Char('*'));
}

// Sources write sizes with a multiplication sign or an x, the dictionary with a star: 20x3 becomes
// 20*3. The text is taken by value because replace changes it in place.
QString sizeName(QString text)
{
    return text.replace(QChar(0xD7), QLatin1Char('*')).replace(QLatin1Char('x'), QLatin1Char('*'));
}

} // namespace

TEST(ContentSections, HotRolledRowsCarryTheStandardsTableValues)
{
    // The columns count from 0.
    struct Source {
        int type;
        const char* prefix;
        const char* file;
        int weightColumn;
        int areaColumn;
        QVector<int> detail; // columns of the norm's detail
    };
    // Both kinds of angle share the prefix L; only the type tells their rows apart.
    const Source sources[] = {
        {0, "I", "IBeam.csv", 8, 9, {1, 2, 3, 4}},
        {1, "[", "CSteel.csv", 8, 9, {1, 2, 3, 4}},
        {2, "L", "ASteel.csv", 5, 6, {}},
        {3, "L", "UASteel.csv", 6, 7, {}},
    };
    int checked = 0;
    for (const Source& s : sources) {
        const QVector<QStringList> rows = readCsv(sourcePath(QStringLiteral("sources/sections/") + s.file));
        // Row 0 is the heading.
        for (int i = 1; i < rows.size(); ++i) {
            const QStringList& r = rows.at(i);
            const QString name = QString::fromUtf8(s.prefix) + sizeName(r.at(0));
            QStringList detail;
            for (int c : s.detail)
                detail.append(r.at(c));
            // Angles pass a null detail, which find takes as "any".
            const Norm* n = find(s.type, name, s.detail.isEmpty() ? QString() : dims(detail));
            ASSERT_TRUE(n) << name.toStdString();
            EXPECT_TRUE(asPrinted(n->weight, r.at(s.weightColumn))) << name.toStdString();
            if (name == QStringLiteral("[25a")) {
                // The source's 0.722 is out of line with its family; the dictionary marks its own value.
                EXPECT_DOUBLE_EQ(n->area, 0.772);
                EXPECT_EQ(n->color, 1);
            } else {
                EXPECT_TRUE(asPrinted(n->area, r.at(s.areaColumn))) << name.toStdString();
                EXPECT_EQ(n->color, 0) << name.toStdString();
            }
            ++checked;
        }
        // Each source row was found above, so equal counts leave no dictionary row of this type
        // without a source.
        EXPECT_EQ(std::count_if(norms().begin(), norms().end(), [&](const Norm& n) { return n.type == s.type; }),
                  rows.size() - 1);
    }
    // A fixed total of 301 rows, so that a CSV and a dictionary shortened together do not pass.
    EXPECT_EQ(checked, 45 + 41 + 144 + 71);
}

TEST(ContentSections, HAndTRowsCarryTheirTableValues)
{
    // Rows the H table lacks, with their published values.
    const QVector<QStringList> missing = {
        {"558", "452", "65", "100", "896", "2.76"},    {"475", "151.5", "8.5", "15.5", "67.6", "1.52"},
        {"482", "153.5", "10.5", "19", "83.5", "1.53"}, {"1548", "508", "32", "60", "843", "5.01"},
        {"1634", "504", "30", "53", "785", "5.17"},    {"1644", "506", "32", "58", "851", "5.20"},
        {"1654", "508", "34", "63", "916", "5.22"},    {"1678", "553", "30", "50", "812", "5.46"},
        {"1728", "552", "30", "50", "823", "5.55"},
    };
    QVector<QStringList> rows;
    QSet<QString> seen;
    const QVector<QStringList> table = readCsv(sourcePath(QStringLiteral("sources/sections/GB11263.csv")));
    for (int i = 1; i < table.size(); ++i) {
        const QStringList& r = table.at(i);
        if (r.at(0) == QLatin1String("HK"))
            continue;
        // Keeps class, four dimensions, weight and area. Source columns 5 and 6 are dropped, so
        // weight moves from 7 to 5 and area from 8 to 6, the layout the added rows below have too.
        rows.append({r.at(0), r.at(1), r.at(2), r.at(3), r.at(4), r.at(7), r.at(8)});
    }
    for (const QStringList& m : missing)
        rows.append(QStringList{QStringLiteral("H")} + m);
    int h = 0, t = 0;
    for (const QStringList& r : rows) {
        const int type = r.at(0) == QLatin1String("T") ? 10 : 6;
        const QString detail = dims(r.mid(1, 4));
        // The key joins class and dimensions, so a repeated size does not raise the counts
        // compared at the end.
        if (seen.contains(r.at(0) + detail))
            continue; // a size the table lists twice is one row
        seen.insert(r.at(0) + detail);
        const Norm* n = nullptr;
        // Searches by detail and not with find, because the source row gives real dimensions while
        // the dictionary's name is a nominal size that several rows may share.
        for (const Norm& x : norms())
            if (x.type == type && x.detail == detail)
                n = &x;
        ASSERT_TRUE(n) << detail.toStdString();
        EXPECT_TRUE(asPrinted(n->weight, r.at(5))) << detail.toStdString();
        EXPECT_TRUE(asPrinted(n->area, r.at(6))) << detail.toStdString();
        EXPECT_TRUE(n->name.startsWith(type == 6 ? QStringLiteral("H") : QStringLiteral("T"))) << n->name.toStdString();
        ++(type == 6 ? h : t);
    }
    // With repeats left out, equal counts mean that the dictionary has no H row beyond the table
    // and the added ones; the next line does the same for T.
    EXPECT_EQ(h, std::count_if(norms().begin(), norms().end(), [](const Norm& n) { return n.type == 6; }));
    EXPECT_EQ(t, std::count_if(norms().begin(), norms().end(), [](const Norm& n) { return n.type == 10; }));
    EXPECT_EQ(t, 80);
}

TEST(ContentSections, PartsRowsMatchTheirTablesOrFormulas)
{
    // Maps the names of one type to their rows. A repeated name would replace the earlier entry,
    // so the size of the map is the number of different names.
    auto byName = [](int type) {
        QHash<QString, const Norm*> m;
        for (const Norm& n : norms())
            if (n.type == type)
                m.insert(n.name, &n);
        return m;
    };
    // Pipes and bars: every dictionary row is a row of its table.
    const QHash<QString, const Norm*> pipes = byName(4), bars = byName(5), tubes = byName(9);
    int pipeRows = 0, barRows = 0, tubeRows = 0;
    for (const QStringList& r : readCsv(sourcePath(QStringLiteral("sources/parts/pipes_circular.csv"))).mid(1)) {
        const Norm* n = pipes.value(QStringLiteral("D") + dims({r.at(0), r.at(1)}));
        // The pipe table may list more sizes than the dictionary. The count after the loop makes
        // sure that the dictionary's pipes were all met.
        if (!n)
            continue;
        ++pipeRows;
        EXPECT_TRUE(asPrinted(n->weight, r.at(3))) << n->name.toStdString();
        EXPECT_TRUE(asPrinted(n->area, r.at(4))) << n->name.toStdString();
        const double d = r.at(0).toDouble(), wall = r.at(1).toDouble();
        // The factor is pi times 7.85e-3, for steel of 7850 kg per cubic metre. D159*6 gives
        // 0.0246615 * 6 * 153 = 22.639.
        EXPECT_NEAR(n->weight, 0.0246615 * wall * (d - wall), 0.0006);
    }
    EXPECT_EQ(pipeRows, pipes.size());
    for (const QStringList& r : readCsv(sourcePath(QStringLiteral("sources/parts/bars_round_square.csv"))).mid(1)) {
        // The file also lists other bars; only round ones are compared.
        if (r.at(0) != QLatin1String("round"))
            continue;
        const Norm* n = bars.value(QStringLiteral("D") + dims({r.at(1)}));
        // Unlike a pipe, a round bar of the table that the dictionary lacks is an error.
        ASSERT_TRUE(n) << r.at(1).toStdString();
        ++barRows;
        EXPECT_TRUE(asPrinted(n->weight, r.at(3)));
        EXPECT_TRUE(asPrinted(n->area, r.at(4)));
    }
    EXPECT_EQ(barRows, bars.size());
    for (const QStringList& r : readCsv(sourcePath(QStringLiteral("sources/parts/hollow_sections_rect_gbt6728.csv"))).mid(1)) {
        const double b = r.at(1).toDouble(), hh = r.at(2).toDouble();
        // A square tube is named by one side and its wall, as in 口100*4. A rectangular one has the
        // longer side first, whichever column holds it: 100, 200 and 6 give 口200*100*6.
        const QString name = r.at(0) == QLatin1String("SHS")
            ? QStringLiteral("口") + dims({r.at(1), r.at(3)})
            : QStringLiteral("口") + dims({QString::number(qMax(b, hh)), QString::number(qMin(b, hh)), r.at(3)});
        const Norm* n = tubes.value(name);
        ASSERT_TRUE(n) << name.toStdString();
        ++tubeRows;
        EXPECT_TRUE(asPrinted(n->weight, r.at(7)));
        EXPECT_TRUE(asPrinted(n->area, r.at(8)));
    }
    EXPECT_EQ(tubeRows, tubes.size());
    // C and Z: the table's rows as given, the purlin grid by the lipped-section formula.
    for (int type : {7, 8}) {
        const QHash<QString, const Norm*> rows = byName(type);
        QSet<QString> fromTable;
        for (const QStringList& r : readCsv(sourcePath(QStringLiteral("sources/parts/cold_formed_c_z_gbt6723.csv"))).mid(1)) {
            if (r.at(0) != (type == 7 ? QLatin1String("C") : QLatin1String("Z")))
                continue;
            // Column 1 is not part of the name; the four dimensions start at column 2.
            const QString name = r.at(0) + dims(r.mid(2, 4));
            const Norm* n = rows.value(name);
            ASSERT_TRUE(n) << name.toStdString();
            // Remembered so that the formula check below leaves these rows out.
            fromTable.insert(name);
            EXPECT_TRUE(asPrinted(n->weight, r.at(7)));
            EXPECT_TRUE(asPrinted(n->area, r.at(8)));
            EXPECT_EQ(n->color, 0);
        }
        for (const Norm* n : rows) {
            // Table rows need not follow the formula: for C160*60*20*2.5 it gives 5.915 kg/m,
            // while the dictionary has 5.87.
            if (fromTable.contains(n->name))
                continue;
            const QStringList p = n->name.mid(1).split(QLatin1Char('*'));
            ASSERT_EQ(p.size(), 4);
            const double hh = p[0].toDouble(), b = p[1].toDouble(), c = p[2].toDouble(), wall = p[3].toDouble();
            // Cross-section in square millimetres: the wall times the length of the unfolded
            // strip. For 160*60*20*2.5 that is 2.5 * (160 + 120 + 40 - 18.585) = 753.54.
            const double a = wall * (hh + 2 * b + 2 * c - 7.434 * wall);
            EXPECT_NEAR(n->weight, a * 7.85e-3, 0.0005) << n->name.toStdString();
            // a / wall is the strip's width in millimetres; both faces count, and dividing by 1000
            // gives square metres per metre of length.
            EXPECT_NEAR(n->area, 2 * a / wall / 1000, 0.0005) << n->name.toStdString();
            // Rows worked out by the formula are marked 2, rows taken from the table 0.
            EXPECT_EQ(n->color, 2);
        }
    }
}

TEST(ContentSections, SpotValues)
{
    struct Spot {
        int type;
        const char* name;
        double weight;
        double area;
    };
    // Fixed here by hand, so an error made alike in a CSV and in the dictionary still shows.
    // HW200*200 and HN400*200 stand for the first row of that name.
    const Spot spots[] = {
        {0, "I20a", 27.929, 0.742},  {1, "[5", 5.438, 0.226},       {2, "L20*3", 0.889, 0.078},
        {6, "HW200*200", 49.9, 1.16}, {4, "D159*6", 22.639, 0.4995}, {5, "D20", 2.466, 0.0628},
        {9, "口100*4", 11.734, 0.3863}, {7, "C160*60*20*2.5", 5.87, 0.603}, {6, "HN400*200", 65.4, 1.56},
    };
    for (const Spot& s : spots) {
        const Norm* n = find(s.type, QString::fromUtf8(s.name));
        ASSERT_TRUE(n) << s.name;
        // Compared exactly, without the printing tolerance of asPrinted.
        EXPECT_DOUBLE_EQ(n->weight, s.weight) << s.name;
        EXPECT_DOUBLE_EQ(n->area, s.area) << s.name;
    }
}

TEST(ContentSections, NamesAreUniqueAndTheClassicHSizeComesFirst)
{
    QSet<QString> keys;
    // The key of an H row reads like 6|HW200*200|200*204*12*12, that of a pipe like 4|D159*6.
    for (const Norm& n : norms()) {
        // H and T names repeat over the sizes of one nominal; their details tell them apart.
        const QString key = QString::number(n.type) + QLatin1Char('|') + n.name
            + (n.type == 6 || n.type == 10 ? QLatin1Char('|') + n.detail : QString());
        EXPECT_FALSE(keys.contains(key)) << key.toStdString();
        keys.insert(key);
        // Look-ups compare whole names, so a stray blank or another multiplication sign would hide
        // the row.
        EXPECT_EQ(n.name, n.name.trimmed());
        EXPECT_FALSE(n.name.contains(QChar(0xD7)) || n.name.contains(QLatin1Char('x')));
    }
    const QVector<QStringList> hbeam = readCsv(sourcePath(QStringLiteral("sources/sections/HBeam.csv")));
    for (const QStringList& r : hbeam.mid(1)) {
        // Without a detail, find returns the first row in table order, so this fixes the order of
        // the rows: a size typed by its nominal name alone must get the dimensions HBeam.csv
        // lists.
        const Norm* first = find(6, sizeName(r.at(0)));
        ASSERT_TRUE(first) << r.at(0).toStdString();
        EXPECT_EQ(first->detail, dims(r.mid(1, 4))) << r.at(0).toStdString();
    }
}

TEST(ContentSections, TypedSizesFindTheirRowsThroughTheLookUpFilters)
{
    // The look-up of a typed hot-rolled size: upper case but a trailing grade letter,
    // "F" for the record-10 index, H and T sizes of four parts by detail and class.
    const TBLTable info = shippedTable(fileSysInfo, tableSectionInfoDict);
    const QString square = shippedTable(fileSysInfo, tableSectionTypeDict).recordByID(10).asString(QStringLiteral("Index"));
    // Returns the full Norm of the row found, or a null text when there is none.
    auto lookUp = [&](QString size) {
        // i20A becomes I20A here and I20a below, the dictionary's spelling.
        size = size.toUpper();
        if (size.at(size.size() - 1).isLetter())
            size[size.size() - 1] = size.at(size.size() - 1).toLower();
        // F100*4 becomes 口100*4.
        if (size.startsWith(QLatin1Char('F')))
            size = square + size.mid(1);
        const QString cls = size.left(2);
        // HW200*204*12*12 has three stars and is searched by its dimensions within class HW, which
        // finds the row named HW200*200. HW200*200 has one star and is searched by name.
        const bool byDetail = QStringList{"HW", "HM", "HN", "HT", "TW", "TM", "TN"}.contains(cls) && size.count(QLatin1Char('*')) == 3;
        const TBLView v = info.createView(byDetail
            ? QStringLiteral("(Pos('%1',Norm)>0) and (ShortCut = '%2')").arg(size.mid(2), cls)
            : QStringLiteral("Pos('%1',Norm)>0").arg(size));
        for (int i = 0; i < v.recordCount(); ++i) {
            const QString norm = v.record(i).asString(fieldNorm);
            // Pos also accepts longer texts that merely contain the size, as D203*6 contains D20,
            // so a search by name needs the whole first word to be equal. A search by detail takes
            // the first row.
            if (byDetail || norm.split(QLatin1Char(' ')).first() == size)
                return norm;
        }
        return QString();
    };
    const QVector<QPair<QString, QString>> cases = {
        {"I20a", "I20a 200*100*7*11.4"}, {"i20A", "I20a 200*100*7*11.4"}, {"[5", "[5 50*37*4.5*7"},
        {"L20*3", "L20*3"}, {"L100*63*6", "L100*63*6"}, {"D159*6", "D159*6"}, {"D20", "D20"},
        {"HW200*200", "HW200*200 200*200*8*12"}, {"HW200*200*8*12", "HW200*200 200*200*8*12"},
        {"HW200*204*12*12", "HW200*200 200*204*12*12"}, {"HN400*200*8*13", "HN400*200 400*200*8*13"},
        {"TN200*200*8*13", "TN200*200 200*200*8*13"}, {"ht100*50a", "HT100*50a 95*48*3.2*4.5"},
        {"C160*60*20*2.5", "C160*60*20*2.5"}, {"Z160*60*20*2.5", "Z160*60*20*2.5"}, {"F100*4", "口100*4"},
        {"口200*100*6", "口200*100*6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lookUp(c.first), c.second) << c.first.toStdString();
}
