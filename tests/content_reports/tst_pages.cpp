// The shipped templates paginated over the hand-made report data: the first and
// last pages against their golden files, the figures an estimator carries on,
// and the pages of an empty report database.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "LVTPageContainer.h"
#include "ShippedReports.h"

using namespace shipped;

namespace {

// An unknown name marks the running test as failed and still returns a usable reference, the first
// report. The caller therefore runs on, and its later failures may only follow from the wrong
// name.
const Report& report(const char* file)
{
    for (const Report& r : reports())
        if (qstrcmp(r.file, file) == 0)
            return r;
    ADD_FAILURE() << "no report " << file;
    return reports().first();
}

double number(const QString& text)
{
    bool ok = false;
    const double x = text.toDouble(&ok);
    EXPECT_TRUE(ok) << "not a number: " << text.toStdString();
    return x;
}

// Each golden file holds the page count, the dump of page 1 and the dump of the last page. The
// checks on title, numbering and date run in update mode too, so pages that lack them are reported
// even while the files are being rewritten.
TEST(ShippedPages, FirstAndLastPagesEqualTheirGoldenFiles)
{
    const bool update = qEnvironmentVariableIsSet("STKT_UPDATE_GOLDEN");
    for (const Report& r : reports()) {
        SCOPED_TRACE(r.file);
        const ReportRun run = paginate(r);
        ASSERT_TRUE(run.ok()) << run.error.toStdString();
        const QStringList pages = pageDumps(run.pages.get());
        const int n = pages.size();
        ASSERT_EQ(n, run.pages->pageCount());
        // The title, the page number filled in per page.
        EXPECT_TRUE(pages.first().contains(QString::fromUtf8(r.title)));
        // With three pages the first must read "第 1 页 共 3 页" and the last "第 3 页 共 3 页"; the
        // single arg() fills both places of the latter.
        EXPECT_TRUE(pages.first().contains(QStringLiteral("| 第 1 页 共 %1 页").arg(n)));
        EXPECT_TRUE(pages.last().contains(QStringLiteral("| 第 %1 页 共 %1 页").arg(n)));
        // The dump has to show this fixed text where the date stands, or the golden files would
        // differ from day to day.
        EXPECT_TRUE(pages.first().contains(QStringLiteral("| YYYY-MM-DD")));
        // A report of one page has the same first and last page, which is written once.
        const QString text = QStringLiteral("pages %1\n").arg(n) + pages.first() + (n > 1 ? pages.last() : QString());
        const QString golden = QStringLiteral(CONTENT_REPORTS_DIR "/golden/") + QLatin1String(r.file).chopped(4)
            + QStringLiteral(".txt");
        if (update) {
            QFile f(golden);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
            continue;
        }
        EXPECT_EQ(text, QString::fromUtf8(readAll(golden))) << "STKT_UPDATE_GOLDEN=1 rewrites " << golden.toStdString();
    }
}

TEST(ShippedPages, TheLongListsRunOverPagesWithTheirCaptionsOnEach)
{
    for (const char* file : {"ReportElement.lvt", "ReportBolt.lvt", "ReportDetailType.lvt"}) {
        SCOPED_TRACE(file);
        const ReportRun run = paginate(report(file));
        ASSERT_TRUE(run.ok()) << run.error.toStdString();
        const QStringList pages = pageDumps(run.pages.get());
        // With a single page the comparison below would only set the page against itself.
        ASSERT_GE(pages.size(), 2);
        // No page split sideways: every page shows every column.
        const QString columns = pages.first().section(QStringLiteral(" grid 2 body"), 1).section(QLatin1Char('\n'), 0, 0)
                                    .section(QStringLiteral(" cols "), 1);
        // The first line that starts with the x1 mark is taken, then everything behind its first
        // bar. From "  x1 9 | A | B" the result is "A | B", the captions without the figure before
        // them.
        const QString captions = pages.first().section(QStringLiteral("  x1 "), 1).section(QLatin1Char('\n'), 0, 0)
                                     .section(QStringLiteral(" | "), 1);
        // Read from the dump's own lines: empty would match every page.
        ASSERT_FALSE(columns.isEmpty());
        ASSERT_FALSE(captions.isEmpty());
        for (const QString& page : pages) {
            EXPECT_TRUE(page.contains(QStringLiteral(" cols ") + columns));
            // The line break behind the captions makes the line end there, so a page with an
            // additional column on the right fails as well.
            EXPECT_TRUE(page.contains(QStringLiteral(" | ") + captions + QLatin1Char('\n'))) << page.toStdString();
        }
    }
}

// Sums over the element rows of the test data, worked out by hand: element i
// (1 to 40) has count i mod 4, unit weight 100 + 2.5 i and unit area 1.5 + 0.25 i.
constexpr double kElementWeight = 9050.0, kElementArea = 395.0;
// The counts 1, 2, 3, 0 repeat ten times, which gives 60. The sum of i times its count is 1220, so
// the weight is 100 x 60 + 2.5 x 1220 = 9050 and the area 1.5 x 60 + 0.25 x 1220 = 395.
constexpr int kElementCount = 60;

// Three reports are held against the same hand-worked sums, so a total that drifts in one of them
// shows up even when its own rows look consistent.
TEST(ShippedPages, GrandTotalsOfElementsAndTypesAreTheSumsOfTheElementRows)
{
    const ReportRun elements = paginate(report("ReportElement.lvt"));
    ASSERT_TRUE(elements.ok()) << elements.error.toStdString();
    const QVector<QStringList> total = rowsLabelled(bodyRows(elements.pages.get()), QStringLiteral("合计"));
    // Exactly one row over all pages: a total repeated at the foot of each page would fail here.
    ASSERT_EQ(total.size(), 1);
    // Columns 3 to 7 are compared as text, which also fixes the two decimals. The two empty
    // entries are columns that must carry no total.
    EXPECT_EQ(total[0].mid(3, 5), (QStringList{"60", "", "9050.00", "", "395.00"}));

    const ReportRun types = paginate(report("ReportSummary.lvt"));
    ASSERT_TRUE(types.ok()) << types.error.toStdString();
    const QVector<QStringList> rows = bodyRows(types.pages.get());
    const QVector<QStringList> sum = rowsLabelled(rows, QStringLiteral("合计"));
    ASSERT_EQ(sum.size(), 1);
    EXPECT_EQ(number(sum[0][1]), kElementCount);
    EXPECT_DOUBLE_EQ(number(sum[0][2]), kElementWeight);
    // Compared as text because the three decimals matter: 9050 kg has to appear as 9.050 t, not
    // 9.05.
    EXPECT_EQ(sum[0][3], QStringLiteral("9.050"));
    EXPECT_DOUBLE_EQ(number(sum[0][4]), kElementArea);
    // A type of count 0 stays in the list.
    EXPECT_EQ(rowsLabelled(rows, QStringLiteral("檩条")).value(0).mid(1, 3), (QStringList{"0", "0.00", "0.000"}));

    // The bill items carry the same weight, in kg and in t.
    const ReportRun bills = paginate(report("ReportDetailType.lvt"));
    ASSERT_TRUE(bills.ok()) << bills.error.toStdString();
    const QVector<QStringList> billRows = bodyRows(bills.pages.get());
    // The row in tonnes has its own label, 合计(t). If it were also found under 合计, the size would
    // be 2.
    ASSERT_EQ(rowsLabelled(billRows, QStringLiteral("合计")).size(), 1);
    // mid(6) runs to the end of the row, so nothing may follow the weight and the area.
    EXPECT_EQ(rowsLabelled(billRows, QStringLiteral("合计"))[0].mid(6), (QStringList{"9050.00", "395.00"}));
    EXPECT_EQ(rowsLabelled(billRows, QStringLiteral("合计(t)")).value(0).value(6), QStringLiteral("9.050"));
}

// The bolt rows are walked in printed order. A floor heading sets the running sum to 0, every
// detail row adds its total, and the subtotal row must equal the sum reached so far. The order of
// the branches matters: any row that is not a known label is taken for a detail row.
TEST(ShippedPages, FloorSubtotalsAndGrandTotalsOfBoltsAndStudsAreCountTimesElementCount)
{
    // Bolts: 总数 is the builder's Count x ElementCount; 608 by hand (8 or 12 per
    // element by odd or even number, 4 more on every fifth, times its count).
    const ReportRun bolts = paginate(report("ReportBolt.lvt"));
    ASSERT_TRUE(bolts.ok()) << bolts.error.toStdString();
    double floor = 0;
    int subtotals = 0;
    bool inSets = false;
    QVector<QStringList> sets;
    // Caption rows have to be left out by bodyRows here, since a caption would reach the last
    // branch and fail in number().
    for (const QStringList& row : bodyRows(bolts.pages.get())) {
        // This heading starts the second list, by specification. The flag stays set, because the
        // rows from here on have other columns and their 合计 does not have its figure in column 8.
        if (row.first() == QStringLiteral("螺栓规格汇总"))
            inSets = true;
        if (inSets) {
            // Only rows that begin with a grade such as 10.9S or 8.8S are kept, which passes over
            // the heading, the captions and the total of this list.
            if (QRegularExpression(QStringLiteral("^\\d+\\.\\dS$")).match(row.first()).hasMatch())
                sets << row;
            continue;
        }
        if (row.first().startsWith(QStringLiteral("楼层："))) {
            floor = 0;
        } else if (row.first() == QStringLiteral("小计")) {
            EXPECT_DOUBLE_EQ(number(row[8]), floor) << "subtotal " << subtotals;
            ++subtotals;
        } else if (row.first() == QStringLiteral("合计")) {
            EXPECT_EQ(row[8], QStringLiteral("608"));
        } else {
            EXPECT_DOUBLE_EQ(number(row[8]), number(row[6]) * number(row[7])) << row.join('|').toStdString();
            floor += number(row[8]);
        }
    }
    // The count proves that the comparison inside the loop ran, once for each of three floors.
    EXPECT_EQ(subtotals, 3);
    // One row per grade, size and length, with its sets.
    ASSERT_EQ(sets.size(), 3);
    // By hand: odd elements have counts adding up to 40, times 8 is 320; even ones 20, times 12 is
    // 240; every fifth 12, times 4 is 48. Together they make the 608 of both totals.
    EXPECT_EQ(sets[0].mid(0, 4), (QStringList{"10.9S", "M20", "60", "320"}));
    EXPECT_EQ(sets[1].mid(0, 4), (QStringList{"10.9S", "M24", "70", "240"}));
    EXPECT_EQ(sets[2].mid(0, 4), (QStringList{"8.8S", "M16", "50", "48"}));
    const QVector<QStringList> totals = rowsLabelled(bodyRows(bolts.pages.get()), QStringLiteral("合计"));
    // The first total closes the floors and the second the list by specification, where the sum
    // stands in column 3.
    ASSERT_EQ(totals.size(), 2);
    EXPECT_EQ(totals[1][3], QStringLiteral("608"));

    // Studs: the total column is a cell expression, Count x ElementCount on every row.
    const ReportRun studs = paginate(report("ReportStud.lvt"));
    ASSERT_TRUE(studs.ok()) << studs.error.toStdString();
    int details = 0;
    for (const QStringList& row : bodyRows(studs.pages.get())) {
        if (row.first() == QStringLiteral("合计"))
            EXPECT_EQ(row[7], QStringLiteral("290"));
        else if (!row.first().startsWith(QStringLiteral("楼层：")) && row.first() != QStringLiteral("小计")) {
            EXPECT_DOUBLE_EQ(number(row[7]), number(row[5]) * number(row[6])) << row.join('|').toStdString();
            ++details;
        }
    }
    // Without this count the loop would also pass if no detail row had been printed.
    EXPECT_EQ(details, 10);
}

TEST(ShippedPages, FireproofAreaTotal)
{
    const ReportRun run = paginate(report("ReportFireproof.lvt"));
    ASSERT_TRUE(run.ok()) << run.error.toStdString();
    const QVector<QStringList> rows = bodyRows(run.pages.get());
    // 120.5 + 80.25 + 64 + 33.75 + 12.5, the rows by time, then paint.
    EXPECT_EQ(rowsLabelled(rows, QStringLiteral("合计")).value(0).value(2), QStringLiteral("311.00"));
    // The first two cells of each row are joined into one text, so time and paint are checked
    // together and in printed order; the total row behind the five is cut off.
    QStringList order;
    for (const QStringList& r : rows)
        order << r.mid(0, 2).join(QLatin1Char(' '));
    EXPECT_EQ(order.mid(0, 5), (QStringList{"1.5h 厚型", "1.5h 薄型", "2.0h 厚型", "2.0h 薄型", "2.5h 厚型"}));
}

TEST(ShippedPages, AnEmptyReportDatabaseGivesOnePageWithCaptionsAndZeroTotals)
{
    // An empty cell, "0" and "0.00" match; "10.00" and "-0.00" do not.
    const QRegularExpression zero(QStringLiteral("^(0(\\.0+)?)?$"));
    for (const Report& r : reports()) {
        SCOPED_TRACE(r.file);
        const ReportRun run = paginate(r, true);
        ASSERT_TRUE(run.ok()) << run.error.toStdString();
        EXPECT_EQ(run.pages->pageCount(), 1);
        // The second argument keeps the caption rows, so the first row can be checked for
        // captions.
        const QVector<QStringList> rows = bodyRows(run.pages.get(), false);
        ASSERT_FALSE(rows.isEmpty());
        // contains() on a string list compares whole entries, so this finds a column without a
        // caption and is no search inside the texts.
        EXPECT_FALSE(rows.first().contains(QString())) << "captions " << rows.first().join('|').toStdString();
        const QVector<QStringList> totals = rowsLabelled(rows, QStringLiteral("合计"));
        ASSERT_FALSE(totals.isEmpty());
        // A report may close more than one list with a total, as the bolts do, so every such row
        // is checked, apart from its label.
        for (const QStringList& t : totals)
            for (const QString& cell : t.mid(1))
                EXPECT_TRUE(zero.match(cell).hasMatch()) << cell.toStdString();
    }
}

} // namespace
