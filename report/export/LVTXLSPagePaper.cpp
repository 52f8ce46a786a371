#include "LVTXLSPagePaper.h"

class CLVTXLSPagePaperPrivate
{
public:
    CLVTPageContainer* container;
    int pageIndex;
};

CLVTXLSPagePaper::CLVTXLSPagePaper(CLVTPageContainer* container, int pageIndex)
    : d(new CLVTXLSPagePaperPrivate{container, pageIndex})
{
}

CLVTXLSPagePaper::~CLVTXLSPagePaper() = default;

QImage CLVTXLSPagePaper::grab(int grid, int col, int row)
{
    Q_UNUSED(grid);
    Q_UNUSED(col);
    Q_UNUSED(row);
    return QImage();
}
