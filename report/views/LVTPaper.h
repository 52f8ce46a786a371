/*
 * Declares the page widget and the two listener interfaces for the preview that owns it. A paper
 * needs its page list first, then a page index, and only then has a current page and views. Pages,
 * containers, hooks, listeners and the background are borrowed and must outlive their use here,
 * while the views belong to the paper and are replaced on each page change.
 */
#ifndef LVT_LVTPAPER_H
#define LVT_LVTPAPER_H

#include <QModelIndex>
#include <QVector>
#include <QWidget>
#include <memory>

class LVTGridBackground;
class LVTTableView;
class CLVTPaperPrivate;
struct ILVTCellPictureHook;
struct ILVTDisplayTextHook;
struct ILVTPage;
struct ILVTPageContainer;
struct ILVTPageContainers;

// What the owning preview hears from its papers.
class IPaperZoomEvent
{
public:
    virtual ~IPaperZoomEvent() = default;
    virtual void paperZoomChanged(QWidget* paper) = 0;
};

class IPaperReBuildEvent
{
public:
    virtual ~IPaperReBuildEvent() = default;
    virtual void paperRebuilt(QWidget* paper) = 0;
};

// One result page as a white widget the size of its paper at the zoom, with
// one table view per grid placed over the water-mark background.
class CLVTPaper : public QWidget
{
    Q_OBJECT
public:
    CLVTPaper(LVTGridBackground* background, QWidget* parent = nullptr);
    ~CLVTPaper() override;

    void setZoomListener(IPaperZoomEvent* listener);
    void setRebuildListener(IPaperReBuildEvent* listener);
    // Joins the pages of all the containers into one list, so page indexes run on from one
    // container to the next.
    void setPageContainers(ILVTPageContainers* containers);
    void setPageContainer(ILVTPageContainer* container);
    int pageCount() const;
    void setPageIndex(int index);
    int pageIndex() const;
    ILVTPage* currentPage() const;
    ILVTPageContainer* currentContainer() const;

    int zoom() const;
    // Only stores the zoom; call reapplyZoom() afterwards to scale the views already built.
    void setZoom(int percent);
    void applyZoom(int percent);
    void reapplyZoom();
    int paperWidth() const;
    int paperHeight() const;

    // Entries can be null, so check each before use. The pointers are valid only until the page
    // changes.
    const QVector<LVTTableView*>& views() const;
    LVTGridBackground* background() const;
    // Read while views are being built, so set it before setPageIndex(); views that already exist
    // need the hook added to them directly.
    void setTextHook(ILVTDisplayTextHook* hook);
    ILVTDisplayTextHook* textHook() const;
    // Looked up at each picture cell drawn, so a new hook applies from the next painting.
    void setPictureHook(ILVTCellPictureHook* hook);
    ILVTCellPictureHook* pictureHook() const;

signals:
    void mouseEnter();
    void mouseLeave();
    void mousePress();

public slots:
    void onDrawBackImage(QPainter* painter, QRect rect, QModelIndex index);
    void onDrawCellBackImage(QPainter* painter, QRect rect, QModelIndex index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutPage();
    void buildViews(int zoom);
    void setupView(LVTTableView* view, int grid);
    void clearViews();

    std::unique_ptr<CLVTPaperPrivate> d;
};

#endif
