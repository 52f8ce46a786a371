#ifndef LVT_LVTPAGELAYOUTCELLS_H
#define LVT_LVTPAGELAYOUTCELLS_H

#include <QHash>

class CLVTCellFormat;
class CLVTExtendCell;
class CLVTExtendMatrix;
class CLVTMetaData;
class CLVTPrevCell;
class CLVTPrevCellFormat;
class CLVTPrevCellFormats;
class CLVTPrevMatrix;

// Copies expanded cells into result cells. Formats go through the container's
// pool once per distinct source format: a report of many pages has only a
// handful of them.
class CLVTResultCellCopier
{
public:
    CLVTResultCellCopier(CLVTPrevCellFormats* formats, CLVTMetaData* metaData);

    // A null source leaves the result cell blank but for its merged area.
    void copyCell(CLVTPrevCell* target, CLVTExtendCell* source, int mergeId);
    // The band's rows, columns, sizes and cells.
    void copyBandGrid(CLVTPrevMatrix* target, CLVTExtendMatrix* band);

    // The cell's expression reads the page number or the page count, so its
    // text is known only when the pages are.
    static bool isPageMacroCell(CLVTExtendCell* cell);

private:
    CLVTPrevCellFormat* pooledFormat(CLVTPrevCell* target, CLVTCellFormat* source);

    CLVTPrevCellFormats* m_formats;
    bool m_printBlack;
    QHash<CLVTCellFormat*, CLVTPrevCellFormat*> m_pooled;
};

#endif
