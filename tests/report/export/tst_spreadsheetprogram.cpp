// The written books as the spreadsheet program reads them.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "Converter.h"
#include "ExportFixture.h"
#include "LVTPageContainer.h"
#include "LVTXLSWriter.h"
#include "XlsBooks.h"

using namespace exportfixture;

namespace {

TEST(SpreadsheetProgram, ReadsValuesSheetsHeaderRegionsAndPictures)
{
    if (!converter::available())
        GTEST_SKIP() << "no spreadsheet program";
    QDir folder(buildFolder(QStringLiteral("export-books")));
    // Files already in the folder go first, because the script is given the folder and not a list
    // of names.
    for (const QString& f : folder.entryList(QDir::Files))
        folder.remove(f);
    ASSERT_TRUE(xlsbooks::writeAll(folder.path()));
    QProcess check;
    // With both channels merged, the failure message below also carries what the script wrote to
    // its error stream.
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(STKT_EXPORT_TEST_DIR "/check_libreoffice.py"), folder.path()});
    // The limit is ten minutes in milliseconds; a script that can't be started fails here too.
    ASSERT_TRUE(check.waitForFinished(600000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();
}

} // namespace
