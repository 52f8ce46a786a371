#ifndef LVT_LVTXLSPAGEPAPER_H
#define LVT_LVTXLSPAGEPAPER_H

#include <QImage>
#include <memory>

class CLVTPageContainer;
class CLVTXLSPagePaperPrivate;

// One page rendered on a hidden paper, made at the first cell picture asked
// for: pages without symbol or picture cells never build one.
class CLVTXLSPagePaper
{
public:
    CLVTXLSPagePaper(CLVTPageContainer* container, int pageIndex);
    ~CLVTXLSPagePaper();

    // The cell (col, row) of the page's grid as the page shows it; null when
    // the grid has no view.
    QImage grab(int grid, int col, int row);

private:
    Q_DISABLE_COPY(CLVTXLSPagePaper)
    std::unique_ptr<CLVTXLSPagePaperPrivate> d;
};

#endif
