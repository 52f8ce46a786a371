/*
 * Checks the files shipped beside the databases: the help document, three text files and the
 * pictures. namedPictures builds its list partly from section type and structure type records and
 * partly from fixed names, so a new record asks for its pictures at once. The picture test loads
 * each one, records those that fail, and draws the others on a contact sheet saved in the build
 * folder.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include "ContentFixture.h"
#include "STKTConsts.h"
#include "STKTDBConsts.h"
#include "TBLRecord.h"
#include "TextDocumentRtfOutput.h"
#include "rtfreader.h"

using namespace content;

namespace {

// Every picture the dictionary's records and the dialogs name, relative to the program folder.
QStringList namedPictures()
{
    const QString icons = QStringLiteral("images/SectionIcons/");
    const char* bigFolders[] = {"ball/", "hot_rolled/", "weld/"};
    QStringList out;
    const TBLTable types = shippedTable(fileSysInfo, tableSectionTypeDict);
    for (int i = 0; i < types.recordCount(); ++i) {
        const TBLRecord r = types.record(i);
        out.append(icons + QStringLiteral("SmallIcon/") + r.asString(fieldSmallIcon));
        // The group id picks the folder: 0 is ball, 1 hot_rolled and 2 weld. The array has three
        // entries, so the ids must stay within 0 to 2.
        out.append(icons + QStringLiteral("BigIcon/") + bigFolders[r.asInteger(fieldSectionTypeGroupID)] + r.asString(fieldBigIcon));
    }
    out << icons + QStringLiteral("SmallIcon/define.png") << icons + QStringLiteral("Style/slip.png")
        << icons + QStringLiteral("Style/click.png") << QStringLiteral("images/UIIcons/close.png");
    const TBLTable structs = shippedTable(fileSysInfo, tableStructType);
    for (int i = 0; i < structs.recordCount(); ++i)
        for (const char* suffix : {".png", "1.png"})
            out << QStringLiteral("images/StructTypeselect/") + structs.record(i).asString(fieldCode) + suffix;
    // Ten stems with three suffixes give 30 pictures, such as moveUp.png, moveUp1.png and
    // moveUp2.png.
    for (const char* stem : {"projectInf", "addParts", "deleteRow", "FillColor", "sumReport", "floorCopy",
                             "exportExcel", "setColum", "moveUp", "moveDown"})
        for (const char* suffix : {".png", "1.png", "2.png"})
            out << QStringLiteral("images/UIIcons/toolbar/") + stem + suffix;
    out << QStringLiteral("images/UIIcons/addFloor.png") << QStringLiteral("images/UIIcons/deleteFloor.png")
        << QStringLiteral("images/UIIcons/attention.png") << QStringLiteral("images/add.png")
        << QStringLiteral("images/heart.png") << QStringLiteral("images/SetElementGroup.PNG");
    return out;
}

} // namespace

TEST(ContentFiles, TheHelpDocumentReadsAsRichText)
{
    QFile f(binPath(helpDocName));
    QTextDocument document;
    RtfReader::TextDocumentRtfOutput output(&document);
    RtfReader::Reader reader;
    ASSERT_TRUE(reader.open(&f));
    ASSERT_TRUE(reader.parse(&output));
    const QString text = document.toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("钢结构工程量计算 使用帮助"))) << text.left(40).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("H400*200*8*12")));
}

TEST(ContentFiles, TextFilesAreUtf8AndListOnlyAcceptedSizes)
{
    for (const char* name : {"SizePrompt.txt", "ProjectNote.txt", "Copyright.txt"}) {
        QFile f(binPath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = f.readAll();
        // Bytes that are not valid UTF-8 decode to a replacement character and come back as
        // different bytes, so the round trip fails for them.
        EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes) << name;
        EXPECT_FALSE(bytes.isEmpty());
    }
    QFile prompt(binPath(QStringLiteral("SizePrompt.txt")));
    ASSERT_TRUE(prompt.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(prompt.readAll());
    // Box sizes take four values, crosses ten: shorter forms are no welded sizes.
    EXPECT_FALSE(text.contains(QStringLiteral("B400*300*12\n")) || text.contains(QStringLiteral("B400*300*12 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("+400*200*8*12*12*400*200*8*12*12")));
}

TEST(ContentFiles, EveryNamedPictureExistsAndLoads)
{
    const QStringList pictures = namedPictures();
    ASSERT_GE(pictures.size(), 2 * 23 + 4 + 8);
    const int cell = 150;
    const int perRow = 8;
    // The row count is rounded up: 58 pictures need (58 + 7) / 8 = 8 rows, which makes the sheet
    // 1200 by 1200 pixels.
    QImage sheet(perRow * cell, ((pictures.size() + perRow - 1) / perRow) * cell, QImage::Format_ARGB32);
    sheet.fill(QColor(236, 239, 244));
    QPainter p(&sheet);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    for (int i = 0; i < pictures.size(); ++i) {
        QImage image(binPath(pictures.at(i)));
        EXPECT_FALSE(image.isNull()) << pictures.at(i).toStdString();
        if (image.isNull())
            continue;
        if (pictures.at(i).contains(QStringLiteral("/weld/")) || pictures.at(i).contains(QStringLiteral("/ball/")))
            EXPECT_TRUE(image.width() <= 480 && image.height() <= 320) << pictures.at(i).toStdString();
        // A cell has a 5 pixel margin and room for the label below. Picture 9 is in column 1 of
        // row 1: its box starts at 155, 155 and is 140 by 120.
        const QRect box((i % perRow) * cell + 5, (i / perRow) * cell + 5, cell - 10, cell - 30);
        // Pictures are shrunk to fit but not enlarged, so small icons appear at their own size.
        const QImage shown = image.width() > box.width() || image.height() > box.height()
            ? image.scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation) : image;
        // The title-bar cross is white: show it on the title strip's blue.
        if (pictures.at(i).contains(QStringLiteral("UIIcons")))
            p.fillRect(QRect(box.topLeft(), shown.size()), QColor(0x57, 0x76, 0xBF));
        p.drawImage(box.topLeft(), shown);
        // The label is the last folder and the file name on two lines, so images/add.png is
        // labelled images, then add.png.
        p.drawText(QRect(box.left(), box.bottom() + 2, box.width(), 24), Qt::AlignLeft,
                   pictures.at(i).section(QLatin1Char('/'), -2, -2) + QLatin1Char('\n') + pictures.at(i).section(QLatin1Char('/'), -1));
    }
    // Painting ends before the save, so that the sheet is complete and no longer in use by the
    // painter.
    p.end();
    EXPECT_TRUE(sheet.save(QStringLiteral(CONTENT_BUILD_DIR "/content_pictures.png")));
}
