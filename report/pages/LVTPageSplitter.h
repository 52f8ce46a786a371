#ifndef LVT_LVTPAGESPLITTER_H
#define LVT_LVTPAGESPLITTER_H

#include <QDeadlineTimer>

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
    // splitPages in steps: begin, then step until it answers true. Pages behind
    // the band being filled are laid out and their rows ordered as they are
    // left; readyPageCount counts them.
    void beginSplit();
    bool stepSplit(const QDeadlineTimer& deadline);
    int readyPageCount() const;
    // The page numbers of the ready pages, with the page count unknown.
    void calcReadyHeaderFooter();
    // Rows of kinds 1 and 2 go to the bottom of every page's last grid.
    void releasePageCells();
    void calcHeaderFooter();

private:
    CLVTPageSplitter(const CLVTPageSplitter&) = delete;
    CLVTPageSplitter& operator=(const CLVTPageSplitter&) = delete;
    CLVTPageSplitterPrivate* d;
};

#endif
