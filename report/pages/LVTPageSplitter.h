#ifndef LVT_LVTPAGESPLITTER_H
#define LVT_LVTPAGESPLITTER_H

class CLVTDataStore;
class CLVTExtendMatrix;
class CLVTMetaData;
class CLVTPageBuilderAttribs;
class CLVTPageContainer;
class CLVTPageSplitterPrivate;
class CLVTParameters;
struct ILVTProgressEvent;

// Cuts one expanded grid into the result pages of a page container: column
// ranges that fit the printable width, rows that fit its height, title rows
// repeated, column blocks side by side, filled last pages, page totals, frame
// lines, header and footer bands and the page numbers filled in last. Made by
// the page builder for one run; the steps run in the order declared.
class CLVTPageSplitter
{
public:
    CLVTPageSplitter(CLVTMetaData* metaData, CLVTDataStore* dataStore, CLVTParameters* parameters,
                     CLVTExtendMatrix* grid, CLVTPageContainer* container, CLVTPageBuilderAttribs* attribs);
    ~CLVTPageSplitter();

    void setProgressEvent(ILVTProgressEvent* sink);

    void expandHeaderFooter();
    // Stops at once, leaving the band it is in unfinished, when the report is aborted.
    void splitPages();
    // Rows of kinds 1 and 2 go to the bottom of every page's last grid.
    void releasePageCells();
    void calcHeaderFooter();

private:
    CLVTPageSplitter(const CLVTPageSplitter&) = delete;
    CLVTPageSplitter& operator=(const CLVTPageSplitter&) = delete;
    CLVTPageSplitterPrivate* d;
};

#endif
