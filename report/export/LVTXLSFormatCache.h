#ifndef LVT_LVTXLSFORMATCACHE_H
#define LVT_LVTXLSFORMATCACHE_H

#include <QHash>
#include <QPair>
#include <QString>

struct ILVTCellFormat;

namespace libxl {
class Book;
class Format;
} // namespace libxl

// The values of a result cell format that a workbook format carries.
struct LVTXLSFormatKey {
    QString fontName;
    int fontSize = 0;
    uint32_t fontColor = 0;
    uint32_t backColor = 0;
    int horzAlignment = 0;
    int vertAlignment = 0;
    // Bold, italic, strike-out, underline, then whether each diagonal and each
    // border line is drawn at all (the book draws every border thin).
    uint32_t flags = 0;
    uint32_t lineWidths = 0;

    static LVTXLSFormatKey of(ILVTCellFormat* format);
    bool operator==(const LVTXLSFormatKey& other) const;
};
uint qHash(const LVTXLSFormatKey& key, uint seed = 0);

// One workbook format per distinct cell format of the whole book; fonts and
// formats are made only for new combinations.
class CLVTXLSFormatCache
{
public:
    explicit CLVTXLSFormatCache(libxl::Book* book);

    // Raises the export error when the book refuses the font.
    libxl::Format* format(ILVTCellFormat* cellFormat);
    // The format of a number cell: as it is, with the number format of the text
    // ("0.00", none for an empty text), shrunk to its column instead of wrapped.
    libxl::Format* withNumberFormat(libxl::Format* format, const QString& numberFormat);
    int count() const { return m_formats.size(); }

private:
    libxl::Format* make(const LVTXLSFormatKey& key);

    libxl::Book* m_book;
    QHash<LVTXLSFormatKey, libxl::Format*> m_formats;
    // Result cells share pooled formats that never change: each pooled record's
    // workbook format is found once by its values, then by the record.
    QHash<const void*, libxl::Format*> m_byRecord;
    QHash<QPair<libxl::Format*, QString>, libxl::Format*> m_numbered;
};

// Palette code of a colour held red in the lowest byte.
int lvtXlsColor(libxl::Book* book, uint32_t bgr);

#endif
