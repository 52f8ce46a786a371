/*
 * Tests the ZIP archive class, its entries and the pack and unpack helpers built on them. Most
 * cases make a small archive in memory, save it to bytes, sometimes alter fields at known offsets,
 * and load it again to check data or error text. Others exchange archives with the zip and unzip
 * tools in both directions, to show that the format is the common one. Archives and entries are
 * reference-counted: Held gives back the reference that new plus AddRef, addEntry, addBuffer or
 * entry leaves with the test.
 */
#include <gtest/gtest.h>

#include <random>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <zlib.h>

#include "GBlockMemoryStream.h"
#include "TBXConvert.h"
#include "TBXUtils.h"
#include "TBXZipContainer.h"
#include "TBXZipFileEntry.h"
#include "ZipTestSupport.h"

namespace {

// Two hundred near-equal cells make text that compresses well, and the multi-byte UTF-8 values
// show up a text conversion on the way.
QByteArray sampleXml()
{
    QByteArray x("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Report Version=\"4.1.0\">");
    for (int i = 0; i < 200; ++i)
        x += "<Cell Name=\"A" + QByteArray::number(i) + "\" Value=\"\xe6\x95\xb0\xe9\x87\x8f\"/>";
    return x + "</Report>\n";
}

// Inflates without the code under test. The -15 asks zlib for raw deflate with no header or
// checksum. All output must fit the 1 MiB buffer in one call; an incomplete or broken stream gives
// an empty result.
QByteArray rawInflate(const QByteArray& in)
{
    z_stream z{};
    inflateInit2(&z, -15);
    QByteArray out(1 << 20, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_FINISH);
    out.resize(rc == Z_STREAM_END ? int(z.total_out) : 0);
    inflateEnd(&z);
    return out;
}

// An archive of one entry whose local and central method fields are replaced.
QByteArray withMethod(const QByteArray& archive, quint16 method)
{
    QByteArray b = archive;
    // The method is stored twice, 8 bytes into the local header and 10 bytes into the central one,
    // and both copies are kept equal.
    qToLittleEndian(method, b.data() + 8);
    const int central = b.indexOf("PK\x01\x02");
    qToLittleEndian(method, b.data() + central + 10);
    return b;
}

// The default name has one letter, so with the fixed 30-byte local header the stored data starts
// at offset 31. Tests that patch bytes count on this.
QByteArray oneEntryArchive(const QByteArray& data, const QString& password = QString(), const QString& name = "e")
{
    Held<CTBXZipFile> zip(new CTBXZipFile);
    zip->AddRef();
    zip->setPassword(password);
    Held<ITBXZipFileEntry> e(zip->addEntry(name));
    e->setData(data);
    return saveArchive(zip.get());
}

bool packed(const QByteArray& bytes)
{
    // QBuffer wants a pointer to a changeable array, hence the copy.
    QByteArray copy = bytes;
    QBuffer b(&copy);
    b.open(QIODevice::ReadOnly);
    return isZipPacked(&b);
}

// Creates missing parent folders. The QFile closes on return, so the bytes are on disk before a
// tool reads them. The ASSERT leaves this helper but not the calling test.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The marker text keeps a missing file apart from an empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(Zip, EntryRoundTripAndStoredBytes)
{
    const QByteArray xml = sampleXml();
    Held<CTBXZipFile> zip(new CTBXZipFile);
    zip->AddRef();
    Held<ITBXZipFileEntry> empty(zip->addEntry("empty"));
    EXPECT_EQ(empty->size(), 0u);
    EXPECT_EQ(empty->crc32(), 0u);
    EXPECT_EQ(empty->data(), QByteArray());
    // An entry never given a time must not show a real date: it is either invalid or not above
    // zero.
    EXPECT_FALSE(floatToDateTime(empty->dateTime()).isValid() && empty->dateTime() > 0);

    Held<ITBXZipFileEntry> e(zip->addEntry("dir\\doc.xml"));
    e->setData(xml);
    // The backslash becomes a slash, the separator ZIP names use.
    EXPECT_EQ(e->name(), "dir/doc.xml");
    EXPECT_EQ(e->data(), xml);
    EXPECT_EQ(e->size(), quint32(xml.size()));
    auto* entry = static_cast<CTBXZipFileEntry*>(e.get());
    // The stored bytes are plain raw deflate that any inflater reads.
    EXPECT_EQ(rawInflate(entry->storedBytes()), xml);
    EXPECT_EQ(e->compressedSize(), quint32(entry->storedBytes().size()));

    // Written and read back: names, data, header bytes and comment survive.
    zip->setHeaderData("opaque header");
    zip->setComment("note");
    const QByteArray bytes = saveArchive(zip.get());
    Held<CTBXZipFile> back(loadArchive(bytes));
    ASSERT_EQ(back->count(), 2);
    EXPECT_EQ(back->headerData(), "opaque header");
    EXPECT_EQ(back->comment(), "note");
    Held<ITBXZipFileEntry> e2(back->entry(1));
    EXPECT_EQ(e2->name(), "dir/doc.xml");
    EXPECT_EQ(e2->data(), xml);
    // With two entries, 2 is the first index past the end.
    EXPECT_EQ(zipErrorOf([&] { back->entry(2); }), "Access index out of bounds");

    // A prefix without "TBX " comes back as header data and is written as a header.
    Held<CTBXZipFile> prefixed(loadArchive("SFX stub " + oneEntryArchive("after the stub")));
    EXPECT_EQ(prefixed->headerData(), "SFX stub ");
    const QByteArray rewritten = saveArchive(prefixed.get());
    // A header is "TBX ", a four-byte little-endian length, here 9, and then the bytes, directly
    // followed by the first local header. The length 21 is 4 + 4 + 9 + 4 and is needed because of
    // the zeros inside.
    EXPECT_TRUE(rewritten.startsWith(QByteArray("TBX \x09\0\0\0SFX stub PK\x03\x04", 21)));
    Held<ITBXZipFileEntry> stubbed(prefixed->entry(0));
    EXPECT_EQ(stubbed->data(), "after the stub");

    // One altered stored byte is caught by the CRC.
    QByteArray damaged = oneEntryArchive(xml, QString(), "doc.xml");
    // Offset 77 is 30 bytes of header, 7 for the name and then byte 40 of the stored data.
    damaged[30 + 7 + 40] = char(damaged[30 + 7 + 40] ^ 0x01);
    Held<CTBXZipFile> bad(loadArchive(damaged));
    Held<ITBXZipFileEntry> be(bad->entry(0));
    EXPECT_EQ(zipErrorOf([&] { be->data(); }), "File doc.xml CRC32 check error");
}

TEST(Zip, MethodsAndArchiveOperations)
{
    const QByteArray archive = oneEntryArchive("payload");
    {
        Held<CTBXZipFile> zip(loadArchive(withMethod(archive, 12)));
        Held<ITBXZipFileEntry> e(zip->entry(0));
        // Method 12 reads as no data and raises nothing, while method 14 below is refused for
        // reading and writing alike.
        EXPECT_EQ(e->data(), QByteArray());
        GBlockMemoryStream out(QIODevice::ReadWrite);
        zip->extractEntry("e", &out);
        EXPECT_EQ(out.size(), 0);
    }
    {
        Held<CTBXZipFile> zip(loadArchive(withMethod(archive, 14)));
        Held<ITBXZipFileEntry> e(zip->entry(0));
        EXPECT_EQ(zipErrorOf([&] { e->data(); }), "Unknown compression method 14");
        EXPECT_EQ(zipErrorOf([&] { e->setData("x"); }), "Unknown compression method 14");
    }

    Held<CTBXZipFile> zip(new CTBXZipFile);
    zip->AddRef();
    // The temporary gives its reference back at once; the archive's own keeps the entry alive.
    Held<ITBXZipFileEntry>(zip->addBuffer("same", "first", 5));
    Held<ITBXZipFileEntry>(zip->addBuffer("same", "second", 6));
    // Equal names are allowed and the later entry wins, so lookups reach "second" at index 1. Case
    // matters.
    EXPECT_EQ(zip->indexOf("same"), 1);
    EXPECT_EQ(zip->indexOf("SAME"), -1);
    QByteArray data;
    zip->entryData("same", data);
    EXPECT_EQ(data, "second");
    char buf[8];
    // The filling shows that readEntry clears the rest of the buffer: 6 bytes of data are followed
    // by 2 zeros.
    std::memset(buf, 'x', sizeof buf);
    zip->readEntry("same", buf, 8);
    EXPECT_EQ(QByteArray(buf, 8), QByteArray("second\0\0", 8));
    // Indexes outside the list are ignored without an error, so both entries must still be there.
    zip->remove(-1);
    zip->remove(2);
    EXPECT_EQ(zip->count(), 2);
    // The level is kept but changes nothing.
    zip->setCompressionLevel(3);
    Held<ITBXZipFileEntry> maximum(zip->addBuffer("level3", sampleXml().constData(), sampleXml().size()));
    zip->setCompressionLevel(1);
    Held<ITBXZipFileEntry> fast(zip->addBuffer("level1", sampleXml().constData(), sampleXml().size()));
    EXPECT_EQ(static_cast<CTBXZipFileEntry*>(maximum.get())->compressionLevel(), 3);
    EXPECT_EQ(static_cast<CTBXZipFileEntry*>(maximum.get())->storedBytes(),
              static_cast<CTBXZipFileEntry*>(fast.get())->storedBytes());
    // One character above the limit of 80.
    EXPECT_EQ(zipErrorOf([&] { zip->setPassword(QString(81, 'p')); }),
              "Compression password longer than 80 characters");
}

TEST(Zip, ContainerRecognisesPacksAndUnpacks)
{
    const QByteArray archive = oneEntryArchive("doc");
    QByteArray tbx("TBX ");
    tbx += QByteArray("\x03\0\0\0", 4) + "hdr" + archive;
    QByteArray pastEnd("TBX ");
    // The length reads as 65535, far beyond the end of this small archive, so following it finds
    // no signature.
    pastEnd += QByteArray("\xff\xff\0\0", 4) + archive;
    // Plain text in front of the signature is skipped over, but a zero byte there ends the search,
    // so binary data that holds a signature further on is not taken for an archive.
    struct {
        const char* what;
        QByteArray bytes;
        bool packed;
    } const cases[] = {
        {"signature first", archive, true},
        {"TBX header", tbx, true},
        {"text before", QByteArray(64, 'a') + archive, true},
        {"zero byte before", QByteArray("ab\0cd", 5) + archive, false},
        {"TBX length past the archive", pastEnd, false},
        {"plain XML", sampleXml(), false},
        {"short", "PK", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(packed(c.bytes), c.packed) << c.what;

    // Empty content has to survive as well: it still becomes an archive with one entry and comes
    // back empty.
    for (const QByteArray& content : {sampleXml(), QByteArray()}) {
        GBlockMemoryStream s(QIODevice::ReadWrite);
        s.write(content);
        // The call comes right after the write, with the position at the end, and the stream's
        // content is replaced by the archive in place.
        ASSERT_TRUE(packToZip(&s, QString()));
        s.seek(0);
        EXPECT_TRUE(isZipPacked(&s));
        s.seek(0);
        Held<ITBXZipFile> zip(openZipFile(&s, QString()));
        ASSERT_EQ(zip->count(), 1);
        Held<ITBXZipFileEntry> e(zip->entry(0));
        EXPECT_EQ(e->name(), "=^0^=");
        // The entry carries the zero DOS stamp, not the time of packing.
        EXPECT_EQ(e->dateTime(), dosDateTimeToFloat(0));
        ASSERT_TRUE(unpackFromZip(&s, QString()));
        s.seek(0);
        EXPECT_EQ(s.readAll(), content);
    }

    // Entry 0 is taken whatever its name; a failed unpack keeps the content.
    GBlockMemoryStream other(QIODevice::ReadWrite);
    other.write(oneEntryArchive("first entry", QString(), "not-the-document"));
    EXPECT_TRUE(unpackFromZip(&other, QString()));
    other.seek(0);
    EXPECT_EQ(other.readAll(), "first entry");
    QByteArray damaged = oneEntryArchive("payload payload");
    // The stored data starts at 31, so offset 40 damages the data and leaves the headers intact.
    damaged[40] = char(damaged[40] ^ 0x20);
    // Plain text, damaged data and a missing password all lead to a false return, not an
    // exception.
    for (const QByteArray& bytes : {sampleXml(), damaged, oneEntryArchive("secret", "pw")}) {
        GBlockMemoryStream s(QIODevice::ReadWrite);
        s.write(bytes);
        EXPECT_FALSE(unpackFromZip(&s, QString()));
        s.seek(0);
        EXPECT_EQ(s.readAll(), bytes);
    }
}

TEST(Zip, StandardToolsReadWhatIsWritten)
{
    ASSERT_TRUE(toolsPresent()) << "zip and unzip are needed (apt-get install zip unzip)";
    QTemporaryDir dir;
    const QByteArray xml = sampleXml();
    GBlockMemoryStream s(QIODevice::ReadWrite);
    s.write(xml);
    ASSERT_TRUE(packToZip(&s, QString()));
    s.seek(0);
    writeFile(dir.filePath("plain.lvt"), s.readAll());

    Held<CTBXZipFile> withHeader(loadArchive(readFile(dir.filePath("plain.lvt"))));
    // The header puts extra bytes in front of the first entry, and unzip has to cope with them
    // just as it does with the plain archive.
    withHeader->setHeaderData("TBX header data");
    writeFile(dir.filePath("header.lvt"), saveArchive(withHeader.get()));

    for (const char* file : {"plain.lvt", "header.lvt"}) {
        // runTool merges error output into out, so the exact comparison also fails if unzip prints
        // a warning about the bytes in front.
        const ToolResult list = runTool(dir.path(), QString("unzip -Z1 %1").arg(file));
        EXPECT_EQ(list.out, "=^0^=\n") << file;
        const ToolResult listed = runTool(dir.path(), QString("unzip -l %1").arg(file));
        EXPECT_TRUE(listed.out.contains("1 file")) << listed.out.constData();
        const ToolResult data = runTool(dir.path(), QString("unzip -p %1").arg(file));
        EXPECT_EQ(data.out, xml) << file;
        const ToolResult test = runTool(dir.path(), QString("unzip -t %1").arg(file));
        EXPECT_TRUE(test.out.contains("No errors detected")) << test.out.constData();
    }

    // Passwords: ASCII, and Latin-1 handed to the tool as single bytes.
    writeFile(dir.filePath("ascii.zip"), oneEntryArchive(xml, "s3cret!", "doc.xml"));
    writeFile(dir.filePath("latin1.zip"), oneEntryArchive(xml, QString::fromLatin1("p\xe4ss"), "doc.xml"));
    EXPECT_EQ(runTool(dir.path(), "unzip -P 's3cret!' -p ascii.zip").out, xml)
        << runTool(dir.path(), "unzip -P 's3cret!' -t ascii.zip").out.constData();
    // printf turns octal 344 into the single byte 0xE4, the Latin-1 form of the letter,
    // independent of how the shell's locale would encode it.
    EXPECT_EQ(runTool(dir.path(), "unzip -P \"$(printf 'p\\344ss')\" -p latin1.zip").out, xml);
    EXPECT_NE(runTool(dir.path(), "unzip -P wrong -p latin1.zip").out, xml);
}

TEST(Zip, ArchivesOfStandardToolsAreRead)
{
    ASSERT_TRUE(toolsPresent()) << "zip and unzip are needed (apt-get install zip unzip)";
    QTemporaryDir dir;
    const QByteArray xml = sampleXml();
    writeFile(dir.filePath("src/doc.xml"), xml);
    writeFile(dir.filePath("src/sub/note.txt"), "note");
    // With -r the tool also writes an entry for the folder itself, which is why "sub/" is expected
    // in the names below.
    ASSERT_EQ(runTool(dir.filePath("src"), "zip -q -r ../plain.zip doc.xml sub").exitCode, 0);
    ASSERT_EQ(runTool(dir.filePath("src"), "zip -q -P 'p w' ../enc.zip doc.xml").exitCode, 0);
    // These two archives are made to be refused: -fd forces data descriptors, and the piped one is
    // written without a size known beforehand.
    ASSERT_EQ(runTool(dir.filePath("src"), "zip -q -fd ../fd.zip doc.xml").exitCode, 0);
    ASSERT_EQ(runTool(dir.filePath("src"), "cat doc.xml | zip -q - - > ../streamed.zip").exitCode, 0);
    const QDateTime mtime = QFileInfo(dir.filePath("src/doc.xml")).lastModified();

    Held<CTBXZipFile> plain(loadArchive(readFile(dir.filePath("plain.zip"))));
    QStringList names;
    for (int i = 0; i < plain->count(); ++i) {
        Held<ITBXZipFileEntry> e(plain->entry(i));
        names << e->name();
    }
    EXPECT_EQ(names, (QStringList{"doc.xml", "sub/", "sub/note.txt"}));
    Held<ITBXZipFileEntry> doc(plain->entry(plain->indexOf("doc.xml")));
    EXPECT_EQ(doc->data(), xml);
    EXPECT_FALSE(static_cast<CTBXZipFileEntry*>(doc.get())->extraField().isEmpty());
    // DOS times have two-second steps, so a difference of up to 2 is accepted.
    EXPECT_LE(qAbs(floatToDateTime(doc->dateTime()).secsTo(mtime)), 2);
    QByteArray note;
    plain->entryData("sub/note.txt", note);
    EXPECT_EQ(note, "note");

    // Encrypted with a data descriptor: the check byte is the time's.
    Held<CTBXZipFile> enc(loadArchive(readFile(dir.filePath("enc.zip")), "p w"));
    Held<ITBXZipFileEntry> e(enc->entry(0));
    EXPECT_TRUE(e->isEncrypted());
    // Bit 3 of the flags says that sizes and CRC follow the data in a descriptor.
    EXPECT_TRUE(static_cast<CTBXZipFileEntry*>(e.get())->flags() & 8);
    EXPECT_EQ(e->data(), xml);
    EXPECT_LE(qAbs(floatToDateTime(e->dateTime()).secsTo(mtime)), 2);

    Held<CTBXZipFile> noPassword(loadArchive(readFile(dir.filePath("enc.zip"))));
    Held<ITBXZipFileEntry> locked(noPassword->entry(0));
    EXPECT_EQ(zipErrorOf([&] { locked->data(); }), "Incorrect extraction password");
    // The entry was fetched before this call, so the new password has to reach entries already
    // handed out.
    noPassword->setPassword("wrong password");
    // The exact text is left open because a wrong password may by chance pass the one-byte check
    // and then fail later with another error.
    EXPECT_NE(zipErrorOf([&] { locked->data(); }), "<no error>");

    // Sizes only in descriptors, or ZIP64 streams, are refused, never read as empty.
    for (const char* file : {"fd.zip", "streamed.zip"}) {
        const QByteArray bytes = readFile(dir.filePath(file));
        EXPECT_EQ(zipErrorOf([&] { Held<CTBXZipFile>(loadArchive(bytes)); }), "Compressed data errors") << file;
        GBlockMemoryStream s(QIODevice::ReadWrite);
        s.write(bytes);
        EXPECT_FALSE(unpackFromZip(&s, QString())) << file;
    }
}

TEST(Zip, WrongPasswordsNeverHandOutData)
{
    const QByteArray plain = sampleXml();
    const QByteArray archive = oneEntryArchive(plain, "right");
    Held<CTBXZipFile> zip(loadArchive(archive));
    Held<ITBXZipFileEntry> e(zip->entry(0));
    EXPECT_EQ(static_cast<CTBXZipFileEntry*>(e.get())->storedBytes().size(),
              static_cast<int>(e->compressedSize()));
    zip->setPassword("right");
    EXPECT_EQ(e->data(), plain);
    // One password in 256 passes the check byte; the CRC still refuses it.
    int lucky = 0;
    // At 1 in 256, 3000 tries give about 12 hits, and the chance of none is below 1 in 100,000.
    // The loop stops after three.
    for (int i = 0; i < 3000 && lucky < 3; ++i) {
        zip->setPassword(QString("wrong%1").arg(i));
        const QString error = zipErrorOf([&] { e->data(); });
        EXPECT_NE(error, "<no error>");
        if (error != "Incorrect extraction password") {
            EXPECT_EQ(error, "File e CRC32 check error");
            ++lucky;
        }
    }
    EXPECT_GT(lucky, 0);
    // The header's random bytes differ between archives.
    EXPECT_NE(oneEntryArchive(plain, "right"), archive);
}

TEST(Zip, FoldersStayInsideTheirTarget)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("target");
    Held<CTBXZipFile> zip(new CTBXZipFile);
    zip->AddRef();
    // A folder without files needs an entry of its own, or extraction would have nothing to create
    // it from.
    Held<ITBXZipFileEntry> folder(zip->addEntry("dir/"));
    folder->setExternalAttributes(16);
    Held<ITBXZipFileEntry>(zip->addBuffer("a/b.txt", "b", 1));
    // Joined to the target as it stands, this name would land beside the target folder, where the
    // checks below look for it.
    Held<ITBXZipFileEntry>(zip->addBuffer("../x.txt", "x", 1));
    Held<ITBXZipFileEntry>(zip->addBuffer("/abs.txt", "abs", 3));
    Held<ITBXZipFileEntry>(zip->addBuffer("a/../../../y.txt", "y", 1));
    zip->extractAll(target + "/", QString());
    EXPECT_TRUE(QFileInfo(target + "/dir").isDir());
    EXPECT_EQ(readFile(target + "/a/b.txt"), "b");
    // The leading slash is dropped, so the entry lands below the target.
    EXPECT_EQ(readFile(target + "/abs.txt"), "abs");
    EXPECT_FALSE(QFile::exists(dir.filePath("x.txt")));
    EXPECT_FALSE(QFile::exists(dir.filePath("y.txt")));
    // The machine may have a file of that name already, so its content decides whether the test
    // wrote it.
    EXPECT_FALSE(QFile::exists("/abs.txt") && readFile("/abs.txt") == "abs");
    QStringList written = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // Lists what is really on disk, which also catches stray files under names the checks above
    // did not think of.
    EXPECT_EQ(written, QStringList{"target"});

    // Two files and an empty subfolder give three entries.
    writeFile(dir.filePath("tree/one.txt"), "1");
    writeFile(dir.filePath("tree/two.txt"), "22");
    QDir().mkpath(dir.filePath("tree/empty"));
    Held<CTBXZipFile> tree(new CTBXZipFile);
    tree->AddRef();
    // Names are relative to the added folder, which gets no entry itself: one.txt, two.txt and
    // empty/.
    EXPECT_EQ(tree->addFolder(dir.filePath("tree"), QString(), QString(), true), 3);
    QByteArray two;
    tree->entryData("two.txt", two);
    EXPECT_EQ(two, "22");
    EXPECT_GE(tree->indexOf("empty/"), 0);
    EXPECT_EQ(zipErrorOf([&] { tree->addFolder(dir.filePath("none"), QString(), QString(), true); }),
              "The directory " + dir.filePath("none") + " does not exist");
}

TEST(Zip, HostileArchivesFailInBoundedMemory)
{
    const QByteArray archive = oneEntryArchive("content");
    QByteArray longName = archive;
    // The name length is at offset 26; 65535 reaches far past the end of the archive.
    qToLittleEndian<quint16>(0xFFFF, longName.data() + 26);
    // Keeps the local header and the one-letter name, claims nearly 4 GiB for both sizes at 18 and
    // 22, and pads to 100 bytes, so the claim cannot be met from the stream.
    QByteArray huge = archive.left(30 + 1);
    qToLittleEndian<quint32>(0xFFFFFFFFu, huge.data() + 18);
    qToLittleEndian<quint32>(0xFFFFFFFFu, huge.data() + 22);
    huge += QByteArray(100 - huge.size(), 'z');
    QByteArray claimsMore = archive;
    // Claims 256 MiB for 7 bytes of content, in the local header at 22 and the central one at 24,
    // so that the two agree and loading succeeds.
    qToLittleEndian<quint32>(0x10000000u, claimsMore.data() + 22);
    const int central = claimsMore.indexOf("PK\x01\x02");
    qToLittleEndian<quint32>(0x10000000u, claimsMore.data() + central + 24);
    for (const QByteArray& bytes : {longName, huge}) {
        EXPECT_EQ(zipErrorOf([&] { Held<CTBXZipFile>(loadArchive(bytes)); }), "Compressed data errors");
        GBlockMemoryStream s(QIODevice::ReadWrite);
        s.write(bytes);
        EXPECT_FALSE(unpackFromZip(&s, QString()));
    }
    // A size claim its stored bytes could never inflate to is refused before any memory is
    // taken for it.
    Held<CTBXZipFile> zip(loadArchive(claimsMore));
    Held<ITBXZipFileEntry> e(zip->entry(0));
    EXPECT_EQ(zipErrorOf([&] { e->data(); }), "Compressed data errors");
    // So is one its bytes could hold but no template needs (300 MiB from 310 KB); a claim
    // the data merely does not fill reads as no data, then fails its CRC.
    std::mt19937 random(7);
    QByteArray noise(310 << 10, Qt::Uninitialized);
    for (char& c : noise)
        c = char(random());
    const struct {
        QByteArray data;
        quint32 claim;
        const char* error;
    } claims[] = {{noise, 300u << 20, "Compressed data errors"}, {"content", 100, "File e CRC32 check error"}};
    for (const auto& k : claims) {
        QByteArray bytes = oneEntryArchive(k.data);
        qToLittleEndian<quint32>(k.claim, bytes.data() + 22);
        // Searching from the back finds the central header even if the noise happens to contain
        // the same four bytes.
        qToLittleEndian<quint32>(k.claim, bytes.data() + bytes.lastIndexOf("PK\x01\x02") + 24);
        Held<CTBXZipFile> claimed(loadArchive(bytes));
        Held<ITBXZipFileEntry> entry(claimed->entry(0));
        EXPECT_EQ(zipErrorOf([&] { entry->data(); }), k.error) << k.claim;
    }
    // Bytes without a signature get a message of their own, different from that for a broken
    // archive.
    EXPECT_EQ(zipErrorOf([&] { Held<CTBXZipFile>(loadArchive("no archive at all")); }),
              "Compressed file formats are illegal.We can not read file header information");
}

namespace {

// Answers one password for the entry named "locked" and leaves the others.
struct PasswordEvent : ITBXZipPasswordEvent {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The object lives on the test's stack, so the count is a fixed 1 and Release deletes nothing.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    void onPassword(ITBXZipFileEntry* entry, QString& password) override
    {
        ++calls;
        if (entry->name() == "locked")
            password = answer;
    }
    QString answer;
    // Lets the test prove that reading the data asked once.
    int calls = 0;
};

} // namespace

TEST(Zip, FilesPasswordEventsAndLargeFileHelpers)
{
    QTemporaryDir dir;
    const QByteArray xml = sampleXml();
    writeFile(dir.filePath("doc.xml"), xml);
    const QDateTime mtime = QFileInfo(dir.filePath("doc.xml")).lastModified();

    Held<CTBXZipFile> zip(new CTBXZipFile);
    zip->AddRef();
    // A missing source file gives null and adds no entry, as the count of 2 after reloading
    // confirms.
    EXPECT_EQ(zip->addFile("missing", dir.filePath("none.xml")), nullptr);
    Held<ITBXZipFileEntry> file(zip->addFile("doc.xml", dir.filePath("doc.xml")));
    EXPECT_LE(qAbs(floatToDateTime(file->dateTime()).secsTo(mtime)), 2);
    Held<ITBXZipFileEntry> big(zip->addEntry("big.xml"));
    // The large-file helpers work from path to path; the size must be set by then, since the entry
    // is saved further down.
    big->compressFile(dir.filePath("doc.xml"));
    EXPECT_EQ(big->size(), quint32(xml.size()));
    big->decompressToFile(dir.filePath("big.xml"));
    EXPECT_EQ(readFile(dir.filePath("big.xml")), xml);
    zip->saveToFile(dir.filePath("a.zip"));

    Held<CTBXZipFile> back(new CTBXZipFile);
    back->AddRef();
    back->loadFromFile(dir.filePath("a.zip"));
    ASSERT_EQ(back->count(), 2);
    GBlockMemoryStream extracted(QIODevice::ReadWrite);
    back->extractEntry("big.xml", &extracted);
    extracted.seek(0);
    EXPECT_EQ(extracted.readAll(), xml);
    QByteArray first;
    back->entryData("doc.xml", first);
    EXPECT_EQ(first, xml);

    // Encrypted entries: the large-file helpers refuse them, the event supplies passwords.
    Held<CTBXZipFile> locked(new CTBXZipFile);
    locked->AddRef();
    locked->setPassword("entry password");
    Held<ITBXZipFileEntry> e(locked->addBuffer("locked", xml.constData(), xml.size()));
    // The password set above made this entry encrypted, which both helpers refuse before touching
    // the files.
    EXPECT_EQ(zipErrorOf([&] { e->compressFile(dir.filePath("doc.xml")); }),
              "Algorithm can only be the ZLIB, and can not beencrypted, and is mainly used for the compression of "
              "largefiles, and save memory");
    EXPECT_EQ(zipErrorOf([&] { e->decompressToFile(dir.filePath("x")); }),
              "Decompress algorithm only is the ZLIB and can notbe encrypted, and is mainly used for the compression "
              "of large files, and save memory");
    // No password is given on loading, so the right one can come from the event alone.
    Held<CTBXZipFile> reader(loadArchive(saveArchive(locked.get())));
    PasswordEvent event;
    event.answer = "entry password";
    reader->setPasswordEvent(&event);
    Held<ITBXZipFileEntry> r(reader->entry(0));
    EXPECT_EQ(r->data(), xml);
    EXPECT_EQ(event.calls, 1);
    event.answer = QString(81, 'x');
    // An answer from the event is held to the same 80-character limit as setPassword.
    EXPECT_EQ(zipErrorOf([&] { r->data(); }), "Compression password longer than 80 characters");
}
