/*
 * Declares the counted object through which the engine drives a preview widget. It joins five
 * interfaces to one GInterfaceObject, so a reference taken through one face keeps the whole object
 * alive. Calls are handed to the CLVTPreview, while the inline reserved members give empty or
 * false answers without touching it.
 */
#ifndef LVT_LVTPREVIEWIMPL_H
#define LVT_LVTPREVIEWIMPL_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTPreviewIntf.h"

#include <QPointer>

class CLVTPreview;
class QWidget;

// The engine's preview object: owns the preview widget and answers for it.
class CLVTPreviewImpl : public GInterfaceObject,
                        public ILVTPreview,
                        public ILVTPreview2,
                        public ILVTDesignHook,
                        public ILVTPagePainter,
                        public ILVTGrowingPreview
{
public:
    // Given to the widget on construction, and also the answer of kind() once the widget is gone.
    static const int kKind = 5;

    explicit CLVTPreviewImpl(QWidget* parent = nullptr);
    ~CLVTPreviewImpl() override;

    // The three IUnknown calls are overridden once for all bases, so the count and the id lookup
    // are the same whichever face the caller holds.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    // Null once the widget is destroyed, so test the result and do not keep it across calls that
    // may delete the parent.
    CLVTPreview* preview() const;

    int32_t kind() override;
    bool isFirstPage() override;
    int32_t height() override;
    bool isLastPage() override;
    int32_t columnsPerScreen() override;
    int32_t rowsPerScreen() override;
    ILVTPreviewSink* pageChangedSink() override;
    ILVTPreviewSink* reloadedSink() override;
    ILVTPreviewSink* relaidOutSink() override;
    ILVTPageContainers* pageContainer() override;
    int32_t curPageIndex() override;
    QWidget* parentWidget() override;
    QWidget* widget() override;
    // The paper starts off screen as a child of the preview's viewport and is not among the papers
    // that scrolling manages.
    QWidget* createPaper(int32_t pageIndex) override;
    int32_t zoomScale() override;
    // The setter drops its argument, so this reads back empty whatever was set.
    QString reservedText() override { return QString(); }
    int32_t width() override;
    void setAlignment(int32_t alignment) override;
    void setHeight(int32_t height) override;
    void setPageChangedSink(ILVTPreviewSink* sink) override;
    void setReloadedSink(ILVTPreviewSink* sink) override;
    void setRelaidOutSink(ILVTPreviewSink* sink) override;
    void setCurPageIndex(int32_t index) override;
    void setParent(QWidget* parent) override;
    void setZoomPercent(int32_t percent) override;
    void setReservedText(const QString&) override {}
    void setWidth(int32_t width) override;
    bool reservedQuery(void*) override { return false; }
    bool reservedTextQuery(const QString&) override { return false; }
    bool reservedQuery2(void*) override { return false; }
    void firstPage() override;
    void lastPage() override;
    void priorScreen() override;
    void nextScreen() override;
    void nextPage() override;
    void prePage() override;
    void reset() override;
    void reload() override;
    void zoomFullPage(int32_t mode) override;
    // Takes a wider value than setZoomPercent() and drops its high half, so at most 65535 is
    // passed on.
    void setZoomScale(uint32_t value) override;
    void setPageLayout(int32_t across, int32_t down) override;
    void setTextHook(ILVTDisplayTextHook* hook) override;
    void setPictureHook(ILVTCellPictureHook* hook) override;

    int32_t option1() override;
    void setOption1(int32_t value) override;
    int32_t option2() override;
    void setOption2(int32_t value) override;
    int32_t option3() override;
    void setOption3(int32_t value) override;
    void reservedHook(void*) override {}
    void reservedCall(void*) override {}

    int32_t pageCount() override;
    void setShownPageLimit(int32_t count) override;
    void refreshPapers() override;
    // In points, 72 to the inch.
    QSizeF paperSize(int32_t pageIndex) override;
    bool paintPage(int32_t pageIndex, QPainter* painter) override;

private:
    // The parent may delete the widget first; the guard keeps the object safe then.
    QPointer<CLVTPreview> m_preview;
};

#endif
