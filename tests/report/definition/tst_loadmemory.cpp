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

// Writes bytes as the template at path and loads it: the engine's message, empty
// when it loads, and the bytes allocated meanwhile.
QString loadAs(CLVTMetaData* definition, const QString& path, const QByteArray& bytes, qint64* allocated)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QStringLiteral("not written");
    file.close();
    QString message;
    *allocated = allocationOf([&] {
        try {
            definition->loadFromFile(path);
        } catch (const LVTException& e) {
            message = e.message();
        }
    });
    return message;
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
        qint64 bytes = 0;
        EXPECT_FALSE(loadAs(definition.get(), path, c.bytes, &bytes).isEmpty()) << c.name;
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

namespace {

QByteArray grids(const QByteArray& inner)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Report Version=\"4.1.0\" EngineVersion=\"4.1.0\"><Detail>" + inner
           + "</Detail></Report>";
}

QByteArray grid(int rows, int cols, const QByteArray& cells = QByteArray())
{
    return "<Grid RowCount=\"" + QByteArray::number(rows) + "\" ColCount=\"" + QByteArray::number(cols)
           + "\" ReportItemType=\"Table\"><Cells>" + cells + "</Cells></Grid>";
}

// count cells at distinct places, row by row.
QByteArray cells(int count, int cols)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += "<Cell Row=\"" + QByteArray::number(i / cols) + "\" Col=\"" + QByteArray::number(i % cols) + "\"/>";
    return out;
}

}

// Only cells at places of the grid count toward what it may claim, and all the
// grids of a template together make a bounded number of places: the tiny files
// that claimed gigabytes are refused with the engine's message, before anything in
// proportion to their claim is made. An allocation past the bound fails, so a
// regression shows as a failed allocation, not as gigabytes taken.
TEST(DefinitionMemory, AGridMakesOnlyWhatItsFileHolds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.lvt"));
    const struct {
        const char* name;
        QByteArray bytes;
        bool loads;
    } cases[] = {
        {"a zip of 512 x 512 places over 65,536 <a/>", packed(grids(grid(512, 512, QByteArray("<a/>").repeated(65536)))), false},
        {"a free claim of 256 x 256 places", grids(grid(256, 256)), false},
        {"one cell repeated 65,536 times", grids(grid(256, 256, QByteArray("<Cell/>").repeated(65536))), false},
        {"cells outside the grid", grids(grid(130, 130, cells(8000, 2000))), false},
        {"a quarter of the places held, less one", grids(grid(130, 130, cells(4224, 130))), false},
        {"a quarter of the places held", grids(grid(130, 130, cells(4225, 130))), true},
        {"three free claims of 128 x 128", grids(grid(128, 128).repeated(3)), false},
        {"300 grids in one band", grids(QByteArray("<Grid/>").repeated(300)), false},
        {"a free claim of 128 x 128", grids(grid(128, 128)), true},
    };
    Held<CLVTMetaData> definition;
    for (const auto& c : cases) {
        const qint64 bound = qint64(1) << 30;
        testheap::failAt = testheap::allocated.load() + bound;
        qint64 bytes = 0;
        const QString message = loadAs(definition.get(), path, c.bytes, &bytes);
        const bool withinBound = testheap::failAt.exchange(-1) >= 0;
        EXPECT_TRUE(withinBound) << c.name << ": an allocation failed past " << (bound >> 20) << " MiB";
        if (c.loads) {
            EXPECT_EQ(message, QString()) << c.name;
        } else {
            EXPECT_EQ(message, QStringLiteral("文件格式非法")) << c.name;
            EXPECT_LT(bytes, qint64(3) * c.bytes.size() + (qint64(64) << 20)) << c.name << ": " << (bytes >> 20) << " MiB";
        }
    }
}
