/*
 * Checks the resources compiled into the program: style sheets, the colour table and icons. Files
 * are found by listing the resource folders and compared with fixed counts, so adding or removing
 * one means changing the number here too. Each file is then loaded through the Qt class that suits
 * it, and Qt's own messages serve as the parser's verdict on a sheet.
 */
#include "widgets_fixture.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QWidget>

namespace {

class ResourcesTest : public WidgetKitTest {};

QStringList resourceFiles(const QString &folder)
{
    QStringList files;
    // Without the Subdirectories flag only the folder's own entries are listed.
    QDirIterator it(folder);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// Global because a Qt message handler is a plain function and cannot carry a pointer to the test.
QStringList messages;
void collectMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    messages << text;
}

}

TEST_F(ResourcesTest, EveryStyleSheetParsesAndNamesOnlyShippedPictures)
{
    const QStringList sheets = resourceFiles(":/qsses");
    EXPECT_EQ(sheets.size(), 11);
    // Captures the path inside the brackets: url(:/icons/arrowup.png) gives ":/icons/arrowup.png".
    // Quoted paths are not matched.
    const QRegularExpression url(QStringLiteral("url\\((:/[^)]+)\\)"));
    for (const QString &path : sheets) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString sheet = QString::fromLatin1(file.readAll());
        for (auto match = url.globalMatch(sheet); match.hasNext();) {
            const QString picture = match.next().captured(1);
            EXPECT_FALSE(QImage(picture).isNull()) << path.toStdString() << " names " << picture.toStdString();
        }
        messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
        QWidget widget;
        widget.setStyleSheet(sheet);
        // Forces the sheet to be applied now, while the handler is collecting, since the widget is
        // never shown.
        widget.ensurePolished();
        // Restored before the check, so that later messages take their usual way again.
        qInstallMessageHandler(previous);
        EXPECT_TRUE(messages.isEmpty()) << path.toStdString() << ": " << messages.join(' ').toStdString();
    }
}

TEST_F(ResourcesTest, PaletteFileHoldsBothTablesOfSixtyThreeColours)
{
    QSettings ini(":/inis/GColorListEx.ini", QSettings::IniFormat);
    for (const char *group : {"blockColor", "edgeColor"}) {
        ini.beginGroup(group);
        // Indexes run from 0 to 62. A missing key gives an invalid colour and fails as well, and
        // index 63 must be absent, so the table has neither gaps at the end nor extras directly
        // after it.
        for (int i = 0; i < 63; ++i)
            EXPECT_TRUE(QColor(ini.value(QString::fromLatin1(group) + QString::number(i)).toString()).isValid())
                << group << i;
        EXPECT_FALSE(ini.contains(QString::fromLatin1(group) + "63"));
        ini.endGroup();
    }
    // Outside a group the full key is needed, group name first. The first block colour and the
    // last edge colour pin both ends of the data.
    EXPECT_EQ(QColor(ini.value("blockColor/blockColor0").toString()), QColor("#000001"));
    EXPECT_EQ(QColor(ini.value("edgeColor/edgeColor62").toString()), QColor("#450f60"));
}

TEST_F(ResourcesTest, IconsAndCursorsLoad)
{
    const QStringList icons = resourceFiles(":/icons");
    EXPECT_EQ(icons.size(), 27);
    for (const QString &path : icons)
        EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
    EXPECT_EQ(QImage(":/icons/TBXLineWidthEx-noline.png").size(), QSize(14, 14));
    EXPECT_EQ(QImage(":/icons/calendar.png").size(), QSize(15, 16));
    EXPECT_EQ(QImage(":/icons/arrowup.png").size(), QSize(8, 6));
}
