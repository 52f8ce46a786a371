#ifndef LIBXL_WORKBOOKREADER_H
#define LIBXL_WORKBOOKREADER_H

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CompoundFile.h"
#include "Palette.h"
#include "SharedStrings.h"

namespace libxl {

struct StoredRecord
{
    uint16_t type;
    std::string data;
};

struct ReadSheet
{
    std::u16string name;
    uint8_t state = 0;   // visible, hidden, very hidden
    uint8_t type = 0;    // worksheet, macro sheet, chart
    uint32_t offset = 0;
    std::string records;
};

// What a loaded book keeps of its file beside its sheets.
struct LoadedBook
{
    std::vector<StoredRecord> globals;
    int fontCount = 0;
    int xfCount = 0;
    int lastNumFormat = 163;   // the highest number format code of the file's own
    bool drawingGroup = false;
    uint32_t sstTotal = 0;
    StorageNode root;
};

struct ReadResult
{
    LoadedBook book;
    std::vector<ReadSheet> sheets;
    std::vector<SharedStrings::Entry> strings;
    Palette palette;
};

// Reads a BIFF8 workbook from a compound file. Every count and length is
// checked against the bytes left; anything damaged ends with error set.
bool readWorkbook(GsfInput* input, ReadResult& result, std::string& error);
// The same, from the bytes of a "Workbook" stream.
bool readWorkbookStream(const std::string& stream, ReadResult& result, std::string& error);

} // namespace libxl

#endif
