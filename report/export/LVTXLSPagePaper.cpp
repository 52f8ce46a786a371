#include "LVTXLSPagePaper.h"

#include <QHash>
#include <QPainter>
#include <QWidget>

#include "LVTGridBackground.h"
#include "LVTPageContainer.h"
#include "LVTPaper.h"
#include "LVTTableView.h"

class CLVTXLSPagePaperPrivate
{
public:
    CLVTPageContainer* container;
    int pageIndex;
    std::unique_ptr<QWidget> widget;
    CLVTPaper* paper = nullptr;
    // Each view painted once, at the first picture asked of it.
    QHash<int, QImage> painted;

    void build()
    {
        widget.reset(new QWidget);
        widget->setAttribute(Qt::WA_DontShowOnScreen);
        paper = new CLVTPaper(new LVTGridBackground(widget.get()), widget.get());
        paper->setPageContainer(container);
        paper->setPageIndex(pageIndex);
    }
};

CLVTXLSPagePaper::CLVTXLSPagePaper(CLVTPageContainer* container, int pageIndex)
    : d(new CLVTXLSPagePaperPrivate{container, pageIndex, {}, nullptr, {}})
{
}

CLVTXLSPagePaper::~CLVTXLSPagePaper()
{
    // The paper before its widget, which also holds the background.
    delete d->paper;
}

QImage CLVTXLSPagePaper::grab(int grid, int col, int row)
{
    if (!d->widget)
        d->build();
    LVTTableView* view = d->paper->views().value(grid);
    if (!view || !view->model())
        return QImage();
    auto it = d->painted.find(grid);
    if (it == d->painted.end()) {
        // The view as the PDF writer paints it: its whole rectangle, laid out by the paint.
        QImage image(view->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view->paintTo(painter, QRegion(image.rect()));
        painter.end();
        it = d->painted.insert(grid, image);
    }
    const QRect cell = view->visualRect(view->model()->index(row, col)).intersected(it->rect());
    return cell.isEmpty() ? QImage() : it->copy(cell);
}
