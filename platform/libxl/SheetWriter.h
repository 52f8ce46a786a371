#ifndef LIBXL_SHEETWRITER_H
#define LIBXL_SHEETWRITER_H

#include <cstdint>
#include <vector>

#include "BiffBuffer.h"
#include "Drawing.h"

namespace libxl {

class SheetPrivate;

// Writes one new sheet's substream, BOF to EOF.
class SheetWriter
{
public:
    SheetWriter(const SheetPrivate& sheet, const std::vector<int>& xfOfFormat, int defaultXf)
        : m_sheet(sheet), m_xf(xfOfFormat), m_defaultXf(defaultXf) {}

    // The pictures' anchors from their cells and sizes.
    std::vector<Anchor> anchors(const std::vector<Picture>& pictures) const;
    // Answers the number of text cells, which the shared string table counts.
    uint32_t write(BiffBuffer& out, int drawingId, const std::vector<Anchor>& anchors, bool selected) const;

private:
    int xf(int format) const { return format < 0 ? m_defaultXf : m_xf[format]; }
    void writePageSetup(BiffBuffer& out) const;
    void writeColumns(BiffBuffer& out) const;
    uint32_t writeCells(BiffBuffer& out) const;
    void writeMerges(BiffBuffer& out) const;

    const SheetPrivate& m_sheet;
    const std::vector<int>& m_xf;
    int m_defaultXf;
};

} // namespace libxl

#endif
