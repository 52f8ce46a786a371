/*
 * Checks the string and integer transfer functions against exact bytes, then the block-based and
 * array-based memory devices. Narrow text is stored as GBK behind a count of bytes, one byte wide
 * in the short form and four in the long one; wide text is UTF-16 behind a four-byte count of
 * units. The block stream is compared with a plain QByteArray that receives the same writes.
 * Random data comes from fixed seeds, so a failure repeats on the next run.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QRandomGenerator>

#include <functional>

#include "TBXException.h"
#include "TBXStream.h"

namespace {

const QString steel = QString::fromUtf8("\xE9\x92\xA2\xE6\x9D\x90"); // two CJK characters

using Writer = std::function<qint64(QIODevice*, const QString&, bool)>;

// Each call starts from a fresh buffer, so the result holds just the bytes of this one write.
QByteArray written(const Writer& writer, const QString& s, bool wide)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writer(&buffer, s, wide);
    return buffer.data();
}

// A read-only buffer over the given bytes.
struct Input
{
    // The array is attached before opening because QBuffer does not accept a new array while it is
    // open.
    explicit Input(const QByteArray& bytes) : data(bytes) { buffer.setBuffer(&data); buffer.open(QIODevice::ReadOnly); }
    // Declared before the buffer, which keeps a pointer to it: members are destroyed in reverse
    // order, so the array outlives its user.
    QByteArray data;
    QBuffer buffer;
};

// Equal length and seed give equal bytes, so a test can build its expected data again instead of
// keeping it.
QByteArray pattern(int n, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(n, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

}

TEST(StringIO, WrittenFormsByteForByte)
{
    struct Case { Writer writer; QString text; bool wide; const char* hex; };
    // For the same text, the narrow rows count 4 GBK bytes and the wide rows 2 units. In
    // "02000000a2945067" the count comes first with its low byte leading, then the units 94A2 and
    // 6750 likewise. An empty text is stored as the count alone.
    const Case cases[] = {
        {writeString, QString(), false, "00"},
        {writeString, QString(), true, "00000000"},
        {writeLongString, QString(), false, "00000000"},
        {writeLongString, QString(), true, "00000000"},
        {writeString, "AB", false, "024142"},
        {writeString, steel, false, "04b8d6b2c4"},
        {writeLongString, steel, false, "04000000b8d6b2c4"},
        {writeString, steel, true, "02000000a2945067"},
        {writeLongString, steel, true, "02000000a2945067"},
        // Outside the BMP: two UTF-16 units, four GBK bytes.
        {writeString, QString::fromUtf8("\xF0\x9F\x98\x80"), true, "020000003dd800de"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(c.writer, c.text, c.wide).toHex(), QByteArray(c.hex)) << c.hex;
}

TEST(StringIO, ReadsBackWhatWasWritten)
{
    const QString texts[] = {QString(), "ABC", steel, steel + "x" + steel};
    for (const QString& text : texts) {
        for (const bool wide : {false, true}) {
            QBuffer buffer;
            buffer.open(QIODevice::ReadWrite);
            writeString(&buffer, text, wide);
            // The two forms lie back to back, so the second read succeeds only if the first
            // consumed exactly its own bytes.
            writeLongString(&buffer, text, wide);
            buffer.seek(0);
            QString shortForm, longForm;
            readString(&buffer, shortForm, wide);
            readLongString(&buffer, longForm, wide);
            EXPECT_EQ(shortForm, text) << wide;
            EXPECT_EQ(longForm, text) << wide;
            EXPECT_TRUE(buffer.atEnd());

            buffer.seek(0);
            EXPECT_EQ(readStringValue(&buffer, wide), text);
            EXPECT_EQ(readLongStringValue(&buffer, wide), text);
        }
    }
}

TEST(StringIO, ReadStopsAfterTheText)
{
    Input in(QByteArray::fromHex("03414243ff"));
    QString s;
    readString(&in.buffer, s, false);
    EXPECT_EQ(s, QString("ABC"));
    // One count byte and three text bytes are consumed; the ff behind them is left for the next
    // read.
    EXPECT_EQ(in.buffer.pos(), 4);

    // Embedded zero bytes are part of the text.
    Input zeros(QByteArray::fromHex("03410042"));
    // The explicit length is needed because fromLatin1 would otherwise stop at the zero byte.
    EXPECT_EQ(readStringValue(&zeros.buffer, false), QString::fromLatin1("A\0B", 3));
}

TEST(StringIO, NegativeCountIsEmpty)
{
    using Reader = std::function<QString(QIODevice*)>;
    // The strings passed by reference start as "old", so a reader that returned without clearing
    // its target would be noticed. These four forms all take a four-byte count.
    const Reader readers[] = {
        [](QIODevice* d) { QString s("old"); readString(d, s, true); return s; },
        [](QIODevice* d) { return readStringValue(d, true); },
        [](QIODevice* d) { QString s("old"); readLongString(d, s, false); return s; },
        [](QIODevice* d) { return readLongStringValue(d, true); },
    };
    for (const Reader& read : readers) {
        // fbffffff is -5 as a little-endian 32-bit number. The count is consumed and the bytes
        // after it stay unread, hence position 4.
        Input in(QByteArray::fromHex("fbffffff41004200"));
        EXPECT_EQ(read(&in.buffer), QString());
        EXPECT_EQ(in.buffer.pos(), 4);
    }
}

TEST(StringIO, CountBeyondTheDataIsRefused)
{
    struct Case { const char* hex; bool wide; bool longForm; };
    // The last row claims 2147483647 units, whose size in bytes no longer fits in 32 bits.
    const Case cases[] = {
        {"04414243", false, false},          // 4 bytes claimed, 3 there
        {"0300000041004200", true, false},   // 3 units claimed, 2 there
        {"40420f0041", false, true},         // a million bytes claimed
        {"ffffff7f", true, true},
    };
    for (const Case& c : cases) {
        Input in(QByteArray::fromHex(c.hex));
        try {
            if (c.longForm)
                readLongStringValue(&in.buffer, c.wide);
            else
                readStringValue(&in.buffer, c.wide);
            ADD_FAILURE() << "no exception for " << c.hex;
        } catch (const TBXException& e) {
            EXPECT_EQ(e.code(), -1);
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
}

TEST(StringIO, ShortNarrowFormRefusesMoreThan255Bytes)
{
    EXPECT_EQ(written(writeString, QString(255, 'a'), false).size(), 256);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString tooLong;
    // The text has only 128 characters, so the limit is shown to apply to encoded bytes, not to
    // characters.
    for (int i = 0; i < 64; ++i)
        tooLong += steel; // 256 GBK bytes
    try {
        writeString(&buffer, tooLong, false);
        ADD_FAILURE() << "no exception";
    } catch (const TBLException& e) {
        EXPECT_EQ(e.code(), 27);
        EXPECT_EQ(e.message(), QString("Length of character string must be less than or equal to 255"));
    }
    // The refusal comes before anything is written, so the device is not left with a count that
    // has no text.
    EXPECT_EQ(buffer.size(), 0);
    // The long and wide forms take it.
    EXPECT_EQ(written(writeLongString, tooLong, false).size(), 4 + 256);
    // 128 units of two bytes each, behind the four-byte count.
    EXPECT_EQ(written(writeString, tooLong, true).size(), 4 + 256);
}

TEST(StringIO, Int32AndCopy)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    EXPECT_EQ(writeInt32(&buffer, 0x12345678u), 4);
    EXPECT_EQ(buffer.data().toHex(), QByteArray("78563412"));
    buffer.seek(0);
    quint32 value = 0;
    EXPECT_EQ(readInt32(&buffer, value), 4);
    EXPECT_EQ(value, 0x12345678u);
    // At the end of the data the read reports 0 bytes and sets the value to 0 instead of leaving
    // the old number.
    EXPECT_EQ(readInt32(&buffer, value), 0);
    EXPECT_EQ(value, 0u);

    const QByteArray bytes = pattern(200000, 7);
    Input in(bytes);
    in.buffer.seek(10);
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    // Copying starts at the source's current position, here 10, and leaves it at 150010.
    copyDeviceData(&in.buffer, &target, 150000);
    EXPECT_EQ(target.data(), bytes.mid(10, 150000));
    copyDeviceData(&in.buffer, &target, 150000); // only 49990 left
    // The second copy stops at the end of the source without an exception; 150000 and 49990 bytes
    // together make everything from offset 10 on.
    EXPECT_EQ(target.data(), bytes.mid(10));
}

TEST(BlockMemoryStream, BlockArithmetic)
{
    // Chunks written one after another → size and blocks allocated.
    struct Case { std::vector<int> chunks; qint64 size; qint64 blocks; };
    // A block holds 3800 bytes, and filling one exactly already brings in the next: 3799 bytes
    // take one block, 3800 take two. For a stream with data the count is size / 3800 + 1, so 7601
    // gives 3. The chunks 3790 and 20 make a write that is split, 10 bytes on each side of the
    // boundary.
    const Case cases[] = {
        {{}, 0, 0},
        {{1}, 1, 1},
        {{3799}, 3799, 1},
        {{3800}, 3800, 2},
        {{3800, 3801}, 7601, 3},
        {{3790, 20}, 3810, 2},
        {{7599}, 7599, 2},
        {{7600}, 7600, 3},
    };
    for (const Case& c : cases) {
        GBlockMemoryStream stream(QIODevice::ReadWrite);
        QByteArray all;
        for (int n : c.chunks) {
            const QByteArray chunk = pattern(n, quint32(n));
            EXPECT_EQ(stream.write(chunk), n);
            all += chunk;
        }
        EXPECT_EQ(stream.size(), c.size) << c.size;
        EXPECT_EQ(stream.blockCount(), c.blocks) << c.size;
        EXPECT_EQ(stream.pos(), c.size);
        stream.seek(0);
        EXPECT_EQ(stream.readAll(), all) << c.size;
    }
}

TEST(BlockMemoryStream, ReadsWithinTheData)
{
    GBlockMemoryStream stream(QIODevice::ReadWrite);
    stream.write("0123456789");
    struct Case { qint64 from; qint64 want; const char* expected; };
    // A read is cut at the end of the data, and seeking past the end is allowed but finds nothing
    // to read.
    const Case cases[] = {{2, 5, "23456"}, {8, 100, "89"}, {10, 5, ""}, {50, 5, ""}};
    for (const Case& c : cases) {
        ASSERT_TRUE(stream.seek(c.from));
        EXPECT_EQ(stream.read(c.want), QByteArray(c.expected)) << c.from;
    }
    EXPECT_FALSE(stream.seek(-1));
    // The refused seek leaves the position where the last accepted one put it.
    EXPECT_EQ(stream.pos(), 50);
}

TEST(BlockMemoryStream, OverwritesAcrossBlocksMatchAPlainArray)
{
    GBlockMemoryStream stream(QIODevice::ReadWrite);
    QByteArray model;
    QRandomGenerator random(11);
    for (int step = 0; step < 200; ++step) {
        // The upper bound is exclusive, so the added 1 lets a write start right at the end and
        // keeps the first step valid while the model is empty.
        const qint64 at = random.bounded(int(model.size()) + 1);
        // Lengths run from 1 to 8999, enough to span more than two block boundaries. At least one
        // byte is written, so the model is not empty when a read position is drawn below.
        const QByteArray chunk = pattern(random.bounded(1, 9000), quint32(step));
        ASSERT_TRUE(stream.seek(at));
        ASSERT_EQ(stream.write(chunk), chunk.size());
        // If the chunk runs past the end, replace removes only the bytes that exist and the array
        // grows by the rest.
        model.replace(int(at), chunk.size(), chunk);
        if (step % 3 == 0) {
            const qint64 from = random.bounded(int(model.size()));
            stream.seek(from);
            ASSERT_EQ(stream.read(5000), model.mid(int(from), 5000)) << step;
        }
    }
    stream.seek(0);
    EXPECT_EQ(stream.readAll(), model);
}

TEST(BlockMemoryStream, WriteBeyondTheEndLeavesZeros)
{
    GBlockMemoryStream stream(QIODevice::ReadWrite);
    stream.write("ab");
    // 5000 lies in the second block, so the gap of 4998 zeros crosses a block boundary.
    stream.seek(5000);
    stream.write("z");
    EXPECT_EQ(stream.size(), 5001);
    stream.seek(0);
    EXPECT_EQ(stream.readAll(), QByteArray("ab") + QByteArray(4998, '\0') + "z");
}

TEST(BlockMemoryStream, ResetDiscardsCloseKeeps)
{
    GBlockMemoryStream stream(QIODevice::ReadWrite);
    stream.write(pattern(5000, 1));
    stream.close();
    // Truncate does not drop the stored bytes here; reopening only takes the position back to 0.
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly | QIODevice::Truncate));
    EXPECT_EQ(stream.size(), 5000);
    EXPECT_EQ(stream.pos(), 0);
    EXPECT_EQ(stream.read(3), pattern(5000, 1).left(3));

    // Unlike the reset of QIODevice, which goes back to the start, this one empties the stream.
    // Code that wants to read again from the beginning must use seek(0).
    EXPECT_TRUE(stream.reset());
    EXPECT_EQ(stream.size(), 0);
    EXPECT_EQ(stream.pos(), 0);
    EXPECT_EQ(stream.blockCount(), 0);
    // An open stream answers true even when it is empty; the unopened one in the next test answers
    // false.
    EXPECT_TRUE(stream.canReadLine());
}

TEST(BlockMemoryStream, OpenModes)
{
    GBlockMemoryStream append(QIODevice::Append);
    EXPECT_TRUE(append.isWritable());
    EXPECT_FALSE(append.isReadable());

    GBlockMemoryStream none(QIODevice::NotOpen);
    EXPECT_FALSE(none.isOpen());
    // Text alone names neither reading nor writing, so opening is refused and the stream stays
    // closed.
    EXPECT_FALSE(none.open(QIODevice::Text));
    EXPECT_FALSE(none.isOpen());
    EXPECT_FALSE(none.canReadLine());

    // Append on reopening continues at the end.
    GBlockMemoryStream stream(QIODevice::WriteOnly);
    stream.write("abc");
    stream.close();
    ASSERT_TRUE(stream.open(QIODevice::ReadWrite | QIODevice::Append));
    stream.write("de");
    stream.seek(0);
    EXPECT_EQ(stream.readAll(), QByteArray("abcde"));
}

TEST(MemoryStream, WorksOnTheGivenArray)
{
    QByteArray data("xyz");
    {
        GMemoryStream stream(&data, false, QIODevice::ReadWrite);
        EXPECT_EQ(stream.read(2), QByteArray("xy"));
        // Reading and writing share one position: after two bytes are read, Q replaces the z.
        stream.write("Q");
    }
    EXPECT_EQ(data, QByteArray("xyQ"));

    auto* owned = new QByteArray("abc");
    GMemoryStream owning(owned, true, QIODevice::ReadOnly);
    EXPECT_EQ(owning.readAll(), QByteArray("abc"));

    GMemoryStream own(QIODevice::WriteOnly);
    own.write("hello");
    EXPECT_EQ(own.data(), QByteArray("hello"));
    // The class name comes from the class's own meta-object; without Q_OBJECT in its declaration,
    // the base class's name would appear here.
    EXPECT_STREQ(own.metaObject()->className(), "GMemoryStream");
}
