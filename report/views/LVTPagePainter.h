#ifndef LVT_LVTPAGEPAINTER_H
#define LVT_LVTPAGEPAINTER_H

#include <memory>

class QPainter;
class QWidget;
class CLVTPaper;
class LVTGridBackground;

// Paints result pages as text, lines and fills, the way a PDF file shows them:
// the table views of one page at full size, one painter unit per page pixel,
// the paper's top left corner at the painter's origin. The pages are laid out
// on a hidden paper of its own, so no zoom of a preview reaches them.
class LVTPagePainter
{
public:
    LVTPagePainter();
    ~LVTPagePainter();

    CLVTPaper* paper() const { return m_paper.get(); }
    void paint(QPainter& painter, int page);

private:
    std::unique_ptr<QWidget> m_widget;
    LVTGridBackground* m_background; // a child of the widget
    std::unique_ptr<CLVTPaper> m_paper;
};

#endif
