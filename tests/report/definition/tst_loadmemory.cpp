#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "GBlockMemoryStream.h"
#include "LVTDefinitionTestUtils.h"
#include "LVTTestHeap.h"
#include "LVTMetaData.h"
#include "TBXZipContainer.h"

// What a template load takes from the heap, counted by the test heap:
// a refused template costs little whatever it claims, and memory follows what the file
// holds.

namespace {

// Bytes allocated while load runs.
template <class Load>
qint64 allocationOf(Load load)
{
    const qint64 before = testheap::allocated.load();
    load();
    return testheap::allocated.load() - before;
}

QByteArray claiming(int rows, int cols)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Report Version=\"4.1.0\" EngineVersion=\"4.1.0\"><Detail>"
           "<Grid RowCount=\"" + QByteArray::number(rows) + "\" ColCount=\"" + QByteArray::number(cols) +
           "\" ReportItemType=\"Table\"/></Detail></Report>";
}

}

TEST(DefinitionMemory, RefusedTemplatesCostLittleWhateverTheyClaim)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("claims.lvt"));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a grid of 1,048,576 by 4 in 200 bytes", claiming(1048576, 4)},
        {"a grid of 65,536 by 4", claiming(65536, 4)},
        {"an entry of 100 MiB of empty elements", packed("<Report>" + QByteArray("<a/>").repeated(25 << 20) + "</Report>")},
        {"40 MiB of empty elements", "<Report>" + QByteArray("<a/>").repeated(10 << 20) + "</Report>"},
    };
    Held<CLVTMetaData> definition;
    for (const auto& c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        QString message;
        const qint64 bytes = allocationOf([&] { message = lvtMessageOf([&] { definition->loadFromFile(path); }); });
        EXPECT_FALSE(message.isEmpty()) << c.name;
        // The file read, unpacked and decoded once or twice, and nothing in proportion to the claim.
        EXPECT_LT(bytes, qint64(3) * c.bytes.size() + (qint64(256) << 20)) << c.name << ": " << (bytes >> 20) << " MiB";
    }
    // A grid that claims little more than it holds still loads.
    const qint64 shipped = allocationOf([&] { definition->loadFromFile(QStringLiteral(STKT_TEMPLATE_DIR "/ReportDetail.lvt")); });
    EXPECT_LT(shipped, qint64(64) << 20);
    QFile small(path);
    ASSERT_TRUE(small.open(QIODevice::WriteOnly | QIODevice::Truncate));
    small.write(claiming(100, 100));
    small.close();
    definition->loadFromFile(path);
}
