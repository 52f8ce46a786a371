/*
 * Turns a compound file into the workbook stream plus a tree of StorageNode, and writes such a
 * tree back beside a new workbook stream, through libgsf. read first makes sure the file holds a
 * workbook stream, then readChildren walks the storages, charging the streams to one shared byte
 * budget. write takes the workbook piece by piece from its caller, then writeChildren recreates
 * the tree. Both report failure as false with error set.
 */
#include "CompoundFile.h"

#include <cstring>

namespace libxl {

namespace {

const char* const notWorkbook = "文件不是 Excel 97-2003 工作簿";
const char* const damaged = "工作簿文件已损坏";

// Owns one GObject reference, or null. Copying is off because two owners would release the same
// reference twice.
template <class T>
struct Ref {
    T* p;
    explicit Ref(T* x) : p(x) {}
    ~Ref() { if (p) g_object_unref(p); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
};

// The size is charged to budget before memory is reserved, so an entry claiming more bytes than
// remain fails first. With a budget of 10000, a stream of 6000 leaves 4000 for the rest.
bool readStream(GsfInput* in, std::string& out, gsf_off_t& budget)
{
    const gsf_off_t size = gsf_input_size(in);
    if (size < 0 || size > budget)
        return false;
    budget -= size;
    out.resize(size_t(size));
    size_t at = 0;
    while (at < out.size()) {
        const size_t n = std::min<size_t>(65536, out.size() - at);
        if (!gsf_input_read(in, n, reinterpret_cast<guint8*>(&out[at])))
            return false;
        at += n;
    }
    return true;
}

// workbook is non-null only for the root, so a "Workbook" stream inside a nested storage is kept
// as an ordinary node.
bool readChildren(GsfInfile* dir, StorageNode& node, gsf_off_t& budget, int depth, std::string* workbook)
{
    // Bounds the recursion; the root is depth 0.
    if (depth > 16)
        return false;
    if (GSF_IS_INFILE_MSOLE(dir)) {
        node.hasClassId = gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(dir), node.classId);
    }
    const int count = gsf_infile_num_children(dir);
    for (int i = 0; i < count; ++i) {
        const char* name = gsf_infile_name_by_index(dir, i);
        Ref<GsfInput> child(gsf_infile_child_by_index(dir, i));
        if (!name || !child.p)
            return false;
        if (workbook && std::strcmp(name, "Workbook") == 0) {
            if (!readStream(child.p, *workbook, budget))
                return false;
            continue;
        }
        StorageNode sub;
        sub.name = name;
        // libgsf answers -1 children for a plain stream, while an empty storage answers 0 and must
        // stay a storage.
        if (GSF_IS_INFILE(child.p) && gsf_infile_num_children(GSF_INFILE(child.p)) >= 0) {
            sub.storage = true;
            if (!readChildren(GSF_INFILE(child.p), sub, budget, depth + 1, nullptr))
                return false;
        } else if (!readStream(child.p, sub.data, budget)) {
            return false;
        }
        node.children.push_back(std::move(sub));
    }
    return true;
}

bool writeChildren(GsfOutfile* dir, const StorageNode& node)
{
    for (const StorageNode& sub : node.children) {
        GsfOutput* child = gsf_outfile_new_child(dir, sub.name.c_str(), sub.storage);
        if (!child)
            return false;
        bool ok = true;
        if (sub.storage) {
            if (sub.hasClassId)
                gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(child), sub.classId);
            ok = writeChildren(GSF_OUTFILE(child), sub);
        } else if (!sub.data.empty()) {
            ok = gsf_output_write(child, sub.data.size(), reinterpret_cast<const guint8*>(sub.data.data()));
        }
        // The close stands first in the expression so that it runs even after a failed write.
        ok = gsf_output_close(child) && ok;
        g_object_unref(child);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

namespace CompoundFile {

bool read(GsfInput* input, std::string& workbook, StorageNode& root, std::string& error)
{
    GError* err = nullptr;
    Ref<GsfInfile> ole(gsf_infile_msole_new(input, &err));
    if (err)
        g_error_free(err);
    if (!ole.p) {
        error = notWorkbook;
        return false;
    }
    {
        // Excel 95 and earlier name the stream "Book". A file with both is read by its "Workbook",
        // and "Book" stays among root's children.
        Ref<GsfInput> old(gsf_infile_child_by_name(ole.p, "Book"));
        Ref<GsfInput> current(gsf_infile_child_by_name(ole.p, "Workbook"));
        if (!current.p) {
            error = old.p ? "不支持 Excel 95 及更早版本的工作簿" : notWorkbook;
            return false;
        }
    }
    gsf_off_t budget = gsf_input_size(input);
    workbook.clear();
    root = StorageNode();
    if (!readChildren(ole.p, root, budget, 0, &workbook)) {
        error = damaged;
        return false;
    }
    return true;
}

bool write(GsfOutput* sink, const std::function<bool(const Put&)>& workbook, const StorageNode& root,
           std::string& error)
{
    // Set up front so that the early returns carry a message; cleared only when everything
    // succeeded.
    error = writeFailed;
    Ref<GsfOutfile> ole(gsf_outfile_msole_new(sink));
    if (!ole.p)
        return false;
    if (root.hasClassId)
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(ole.p), root.classId);
    GsfOutput* stream = gsf_outfile_new_child(ole.p, "Workbook", FALSE);
    if (!stream)
        return false;
    bool ok = workbook([stream](const std::string& piece) {
        return piece.empty() || gsf_output_write(stream, piece.size(), reinterpret_cast<const guint8*>(piece.data()));
    });
    ok = gsf_output_close(stream) && ok;
    g_object_unref(stream);
    ok = ok && writeChildren(ole.p, root);
    // The container is closed even after a failure. That may close the sink too, so the sink is
    // asked before it is closed.
    ok = gsf_output_close(GSF_OUTPUT(ole.p)) && ok;
    if (!gsf_output_is_closed(sink))
        ok = gsf_output_close(sink) && ok;
    if (ok)
        error.clear();
    return ok;
}

} // namespace CompoundFile

} // namespace libxl
