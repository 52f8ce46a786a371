#ifndef UPDATER_SRC_RENOVADLG_H
#define UPDATER_SRC_RENOVADLG_H

#include "GWorkThread.h"
#include "WindowBase.h"

namespace duilib {
class SkinLabel;
class SkinProgress;
}

namespace renova {

// The update window: title, status line and progress bar, driven by window messages.
class RenovaDlg : public duilib::WindowBase, public UpdateWindowLink
{
public:
    RenovaDlg();

    QString windowClassName() const override { return QStringLiteral("RenovaDlg"); }
    unsigned classStyle() const override { return 0x0008; }
    void initWindow() override;
    QString skinFolder() const override { return QStringLiteral("skin/"); }
    QString skinFile() const override { return QStringLiteral("main.xml"); }
    bool handleCustomMessage(int message, qint64 wParam, qint64 lParam, const QVariant& payload) override;
    void notify(const QString& control, const QString& event) override;

    // The work thread's link.
    void postMessage(int message, int64_t wParam, int64_t lParam) override;
    void sendStatus(const std::wstring& text) override;
    void sendPackageComplete(const std::wstring& path) override;
    int showMessageBox(bool withParent, const std::wstring& text, const std::wstring& caption, unsigned flags) override;

    int taskId() const { return m_taskId; }
    QString statusText() const;
    int progressValue() const;

private:
    void setStatus(const QString& text);

    QWidget* m_minimize = nullptr;
    QWidget* m_close = nullptr;
    QWidget* m_pause = nullptr;
    QWidget* m_stop = nullptr;
    duilib::SkinProgress* m_progress = nullptr;
    duilib::SkinLabel* m_status = nullptr;
    int m_taskId = -1;
};

// Makes the window from its skin, centred, shown or hidden; null when the skin cannot be read.
RenovaDlg* createUpdateDialog(bool show);

// Makes the skin archive of the program available as its resource.
void initSkinResource();

}

#endif
