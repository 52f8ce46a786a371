#ifndef LIBXL_SHAREDSTRINGS_H
#define LIBXL_SHAREDSTRINGS_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "BiffBuffer.h"

namespace libxl {

// The book's shared string table: each distinct text once, by index. Texts
// read from a file keep their formatting runs and phonetic data as bytes.
class SharedStrings
{
public:
    struct Entry
    {
        std::u16string text;
        std::string runs;       // 4 bytes a run
        std::string extended;   // phonetic data
    };

    uint32_t add(std::u16string text);
    void addRead(Entry entry);
    size_t size() const { return m_entries.size(); }

    // SST with its CONTINUE records, then EXTSST; the stream offset of the
    // buffer's start is 0. references: the cells that use the table.
    void write(BiffBuffer& out, uint32_t references) const;
    // Entries from an SST record body and its CONTINUE bodies; false when damaged.
    static bool read(const std::vector<std::string>& bodies, std::vector<Entry>& entries);

private:
    std::vector<Entry> m_entries;
    std::unordered_map<std::u16string, uint32_t> m_index;
};

} // namespace libxl

#endif
