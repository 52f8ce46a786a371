// fuzz_seeds FOLDER [GRID_XML [TEMPLATES]]: writes seed inputs for the binary forms, made
// by the writers themselves so that they follow the current formats, into
// FOLDER/<harness>/.

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <cstring>

#include "FuzzSupport.h"
#include "GIStreamImpl.h"
#include "TBLCommand.h"
#include "TBLCommandLog.h"
#include "TBLModel.h"
#include "TBXBinaryIO.h"
#include "TBXGridSetting.h"
#include "TBXStream.h"
#include "TBXZipContainer.h"
#include "TBXZipFile.h"
#include "XmlDepthForms.h"

namespace {

// Target folder, set by main from the first argument before put is first called.
QString folder;

// Creates the harness folder on demand and replaces a seed of the same name, so a repeated run
// refreshes the files.
void put(const char* harness, const char* name, const QByteArray& bytes)
{
    QDir().mkpath(folder + "/" + harness);
    QFile f(folder + "/" + harness + "/" + name);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// A few changes of every kind on the project, left pending as one command.
void change(fuzz::Project& p)
{
    // Edits, appends and sorts in element but deletes in detail, so the changes span both tables.
    // The caller collects them with takeCommand.
    fuzz::Own<ITBLRecord> r(p.element->record(0));
    r->setAsString("Name", "变更");
    r->setAsFloat("Weight", 2.5);
    fuzz::Own<ITBLRecord> fresh(p.element->newRecord());
    fresh->setAsString("Name", "new");
    p.element->append(fresh.p);
    fuzz::Own<ITBLRecord> gone(p.detail->record(0));
    p.detail->deleteRecord(gone.p);
    p.element->sortByField("Weight");
}

} // namespace

// Each block builds its own objects, so none relies on what an earlier one left behind. The grid
// seed needs a second argument and the packed templates a third; the deep forms are written in any
// case. Without a folder the result is 2.
int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    fuzz::ensureApplication();
    folder = QString::fromLocal8Bit(argv[1]);
    try {
        {
            fuzz::Project p;
            // The model saves to a path, so this seed takes a detour through a file in the target
            // folder, which is read back and then removed.
            const QString file = folder + "/project.stkt";
            QDir().mkpath(folder);
            ITBLModelStorage* s = nullptr;
            p.model->QueryInterface(IID_ITBLModelStorage, reinterpret_cast<void**>(&s));
            fuzz::Own<ITBLModelStorage> storage(s);
            storage->saveToFile(file, 1, 1);
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            put("fuzz_model_file", "project.stkt", f.readAll());
            f.remove();
        }
        {
            fuzz::Project p;
            change(p);
            fuzz::Own<ITBLCommand> c(p.model->takeCommand());
            ITBLPersistStream* persist = nullptr;
            c->QueryInterface(IID_ITBLPersistStream, reinterpret_cast<void**>(&persist));
            fuzz::Own<ITBLPersistStream> ps(persist);
            QBuffer b;
            b.open(QIODevice::ReadWrite);
            auto* stream = new GIStreamImpl(&b);
            stream->AddRef();
            ps->save(stream);
            stream->Release();
            // The harness creates the command itself and calls load directly, so the two bytes in
            // front are cut off.
            put("fuzz_command_stream", "changes", b.data().mid(2));   // after the command's identifier
        }
        {
            fuzz::Project p;
            QBuffer b;
            b.open(QIODevice::ReadWrite);
            TBLCustomCommandLog log;
            // Attached before the changes are made, so that both commands are recorded into b.
            log.attach(&b, TBLModel(p.model.p), false);
            change(p);
            log.addCommand(TBLCommand(p.model->takeCommand(), TBLAdoptTag()));
            fuzz::Own<ITBLRecord> r(p.element->record(1));
            r->setAsInteger("Qty", 42);
            log.addCommand(TBLCommand(p.model->takeCommand(), TBLAdoptTag()));
            // Leaves the log between its two commands, with one to undo and one to redo, so the
            // seed gives both directions something to do.
            log.undo();
            put("fuzz_command_log", "two-commands", b.data());
        }
        if (argc > 2) {
            TBXGridSetting setting;
            setting.createSubObjects();
            setting.loadFromFile(QString::fromLocal8Bit(argv[2]));
            QBuffer b;
            b.open(QIODevice::WriteOnly);
            setting.write(&b);
            put("fuzz_gridsetting_binary", "sample", b.data());
        }
        {
            QBuffer b;
            b.open(QIODevice::WriteOnly);
            writeString(&b, QStringLiteral("宽 wide"), true);
            writeString(&b, QStringLiteral("窄 narrow"), false);
            writeLongString(&b, QStringLiteral("long 长"), true);
            tbxio::writeShortText(&b, QStringLiteral("short"));
            tbxio::writeU32(&b, 3);
            // The four operation bytes need an explicit length: the first is zero, and as a C
            // string the prefix would end there.
            put("fuzz_base_streams", "strings", QByteArray("\x00\x01\x02\x04", 4) + b.data());
        }
        {
            // A packed template, and the same archive with a header and a password.
            GBlockMemoryStream s(QIODevice::ReadWrite);
            s.write("<?xml version=\"1.0\"?>\n<Report Version=\"4.1.0\"><Detail Name=\"A1\"/></Report>\n");
            packToZip(&s, QString());
            // packToZip leaves the archive in the same stream, and readAll starts at the current
            // position, so rewind first.
            s.seek(0);
            const QByteArray packed = s.readAll();
            put("fuzz_zip_container", "template.lvt", packed);
            s.seek(0);
            fuzz::Own<ITBXZipFile> zip(openZipFile(&s, QString()));
            zip->setHeaderData("hdr");
            zip->setPassword("pw");
            // 12 is the length of the text without its terminating zero. The temporary Own drops
            // the returned entry at the end of the statement.
            fuzz::Own<ITBXZipFileEntry>(zip->addBuffer("dir/second.txt", "second entry", 12));
            QBuffer b;
            b.open(QIODevice::WriteOnly);
            zip->saveToStream(&b);
            put("fuzz_zip_container", "header-and-password", b.data());
        }
        if (argc > 3) {
            // The shipped templates packed and behind a header; the plain ones are seeds
            // as they are. Then what once broke the reader: too deep for its stack, and
            // an entry that claims 2 GiB.
            const QDir templates(QString::fromLocal8Bit(argv[3]));
            for (const QString& name : templates.entryList({QStringLiteral("*.lvt")}, QDir::Files)) {
                QFile f(templates.filePath(name));
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                GBlockMemoryStream s(QIODevice::ReadWrite);
                s.write(f.readAll());
                packToZip(&s, QString());
                s.seek(0);
                const QByteArray packed = s.readAll();
                const QByteArray base = name.toLocal8Bit();
                put("fuzz_report_template", (base + ".zip").constData(), packed);
                // The header is TBX, a space and four zero bytes; the length 8 keeps the zeros,
                // which a C string would lose.
                put("fuzz_report_template", (base + ".tbx").constData(),
                    QByteArray("TBX \0\0\0\0", 8) + packed);
            }
            for (const int levels : {25000, 300}) {
                // At 25000 levels the nested tags take 25000 * 7 = 175000 bytes, at 300 levels
                // 2100, plus 17 for the Report pair.
                put("fuzz_report_template", levels == 25000 ? "deep.lvt" : "deep-300.lvt",
                    "<Report>" + QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels) + "</Report>");
            }
            GBlockMemoryStream s(QIODevice::ReadWrite);
            s.write("<Report/>");
            packToZip(&s, QString());
            s.seek(0);
            QByteArray claim = s.readAll();
            const quint32 twoGiB = 0x80000000u;
            // Offset 22 of a ZIP local file header holds the uncompressed size, and the first such
            // header opens the archive. memcpy keeps the machine's byte order, which matches ZIP's
            // on a little-endian one.
            std::memcpy(claim.data() + 22, &twoGiB, 4);
            // The central directory repeats the size at offset 24 of its record, so both copies
            // are changed to agree. Searching from the end finds the last directory record, past
            // any matching bytes in the packed data.
            std::memcpy(claim.data() + claim.lastIndexOf("PK\x01\x02") + 24, &twoGiB, 4);
            put("fuzz_report_template", "claims-2GiB.lvt", claim);
            // Grids that claim far more places than they hold cells, plain and packed.
            const QByteArray grid = "<Report Version=\"4.1.0\" EngineVersion=\"4.1.0\"><Detail><Grid RowCount=\"512\" "
                                    "ColCount=\"512\" ReportItemType=\"Table\"><Cells>"
                                    + QByteArray("<a/>").repeated(65536) + "</Cells></Grid></Detail></Report>";
            // The grid claims 512 * 512 = 262144 places but lists 65536 cells, a quarter of them.
            GBlockMemoryStream g(QIODevice::ReadWrite);
            g.write(grid);
            packToZip(&g, QString());
            g.seek(0);
            put("fuzz_report_template", "claims-places.zip", g.readAll());
            // Claims 256 * 256 = 65536 places without a single cell.
            put("fuzz_report_template", "claims-free.lvt",
                "<Report><Detail><Grid RowCount=\"256\" ColCount=\"256\" ReportItemType=\"Table\"/></Detail></Report>");
        }
        // Deep documents in every form that once hid their levels from the count, for
        // each reader that counts them.
        const struct {
            const char* harness;
            const char* root;
            int levels;
        } deepReaders[] = {{"fuzz_gridsetting_xml", "c:GridSettings", 25000},
                           {"fuzz_report_template", "Report", 25000},
                           {"fuzz_page_container", "PageContainer", 25000},
                           {"fuzz_update_config", "autoupdate", 40000}};
        // The same forms a few levels past the common limit and well within it: a
        // few KB each, so that a run spends its time mutating, not reading 500 KB.
        for (const auto& reader : deepReaders) {
            for (const int levels : {reader.levels, 300, 16}) {
                // The first form is named deep-form-1 at the reader's own depth, form-300-1 at 300
                // levels and form-16-1 at 16, so the three depths do not overwrite each other.
                const QByteArray prefix = levels == reader.levels ? "deep-form-" : "form-" + QByteArray::number(levels) + "-";
                int n = 0;
                for (const xmlforms::Form& form : xmlforms::deepForms(reader.root, levels))
                    put(reader.harness, (prefix + QByteArray::number(++n)).constData(), xmlforms::bytesOf(form));
            }
        }
    } catch (const TBXException& e) {
        // qFatal ends the process abnormally, so a failed run is not mistaken for a full set of
        // seeds.
        qFatal("seeds: %s", qPrintable(e.message()));
    }
    return 0;
}
