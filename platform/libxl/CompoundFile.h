#ifndef LIBXL_COMPOUNDFILE_H
#define LIBXL_COMPOUNDFILE_H

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>

#include <functional>
#include <string>
#include <vector>

namespace libxl {

// A stream or storage of a compound file other than the workbook stream.
struct StorageNode
{
    std::string name;
    bool storage = false;
    std::string data;
    bool hasClassId = false;
    unsigned char classId[16] = {};
    std::vector<StorageNode> children;
};

// The compound file around the workbook stream, through libgsf.
namespace CompoundFile {

// The message of a write that failed without a reason of its own.
constexpr char writeFailed[] = "无法写入工作簿文件";

// The "Workbook" stream and every other stream and storage, never more bytes
// than the file holds. error is set on failure.
bool read(GsfInput* input, std::string& workbook, StorageNode& root, std::string& error);
// Hands one piece of a stream on; false when it could not be written.
using Put = std::function<bool(const std::string&)>;
// The workbook stream comes from workbook, which puts it piece by piece (false
// when it could not); root's children (may be empty) are written beside it.
bool write(GsfOutput* sink, const std::function<bool(const Put&)>& workbook, const StorageNode& root,
           std::string& error);

} // namespace CompoundFile

} // namespace libxl

#endif
