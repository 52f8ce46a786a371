/*
 * Takes a valid archive with one entry, overwrites the uncompressed size it states and expects
 * both the skin loader and the updater's unpacking to refuse it. The unchanged archive is loaded
 * first, so a refusal afterwards comes from the size alone.
 */
#include "UpdaterTestSupport.h"

#include "GZip.h"
#include "SkinZip.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The archive with the uncompressed size of its (only) entry stated as size, in both headers.
QByteArray withStatedSize(QByteArray zip, quint32 size)
{
    // Writes the four bytes lowest first, as zip headers store numbers: 0x7fffffff becomes ff ff
    // ff 7f. The signature must be present, since the position found is used as it is.
    auto patch = [&](const QByteArray& signature, int offset) {
        const int at = zip.indexOf(signature);
        for (int i = 0; i < 4; ++i)
            zip[at + offset + i] = char((size >> (8 * i)) & 0xff);
    };
    // In the zip format the uncompressed size is at offset 22 of the local header and at offset 24
    // of the directory header.
    patch(QByteArray("PK\x03\x04", 4), 22);
    patch(QByteArray("PK\x01\x02", 4), 24);
    return zip;
}

}

TEST(UpdaterZipSizes, StatedSizesAreChecked)
{
    QTemporaryDir dir;
    // 5003 bytes in all, so the two near misses below state 5004 and 5002.
    const QByteArray content = QByteArray(5000, 'k') + "end";
    ASSERT_TRUE(writeZip(dir.path() + "/skin.zip", {{"main.xml", content}}));
    const QByteArray honest = readAll(dir.path() + "/skin.zip");
    duilib::SkinZip skin;
    ASSERT_TRUE(skin.load(honest));
    EXPECT_EQ(skin.file("main.xml"), content);

    const struct
    {
        const char* name;
        quint32 stated;
    } cases[] = {
        {"0x7fffffff", 0x7fffffffu},
        {"0xffffffff", 0xffffffffu},
        {"more than it inflates to", quint32(content.size() + 1)},
        {"less than it inflates to", quint32(content.size() - 1)},
        {"zero", 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QByteArray lying = withStatedSize(honest, c.stated);
        EXPECT_FALSE(skin.load(lying)) << c.name;
        // The updater's unpacking holds an archive to the same sizes.
        const QString folder = dir.path() + QString("/case%1").arg(n++);
        QDir().mkpath(folder);
        QFile file(folder + "/p.zip");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lying);
        file.close();
        renova::GZip zip((folder + "/p.zip").toStdWString());
        // Refusing to open and failing to unpack are equally good here.
        EXPECT_FALSE(zip.isOpen() && zip.unzipFile()) << c.name;
    }
}
