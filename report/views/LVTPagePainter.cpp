/*
 * Paints a page by having a hidden paper build its table views and then drawing each view at its
 * own position on the painter. The widget owns the background and is the paper's parent, so
 * construction and destruction follow a fixed order.
 */
#include "LVTPagePainter.h"

#include <QPainter>
#include <QWidget>

#include "LVTGridBackground.h"
#include "LVTPaper.h"
#include "LVTTableView.h"

namespace {

constexpr int BodyGrid = 2;
constexpr int BandBelowBody = 149;

// Sets the flag for one view and clears it also when painting throws.
struct PdfRendering {
    PdfRendering() { LVTTableView::setPdfRendering(true); }
    ~PdfRendering() { LVTTableView::setPdfRendering(false); }
};

} // namespace

LVTPagePainter::LVTPagePainter()
    : m_widget(new QWidget)
{
    // Never shown: the paper only lays pages out for painting.
    m_widget->setAttribute(Qt::WA_DontShowOnScreen);
    m_background = new LVTGridBackground(m_widget.get());
    m_paper.reset(new CLVTPaper(m_background, m_widget.get()));
}

LVTPagePainter::~LVTPagePainter()
{
    // The paper goes first: as a child of the widget it would otherwise be deleted by the widget
    // and again by its own pointer.
    m_paper.reset();
    m_widget.reset();
}

void LVTPagePainter::paint(QPainter& painter, int page)
{
    m_paper->setPageIndex(page);
    const QVector<LVTTableView*>& views = m_paper->views();
    // Last to first, because the paper stacks the first grid on top; earlier grids thus also paint
    // over the band erased below the body.
    for (int g = views.size() - 1; g >= 0; --g) {
        LVTTableView* view = views.at(g);
        if (!view)
            continue;
        view->show();
        const QRect region = view->rect();
        const QPoint at = view->pos();
        painter.translate(at);
        {
            PdfRendering rendering;
            view->paintTo(painter, QRegion(region));
        }
        if (g == BodyGrid) {
            // For a body 101 pixels high the frame's lower line falls on y 99, and the erased band
            // covers y 100 to 249.
            const QRect frame = region.adjusted(0, 0, -2, -2);
            painter.drawRect(frame);
            painter.eraseRect(QRect(QPoint(region.left(), region.bottom()),
                                    QPoint(frame.right(), region.bottom() + BandBelowBody)));
        }
        painter.translate(-at);
    }
}
