/*
 * Feeds templates that are too deep, too large or wrongly paired to the loading methods, and
 * checks the message each one gives. The first test derives most of its cases from a shipped
 * template by changing one spot in its bytes, and compares the definition's XML text before and
 * after each refusal. The second takes its deep documents from xmlforms and runs them through the
 * file reader and two string readers.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "GBlockMemoryStream.h"
#include "LVTDefinitionTestUtils.h"
#include "LVTMetaData.h"
#include "LVTParameters.h"
#include "TBXZipContainer.h"
#include "XmlDepthForms.h"

// Files that would overflow the stack, exhaust memory or break the model are refused
// with the engine's own messages before anything is made, and leave the definition as it was.

namespace {

using Definition = Held<CLVTMetaData>;

// Gives an empty array when the file cannot be opened, which the contains checks of the caller
// then report.
QByteArray shippedTemplate(const char* name)
{
    QFile file(QStringLiteral(STKT_TEMPLATE_DIR "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The depth counts the elements below the root, so nested(200) has 201 levels.
QByteArray nested(int depth)
{
    return "<Report>" + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth) + "</Report>";
}

// A length of 0 puts the archive directly behind the 8 header bytes.
QByteArray withTbxHeader(const QByteArray& zip)
{
    const quint32 skip = 0;
    return QByteArray("TBX ").append(reinterpret_cast<const char*>(&skip), 4).append(zip);
}

} // namespace

TEST(DefinitionBounds, HostileTemplatesAreRefusedAndChangeNothing)
{
    const QByteArray detail = shippedTemplate("ReportDetail.lvt");
    // Without the searched text the edits below would change nothing, and the cases would load a
    // good template.
    ASSERT_TRUE(detail.contains("<TableGroupFooter"));
    QByteArray orphanHeader = detail;
    const int footer = orphanHeader.indexOf("<TableGroupFooter");
    // Cuts out the first group footer element from its "<" up to and including the next "/>"; the
    // 2 is the length of that ending. With the tag at 100 and the ending at 130, 32 bytes go.
    orphanHeader.remove(footer, orphanHeader.indexOf("/>", footer) + 2 - footer);
    const QByteArray grid = "<Grid RowCount=\"6\" ColCount=\"6\"";
    ASSERT_TRUE(detail.contains(grid));
    QByteArray rows = detail;
    rows.replace(grid, "<Grid RowCount=\"1000000000\" ColCount=\"6\"");
    QByteArray cols = detail;
    cols.replace(grid, "<Grid RowCount=\"6\" ColCount=\"1000000000\"");
    QByteArray cells = detail;
    // 100000 rows by 1000 columns make 100 million cells. Both counts are far below the billion of
    // the cases above, so this one is about their product.
    cells.replace(grid, "<Grid RowCount=\"100000\" ColCount=\"1000\"");

    // The message tells which stage refused the file: depth is a matter of the XML, while sizes
    // and pairing are a matter of the template.
    const QString badXml = QStringLiteral("XML 格式非法");
    const QString badFile = QStringLiteral("文件格式非法");
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"deep", nested(25000), badXml},
        {"deep zipped", packed(nested(25000)), badXml},
        {"deep behind a header", withTbxHeader(packed(nested(25000))), badXml},
        {"a billion rows", rows, badFile},
        {"a billion columns", cols, badFile},
        {"a hundred million cells", cells, badFile},
        {"a group header without its footer", orphanHeader, badFile},
        {"the same zipped", packed(orphanHeader), badFile},
    };
    QTemporaryDir dir;
    Definition definition;
    // The definition starts with real content, so a refused load that cleared or half replaced it
    // would change the text.
    definition->loadFromFile(QStringLiteral(STKT_TEMPLATE_DIR "/ReportDetail.lvt"));
    const QString before = definition->toXMLString();
    for (const auto& k : cases) {
        const QString path = dir.filePath(QStringLiteral("hostile.lvt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(k.bytes);
        file.close();
        EXPECT_EQ(lvtMessageOf([&] { definition->loadFromFile(path); }), k.message) << k.name;
        EXPECT_EQ(definition->toXMLString(), before) << k.name;
        // Zipped bytes and those behind a header are no text, so only the plain cases also go
        // through fromXMLString.
        if (!k.bytes.startsWith("PK") && !k.bytes.startsWith("TBX ")) {
            const QString text = QString::fromUtf8(k.bytes);
            EXPECT_EQ(lvtMessageOf([&] { definition->fromXMLString(text); }), k.message) << k.name;
            EXPECT_EQ(definition->toXMLString(), before) << k.name;
        }
    }

    // Just inside the bounds still loads.
    Definition deepButFine;
    deepButFine->fromXMLString(QString::fromUtf8(nested(200)));
}

// Every reader of a template's XML counts the levels that each form hides.
TEST(DefinitionBounds, DeepFormsAreRefusedByEveryReader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deep.lvt"));
    const QString badXml = QStringLiteral("XML 格式非法");
    Definition definition;
    // Not reference-counted: it lives on the stack.
    CLVTParameters parameters;
    // Each form reaches the file reader twice, plain and zipped, and then both string readers. The
    // parameters have a reader of their own, so a limit kept in the definition's reader alone
    // would fail here.
    for (const xmlforms::Form& form : xmlforms::deepForms("Report", 25000)) {
        for (const QByteArray& bytes : {xmlforms::bytesOf(form), packed(xmlforms::bytesOf(form))}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.close();
            EXPECT_EQ(lvtMessageOf([&] { definition->loadFromFile(path); }), badXml) << form.name;
        }
        const QString text = QString::fromUtf8(form.text);
        EXPECT_EQ(lvtMessageOf([&] { definition->fromXMLString(text); }), badXml) << form.name;
        EXPECT_EQ(lvtMessageOf([&] { parameters.fromXMLString(text); }), badXml) << form.name;
    }
}
