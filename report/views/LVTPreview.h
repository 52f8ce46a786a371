#ifndef LVT_LVTPREVIEW_H
#define LVT_LVTPREVIEW_H

#include "LVTPaper.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QVector>

#include <memory>

#include "lvtengine/LVTComPtr.h"

class LVTGridBackground;
class LVTPagePainter;
struct ILVTCellPictureHook;
struct ILVTDisplayTextHook;
struct ILVTPageContainers;
struct ILVTPreviewSink;

// The scrolling column of result pages. Pages are slots of a computed column;
// only the pages near the viewport exist as papers.
class CLVTPreview : public QScrollArea, public IPaperZoomEvent, public IPaperReBuildEvent
{
    Q_OBJECT
public:
    static const int kMaxPapers = 16;

    explicit CLVTPreview(QWidget* parent = nullptr);
    ~CLVTPreview() override;

    void paperZoomChanged(QWidget*) override {}
    void paperRebuilt(QWidget*) override {}

    ILVTPageContainers* pageContainers() const { return m_containers.get(); }
    int pageCount() const { return m_pageCount; }
    int zoom() const { return m_zoom; }
    int toggleZoom() const { return m_toggleZoom; }
    int curPage() const { return m_curPage; }
    int pagesAcross() const { return m_across; }
    int pagesDown() const { return m_down; }
    int kind() const { return m_kind; }
    void setKind(int kind) { m_kind = kind; }
    const QList<CLVTPaper*>& livePapers() const { return m_papers; }
    QRect pageSlot(int page) const;
    int pageAt(int y) const;
    QVector<int> visiblePages(int y, const QRect& rect) const;

    void setSinks(ILVTPreviewSink* pageChanged, ILVTPreviewSink* reloaded, ILVTPreviewSink* relaidOut);
    ILVTPreviewSink* pageChangedSink() const { return m_pageChangedSink; }
    ILVTPreviewSink* reloadedSink() const { return m_reloadedSink; }
    ILVTPreviewSink* relaidOutSink() const { return m_relaidOutSink; }
    int option(int which) const { return m_options[which]; }
    void setOption(int which, int value) { m_options[which] = value; }

    void setCurPageIndex(int index);
    void setZoomPercent(int percent);
    void firstPage();
    void lastPage();
    void priorScreen();
    void nextScreen();
    void nextPage();
    void prePage();
    void reset();
    void reload();
    // Shows the containers' first count pages only (all for -1); the scroll
    // position and the current page stay.
    void setShownPageLimit(int count);
    int shownPageCount() const;
    void refreshPapers();
    void relayout();
    void zoomFullPage(int mode);
    void setPageLayout(int across, int down);
    int zoomForMode(int mode) const;
    void setTextHook(ILVTDisplayTextHook* hook);
    void setPictureHook(ILVTCellPictureHook* hook);
    CLVTPaper* createPaper(int page);
    // Printing: a page at full size whatever the zoom; see ILVTPagePainter.
    QSizeF printPaperSize(int page);
    bool paintPage(int page, QPainter* painter);
    // Moves the preview to another parent, whose slots then hear of page and zoom changes.
    void moveToParent(QWidget* parent);

    static ILVTDisplayTextHook* defaultTextHook();
    static ILVTCellPictureHook* defaultPictureHook();

signals:
    void curPageIndex(int index);
    void curZoomScale(int zoom);

public slots:
    void scrollValueChanged(int value);
    void horizontalScrollBarValueChanged(int value);
    void doMouseEnter();
    void doMouseLeave();
    void doMousePress();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void bindParent(bool on);
    void layoutPageBox();
    void layoutSlots();
    // A page other than -1 is scrolled to and stays the current page.
    void updateScrollRange(int keptPage = -1);
    int pageTop(int page) const;
    LVTPagePainter* printPages();
    void updatePapers(int value);
    void placePapers(int vertical, int horizontal, const QRect& rect);
    CLVTPaper* paperFor(int page);
    CLVTPaper* makePaper(int page);
    void measurePapers();
    void deleteAllPapers();
    bool firstPageLandscape() const;
    void notify(ILVTPreviewSink* sink);

    LVTComPtr<ILVTPageContainers> m_containers;
    int m_zoom = 100;
    int m_toggleZoom = 83;
    int m_curPage = 0;
    int m_across = 1;
    int m_down = 1;
    int m_maxPaperWidth = 794;
    int m_maxPaperHeight = 1122;
    ILVTPreviewSink* m_pageChangedSink = nullptr;
    ILVTPreviewSink* m_reloadedSink = nullptr;
    ILVTPreviewSink* m_relaidOutSink = nullptr;
    int m_options[3] = {0, 0, 0};
    int m_kind = 0;
    LVTGridBackground* m_background = nullptr;
    int m_boxWidth = 0;
    int m_boxHeight = 0;
    int m_pageCount = 0;
    int m_pageLimit = -1;
    int m_gap = 10;
    QList<CLVTPaper*> m_papers;
    QVector<int> m_visible;
    QVector<QRect> m_slots;
    int m_slotGap = 10;
    ILVTDisplayTextHook* m_textHook = nullptr;
    ILVTCellPictureHook* m_pictureHook = nullptr;
    // The pages as printed, laid out apart from the papers on screen; made on
    // the first print and dropped when the pages or hooks change.
    std::unique_ptr<LVTPagePainter> m_printPages;
    // The page a jump asked for, kept while the scroll it causes is handled.
    int m_requestedPage = -1;
    QPointer<QWidget> m_boundParent;
    // While the preview sets a bar's range, the value the bar limits is not a scroll.
    bool m_settingRange = false;
};

#endif
