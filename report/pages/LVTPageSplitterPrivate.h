#ifndef LVT_LVTPAGESPLITTERPRIVATE_H
#define LVT_LVTPAGESPLITTERPRIVATE_H

#include <QList>
#include <QVector>
#include <memory>

#include "lvtengine/LVTComPtr.h"
#include "LVTPageLayoutCells.h"
#include "LVTPageLayoutContainer.h"
#include "LVTPageLayoutPatterns.h"

class CLVTDataStore;
class CLVTExtendMatrix;
class CLVTMetaData;
class CLVTPageBuilderAttribs;
class CLVTPageContainer;
class CLVTParameters;
struct ILVTProgressEvent;

// Where the splitter stands in the expanded grid and on the band being filled.
struct CLVTBandRecords {
    int firstPage = 0;
    int bodyIndex = 0;
    int bandFirstRow = 0;
    bool newBand = true;
    bool pendingBreak = false;
    // The data rows placed on the band, which its page totals sum up.
    QList<int> placedRows;
};

class CLVTPageSplitterPrivate
{
public:
    CLVTPageSplitterPrivate(CLVTMetaData* metaData, CLVTDataStore* dataStore, CLVTParameters* parameters,
                            CLVTExtendMatrix* grid, CLVTPageContainer* container, CLVTPageBuilderAttribs* attribs);
    ~CLVTPageSplitterPrivate();

    void notify(const QString& text, int pageCount) const;
    static void hideLines(CLVTExtendMatrix* grid);
    // The band kind used for band number p, -1 for none.
    static int bandKind(int displayType, int p);
    CLVTExtendMatrix* headerBand(int p) const;
    CLVTExtendMatrix* footerBand(int p) const;

    void beginPageBand();
    void openPages();
    void resetBand(CLVTBandRecords& band, int firstRow) const;
    CLVTPrevMatrix* bodyOf(const CLVTBandRecords& band, int j) const;
    void placeRow(CLVTBandRecords& band, int& row);
    void useRemainingSpace(const CLVTBandRecords& band);
    void finishPageBand(CLVTBandRecords& band, int firstRow, int endRow, bool afterBreak);
    void fillEmptyRows(const CLVTBandRecords& band, int totalsHeight);
    // A page-total row's cells summed over the page's rows only.
    void recalculateOverRows(int row, const QList<int>& rows, int first, int last);
    void applyRims(CLVTPrevMatrix* body);
    void layoutPages();
    // Lays out and orders the pages from the next unready one up to end.
    void readyPages(int end);
    // Page numbers from page first on; a negative count leaves PageCount empty.
    void calcPageNumbers(int first, int count);
    void orderBottomRows(CLVTPrevMatrix* grid);

    CLVTMetaData* meta;
    CLVTDataStore* dataStore;
    CLVTParameters* parameters;
    CLVTPageContainer* container;
    CLVTExtendMatrix* grid;
    CLVTPageBuilderAttribs* attribs;
    ILVTProgressEvent* progress = nullptr;
    std::unique_ptr<CLVTContainerHelper> helper;
    std::unique_ptr<CLVTPagePatterns> patterns;
    std::unique_ptr<CLVTResultCellCopier> copier;
    // Counted references; null where the template has no band of that kind.
    QVector<LVTComPtr<CLVTExtendMatrix>> headers;
    QVector<LVTComPtr<CLVTExtendMatrix>> footers;
    QVector<int> titleRows;
    bool fullPaper;
    bool multiColumns;
    bool vertDivide;
    int remainSpaceType;
    // Pages before it were made by earlier runs over the same container.
    int firstRunPage;
    // The stepped split: its band, its next row, and the pages made ready.
    CLVTBandRecords band;
    int nextRow = 0;
    bool splitting = false;
    int readyCount = 0;
    int numberedCount = 0;
};

#endif
