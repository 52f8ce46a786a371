/*
 * Implements the updater's window and turns messages into visible changes. Reports that come
 * through the link methods are passed on as window messages, and handleCustomMessage then changes
 * the controls or ends the event loop. Clicks arrive in notify, which steers the download by the
 * task id that MsgTaskStarted stored. The hide flag in settings() is shared state: it decides
 * whether some failures end the loop at once, and MsgShow clears it.
 */
#include "RenovaDlg.h"

#include "CommandLine.h"
#include "GLog.h"
#include "GMessageBox.h"
#include "RenovaUtil.h"
#include "SkinControls.h"
#include "WindowMessages.h"

#include "Download.h"

#include <QGuiApplication>
#include <QScreen>

// Q_INIT_RESOURCE has to be used outside any namespace, which is why this wrapper stands at global
// scope.
static void initRenovaSkin()
{
    Q_INIT_RESOURCE(skin);
}

namespace renova {

void initSkinResource()
{
    initRenovaSkin();
}

RenovaDlg::RenovaDlg()
    : WindowBase(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(QString::fromStdWString(loadString(102)));
    // Showing the window does not take the keyboard focus from the program in use; MsgShow
    // activates it on purpose.
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void RenovaDlg::initWindow()
{
    // A control the skin lacks leaves a null pointer, so later uses test it first.
    if (auto* title = control<duilib::SkinLabel>(QStringLiteral("lblTitle")))
        title->setText(QString::fromStdWString(loadString(102)));
    m_minimize = findControl(QStringLiteral("btnMinimize"));
    m_close = findControl(QStringLiteral("btnClose"));
    m_pause = findControl(QStringLiteral("btnPause"));
    m_stop = findControl(QStringLiteral("btnStop"));
    m_progress = control<duilib::SkinProgress>(QStringLiteral("dlProgress"));
    m_status = control<duilib::SkinLabel>(QStringLiteral("lblStatus"));
}

QString RenovaDlg::statusText() const
{
    return m_status ? m_status->text() : QString();
}

int RenovaDlg::progressValue() const
{
    return m_progress ? m_progress->value() : 0;
}

void RenovaDlg::setStatus(const QString& text)
{
    if (m_status)
        m_status->setText(text);
}

bool RenovaDlg::handleCustomMessage(int message, qint64 wParam, qint64 lParam, const QVariant& payload)
{
    switch (message) {
    case MsgProgress: {
        if (m_progress)
            m_progress->setValue(int(wParam));
        // String 118 holds %d%% as literal text, which is replaced rather than formatted: wParam
        // 42 gives 42%.
        setStatus(QString::fromStdWString(loadString(118)).replace(QStringLiteral("%d%%"), QString::number(wParam) + QLatin1Char('%')));
        return true;
    }
    case MsgStatusOrFailure:
        // A wParam of 1 without a payload is a failure whose string id is in lParam; sendStatus
        // sends 0 with a text and so lands in the other branch.
        if (wParam == 1 && !payload.isValid()) {
            // A visible window, or one asked for with -show that never came up, says why
            // before it ends, unless the work thread has said it (0).
            if (lParam > 0 && (isVisible() || !settings().hide))
                renova::showMessageBox(isVisible() ? this : nullptr, loadString(int(lParam)), loadString(102),
                                       MB_ICONEXCLAMATION);
            endLoop(0);
        } else {
            setStatus(payload.toString());
        }
        return true;
    case MsgDeclined:
    case MsgDone:
        endLoop(0);
        return true;
    case MsgInstalling:
        setStatus(QString::fromStdWString(loadString(111)));
        return true;
    case MsgShow: {
        settings().hide = false;
        show();
        activateWindow();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        move(screen.width() / 2 - width() / 2, screen.height() / 2 - height() / 2);
        // Changing a window flag hides the widget in Qt, so show() has to be called again
        // afterwards.
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        show();
        return true;
    }
    case MsgError:
        RENOVA_ERROR("download or storage error " + std::to_string(wParam));
        // A hidden updater ends here, since nobody could close it; a visible window stays open.
        if (settings().hide)
            endLoop(0);
        return true;
    case MsgPackageComplete:
        if (m_progress)
            m_progress->setValue(100);
        setStatus(QString::fromStdWString(loadString(104)));
        return true;
    case MsgTaskStarted:
        m_taskId = int(wParam);
        return true;
    case MsgNotOnServer:
        if (settings().hide)
            endLoop(0);
        setStatus(QString::fromStdWString(loadString(wParam == 1 ? 127 : 113)));
        return true;
    default:
        return false;
    }
}

void RenovaDlg::notify(const QString& control, const QString& event)
{
    if (event != QLatin1String("click"))
        return;
    if (control == QLatin1String("btnClose")) {
        endLoop(0);
    } else if (control == QLatin1String("btnMinimize")) {
        showMinimized();
    } else if (control == QLatin1String("btnPause")) {
        // The toggle reads its state from the button's own label; any text other than Pause
        // becomes Pause.
        if (auto* button = dynamic_cast<QAbstractButton*>(m_pause))
            button->setText(button->text() == QLatin1String("Pause") ? QStringLiteral("Resume") : QStringLiteral("Pause"));
        XF_PauseTask(m_taskId);
    } else if (control == QLatin1String("btnStop")) {
        // The same button ends the loop once its label reads Finish; with any other label it
        // deletes the task.
        auto* button = dynamic_cast<QAbstractButton*>(m_stop);
        if (button && button->text() == QLatin1String("Finish"))
            endLoop(0);
        else
            XF_DeleteTask(m_taskId);
    }
}

void RenovaDlg::postMessage(int message, int64_t wParam, int64_t lParam)
{
    // The qualified name matters: an unqualified call would find this method again and recurse
    // without end.
    WindowBase::postMessage(message, wParam, lParam);
}

void RenovaDlg::sendStatus(const std::wstring& text)
{
    // The text travels by value.
    sendMessage(MsgStatusOrFailure, 0, 0, QString::fromStdWString(text));
}

void RenovaDlg::sendPackageComplete(const std::wstring& path)
{
    sendMessage(MsgPackageComplete, 0, 0, QString::fromStdWString(path));
}

int RenovaDlg::showMessageBox(bool withParent, const std::wstring& text, const std::wstring& caption, unsigned flags)
{
    return renova::showMessageBox(withParent ? this : nullptr, text, caption, flags);
}

// The caller owns the returned window and has to delete it, as runUpdater does.
RenovaDlg* createUpdateDialog(bool show)
{
    RenovaDlg* dialog = new RenovaDlg;
    if (!dialog->onCreate()) {
        delete dialog;
        return nullptr;
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    dialog->move(screen.center() - dialog->rect().center());
    dialog->setVisible(show);
    return dialog;
}

}
