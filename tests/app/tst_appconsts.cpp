/*
 * Pins the texts of the application's constants and the addresses made from the forum host
 * setting. The constants are compared with literals written out here, so a changed text fails a
 * test even though the code using it still compiles. The host tests write a host into a temporary
 * settings file, pass that to the address functions and compare the results for well-formed,
 * absent and malformed hosts.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QSettings>
#include <QTemporaryDir>

#include "STKTConsts.h"
#include "STKTDBConsts.h"

namespace {

// One constant to check. The identifier goes into the failure message, since all rows fail at the
// same line of the loop and could not be told apart otherwise.
struct TextCase {
    const char* identifier;
    const QString& actual;
    const char* expected;
};

// A fresh settings file for each host, so nothing of the user's settings is read.
class ForumHostTest : public ::testing::Test
{
protected:
    // An invalid QVariant leaves the key out of the file, which stands for a missing setting; an
    // empty string is stored as a value. The reset deletes the previous QSettings, so a pointer
    // from an earlier call must not be used any more.
    QSettings* settings(const QVariant& host)
    {
        const QString file = m_dir.filePath(QStringLiteral("stkt%1.ini").arg(++m_files));
        m_settings.reset(new QSettings(file, QSettings::IniFormat));
        if (host.isValid())
            m_settings->setValue(forumHostKey, host);
        return m_settings.get();
    }

private:
    QTemporaryDir m_dir;
    int m_files = 0;
    // Declared after m_dir and so destroyed before it: pending values are written while the
    // directory still exists.
    std::unique_ptr<QSettings> m_settings;
};

}

TEST(AppConstants, TextsByIdentifier)
{
    // The comparison is exact, case included: isChecked starts with a small letter, InFormation
    // has a capital F, and Meterial is also the field name in the fixture of the element tests.
    // Correcting a spelling in the constant alone fails here.
    const TextCase cases[] = {
        {"dbName", dbName, "DB"},
        {"tableVersion", tableVersion, "Version"},
        {"tableUIState", tableUIState, "UIState"},
        {"tableFloor", tableFloor, "Floor"},
        {"tableDetail", tableDetail, "Detail"},
        {"tableInFormation", tableInFormation, "InFormation"},
        {"tableDetailComponentDict", tableDetailComponentDict, "DetailComponentDict"},
        {"tableSectionInfoDict", tableSectionInfoDict, "SectionInfoDict"},
        {"tableProInfoSel", tableProInfoSel, "ProInfoSel"},
        {"tableStructType", tableStructType, "StructType"},
        {"fieldDetailID", fieldDetailID, "DetailID"},
        {"fieldMeterial", fieldMeterial, "Meterial"},
        {"fieldIsChecked", fieldIsChecked, "isChecked"},
        {"fieldFloorID", fieldFloorID, "FloorID"},
        {"fieldOrder", fieldOrder, "Order"},
        {"fieldWeightPerM", fieldWeightPerM, "WeightPerM"},
        {"fieldAreaOfPerMeter", fieldAreaOfPerMeter, "AreaOfPerMeter"},
        {"fieldSectionInfoDictID", fieldSectionInfoDictID, "SectionInfoDictID"},
        {"fieldProjectInfoID", fieldProjectInfoID, "ProjectInfoID"},
        {"fieldProjectInfoType", fieldProjectInfoType, "Type"},
        {"fieldProjectInfoOwn", fieldProjectInfoOwn, "Own"},
        {"fieldProInfoSelParent", fieldProInfoSelParent, "Parent"},
        {"fileSysInfo", fileSysInfo, "SysInfo.tbl"},
        {"fileProjData", fileProjData, "ProjData.tbl"},
        {"fileProjData1", fileProjData1, "ProjData1.tbl"},
        {"pageTableFrame", pageTableFrame, "stkTableFrame"},
        {"pageSheetFrame1", pageSheetFrame1, "stkSheetFrame1"},
        {"pageSheetFrame10", pageSheetFrame10, "stkSheetFrame10"},
        {"appName", appName, "Ferrotab"},
        {"actStructType", actStructType, "TWStructType"},
        {"actSelectDetails", actSelectDetails, "TWSelectDetails"},
        {"actCalcRepor", actCalcRepor, "TWCalcRepor"},
        {"actOpenSectionDlg", actOpenSectionDlg, "TWOpenSectionDlg"},
        {"actUserLoginName", actUserLoginName, "TWUserLoginName"},
        {"actFloorComponentReportTotalWeight", actFloorComponentReportTotalWeight,
         "TWFloorComponentReportTotalWeight"},
        {"actFloorComponentReportTotalArea", actFloorComponentReportTotalArea,
         "TWFloorComponentReportTotalArea"},
        {"helpDocName", helpDocName, "STKTHelp.doc"},
        {"forumHostKey", forumHostKey, "forumHost"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(c.actual, QLatin1String(c.expected)) << c.identifier;
}

TEST(AppConstants, RepeatedFieldNamesAreEqualTexts)
{
    // These are separate constants with the same text. One of each group is tied to a literal and
    // the others to that one, so changing a single constant shows up.
    EXPECT_EQ(fieldName, QLatin1String("Name"));
    EXPECT_EQ(fieldName2, fieldName);
    EXPECT_EQ(fieldProjectInfoName, fieldName);
    EXPECT_EQ(fieldValue, QLatin1String("Value"));
    EXPECT_EQ(fieldProjectInfoValue, fieldValue);
    EXPECT_EQ(fieldProInfoSelValue, fieldValue);
    EXPECT_EQ(fieldRemark, QLatin1String("Remark"));
    EXPECT_EQ(fieldProjectInfoRemark, fieldRemark);
}

TEST(AppConstants, PageNamesAreDistinct)
{
    // pageTableFrame takes index 0, so sheet n stands at index n and the loop below can build the
    // expected name from i.
    const QStringList pages = {pageTableFrame, pageSheetFrame1, pageSheetFrame2, pageSheetFrame3,
                               pageSheetFrame4, pageSheetFrame5, pageSheetFrame6, pageSheetFrame7,
                               pageSheetFrame8, pageSheetFrame9, pageSheetFrame10};
    QStringList unique = pages;
    // Works in place and returns the number of entries removed, hence the copy; 0 means that all
    // names differ.
    EXPECT_EQ(unique.removeDuplicates(), 0);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(pages.at(i), QStringLiteral("stkSheetFrame%1").arg(i));
}

TEST_F(ForumHostTest, AddressesFollowTheSetting)
{
    QSettings* s = settings(QStringLiteral("forum.test.org"));
    EXPECT_EQ(forumHost(*s), QStringLiteral("forum.test.org"));
    EXPECT_EQ(forumSiteUrl(*s), QStringLiteral("http://forum.test.org"));
    EXPECT_EQ(productCenterUrl(*s), QStringLiteral("http://forum.test.org/productcenter.aspx"));

    // Outer blanks are dropped, while the port stays part of the host.
    s = settings(QStringLiteral("  127.0.0.1:8080 "));
    EXPECT_EQ(forumSiteUrl(*s), QStringLiteral("http://127.0.0.1:8080"));
}

TEST_F(ForumHostTest, MissingOrUnsoundHostGivesTheDefault)
{
    // In order: no key, empty, only blanks, then a path, a user part, a query, an inner blank, a
    // port without a host and a port that is not a number. A malformed host is replaced as a
    // whole, not repaired: host?q=1 does not become host.
    const QVariant hosts[] = {
        QVariant(),
        QStringLiteral(""),
        QStringLiteral("   "),
        QStringLiteral("evil.example/phish"),
        QStringLiteral("user@evil.example"),
        QStringLiteral("host?q=1"),
        QStringLiteral("two words"),
        QStringLiteral(":8080"),
        QStringLiteral("host:port"),
    };
    for (const QVariant& host : hosts) {
        QSettings* s = settings(host);
        EXPECT_EQ(forumHost(*s), defaultForumHost) << qPrintable(host.toString());
        EXPECT_EQ(productCenterUrl(*s), QStringLiteral("http://") + defaultForumHost
                                             + QStringLiteral("/productcenter.aspx"));
    }
}
