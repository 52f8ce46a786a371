/*
 * Turns a builder's frequent notifications into an occasional progress box. The clock gates
 * everything: start makes it valid, notify returns at once without it, and finish invalidates it
 * after removing the box, which the first notification past the delay creates.
 */
#include "LVTReportProgress.h"

#include <QApplication>
#include <QProgressDialog>

#include "STKTCEventTurns.h"

namespace {

// Shared by all reporters, so setDelay also affects runs already under way.
qint64 delayMs = 1000, intervalMs = 100;

} // namespace

LVTReportProgress::LVTReportProgress(QWidget* owner) : m_owner(owner) {}

LVTReportProgress::~LVTReportProgress()
{
    delete m_dialog.data();
}

HRESULT STDMETHODCALLTYPE LVTReportProgress::QueryInterface(REFIID, void** out)
{
    if (out)
        *out = nullptr;
    return E_NOINTERFACE;
}

void LVTReportProgress::start()
{
    m_clock.start();
    m_shown = -1;
}

void LVTReportProgress::finish()
{
    // The QPointer turns null with the box, so a second finish, or one after the parent window has
    // deleted the box, deletes nothing.
    delete m_dialog.data();
    m_clock.invalidate();
}

void LVTReportProgress::notify(const QString& text, int32_t, int32_t, int32_t)
{
    if (!m_clock.isValid())
        return;
    const qint64 now = m_clock.elapsed();
    // With the defaults, a text at 900 ms is dropped, one at 1000 opens the box, one at 1050 is
    // dropped and one at 1100 is shown.
    if (now < delayMs || (m_shown >= 0 && now - m_shown < intervalMs))
        return;
    m_shown = now;
    if (!m_dialog)
        showDialog(text);
    if (m_dialog->labelText() != text)
        m_dialog->setLabelText(text);
    const STKTCEventTurns::Scope turn("report build");
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QProgressDialog* LVTReportProgress::dialog() const
{
    return m_dialog.data();
}

void LVTReportProgress::setDelay(int firstMs, int everyMs)
{
    delayMs = firstMs;
    intervalMs = everyMs;
}

// The window the user works in: the owner's own, else the active one.
QWidget* LVTReportProgress::mainWindow() const
{
    QWidget* window = m_owner ? m_owner->window() : nullptr;
    if (window && window->isVisible())
        return window;
    return QApplication::activeWindow() ? QApplication::activeWindow() : window;
}

void LVTReportProgress::showDialog(const QString& text)
{
    QWidget* window = mainWindow();
    m_dialog = new QProgressDialog(window, Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setCancelButton(nullptr);
    // An empty range makes the bar a busy indicator; notify ignores the numbers it is given.
    m_dialog->setRange(0, 0);
    m_dialog->setMinimumDuration(0);
    m_dialog->setLabelText(text);
    m_dialog->setFixedSize(m_dialog->sizeHint().expandedTo(QSize(360, 0)));
    if (window) {
        QRect box = m_dialog->frameGeometry();
        box.moveCenter(window->frameGeometry().center());
        m_dialog->move(box.topLeft());
    }
    m_dialog->show();
}
