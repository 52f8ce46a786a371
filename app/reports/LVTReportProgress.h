#ifndef APP_LVTREPORTPROGRESS_H
#define APP_LVTREPORTPROGRESS_H

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include "lvtengine/LVTPageBuilderIntf.h"

class QProgressDialog;
class QWidget;

// Shows the page builder's texts in a window-modal box once a run takes longer
// than a second. The builder tells every step; the box shows the latest text on a
// clock of its own, at a fixed size and over the middle of the main window, so a
// step costs neither a layout nor a repaint. The engine never counts it. Each
// text shown lets events in ("report build"), input excepted.
class LVTReportProgress : public ILVTProgressEvent
{
public:
    explicit LVTReportProgress(QWidget* owner);
    virtual ~LVTReportProgress();
    LVTReportProgress(const LVTReportProgress&) = delete;
    LVTReportProgress& operator=(const LVTReportProgress&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    void reserved1() override {}

    void start();
    // The box goes and stays away until the next start.
    void finish();

    // The events may take the widget, and this sink with it: nothing is touched
    // after them.
    void notify(const QString& text, int32_t, int32_t, int32_t) override;

    QProgressDialog* dialog() const;

    // How long a run goes before the box shows and lets events in (1 s), and
    // how often it lets them in after (100 ms).
    static void setDelay(int firstMs, int everyMs);

private:
    QWidget* mainWindow() const;
    void showDialog(const QString& text);

    QPointer<QWidget> m_owner;
    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_clock;
    qint64 m_shown = -1;
};

#endif
