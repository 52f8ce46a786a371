// Binary workbooks loaded for appending. A loaded book then takes a sheet and
// is saved; what it saves must load again with that sheet added.

#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-output-memory.h>

#include <cstdlib>

#include "../platform/libxl/BookPrivate.h"
#include "libxl.h"

namespace {

struct BookRef {
    libxl::Book* book = xlCreateBookW();
    ~BookRef() { book->release(); }
    libxl::BookPrivate* d() const { return libxl::BookPrivate::of(book); }
};

void quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The compound-file reader warns about every damaged directory it meets.
    static const GLogFunc previous = g_log_set_default_handler(quiet, nullptr);
    (void)previous;
    BookRef b;
    GsfInput* input = gsf_input_memory_new(data, gsf_off_t(size), FALSE);
    const bool loaded = b.d()->loadFrom(input);
    g_object_unref(input);
    if (!loaded)
        return 0;
    const int sheets = b.book->sheetCount();
    libxl::Sheet* s = b.book->addSheet(L"");
    if (!s)
        return 0;   // a loaded name may take every free one, or be damaged
    s->writeStr(0, 0, L"追加");
    s->writeNum(1, 1, 2.5);
    GsfOutput* out = gsf_output_memory_new();
    if (b.d()->saveTo(out)) {
        const gsf_off_t n = gsf_output_size(out);
        GsfInput* again = gsf_input_memory_new(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(out)), n, FALSE);
        BookRef reread;
        if (!reread.d()->loadFrom(again) || reread.book->sheetCount() != sheets + 1)
            std::abort();
        g_object_unref(again);
    }
    g_object_unref(out);
    return 0;
}
