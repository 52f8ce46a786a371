#ifndef LVT_LVTPAGELAYOUTCONTAINER_H
#define LVT_LVTPAGELAYOUTCONTAINER_H

#include <QRect>

class CLVTMetaData;
class CLVTPage;
class CLVTPageContainer;
class CLVTPrevMatrix;

// Measures the paper of a report definition and makes and addresses the pages
// and grids of a page container. Grid 0 of a page is its header, grid 1 its
// footer, the grids after them its body. A missing page or grid answers null
// or 0, never an error. Lengths are pixels.
class CLVTContainerHelper
{
public:
    CLVTContainerHelper(CLVTMetaData* metaData, CLVTPageContainer* container);

    int pageCount() const;
    CLVTPage* page(int index) const;
    CLVTPage* currentPage() const { return m_current; }
    // A null page means the current one.
    CLVTPrevMatrix* headerGrid(CLVTPage* page = nullptr) const;
    CLVTPrevMatrix* footerGrid(CLVTPage* page = nullptr) const;
    CLVTPrevMatrix* bodyGrid(int pageIndex, int k) const;
    CLVTPrevMatrix* lastGrid(int pageIndex) const;
    int bodyGridCount(int pageIndex) const;

    CLVTPage* newPage();
    CLVTPrevMatrix* addBodyGrid(CLVTPage* page = nullptr);

    int printableWidth() const;
    int printableHeight() const;
    int leftMargin() const;
    int rightMargin() const;
    int topMargin() const;
    int bottomMargin() const;
    // Kind 0 the width across the paper as it is turned, kind 1 the height.
    int paperSize(int kind) const;
    int columnSpace() const;
    // What is left of the printable height below body grid k.
    int remainingHeight(int pageIndex, int k) const;
    QRect gridRect(int pageIndex, int k) const;

    void applyBodyLines(int page);
    void setPaper(CLVTPage* page, int bandNumber) const;
    void placeGrid(int bandNumber, CLVTPrevMatrix* grid) const;

private:
    int printableSize(int kind) const;
    int bindSpace(int side) const;
    CLVTPrevMatrix* newGrid(CLVTPage* page) const;

    CLVTMetaData* m_meta;
    CLVTPageContainer* m_container;
    CLVTPage* m_current = nullptr;
    int m_pagesPerBand = 1;
};

#endif
