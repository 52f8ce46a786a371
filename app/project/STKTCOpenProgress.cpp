#include "STKTCOpenProgress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressDialog>
#include <QWindow>

#include "STKTCProgressWork.h"

STKTCOpenProgress::STKTCOpenProgress(QWidget* mainWindow, const QString& path, Kind kind)
    : m_turns(kind == Save ? "save" : "open")
    , m_mainWindow(mainWindow)
    , m_path(path)
    , m_kind(kind)
{
}

namespace {

// The box an open or save shows now: one at a time, on the GUI thread.
STKTCOpenProgress* shownBox = nullptr;

}

STKTCOpenProgress::~STKTCOpenProgress()
{
    if (shownBox == this)
        shownBox = nullptr;
    delete m_dialog.data();
    giveBackActivation();
}

void STKTCOpenProgress::giveBackActivation()
{
    // Some platforms activate any window shown, the box too.
    if (m_active && QApplication::activeWindow() != m_active)
        QApplication::setActiveWindow(m_active);
}

void STKTCOpenProgress::step(int value)
{
    if (!m_dialog) {
        // Not modal: a handler of the open's own questions finds only them.
        m_dialog = new QProgressDialog(m_mainWindow, Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        m_dialog->setWindowModality(Qt::NonModal);
        // It takes no input: the window keeps its keys and shortcuts.
        m_dialog->setAttribute(Qt::WA_ShowWithoutActivating);
        const bool saving = m_kind == Save;
        m_dialog->setWindowTitle(QString::fromUtf8(saving ? "保存工程" : "打开工程"));
        m_dialog->setLabelText(QString::fromUtf8(saving ? "正在保存工程…" : "正在打开工程…")
                               + u'\n' + QFileInfo(m_path).fileName());
        m_dialog->setCancelButton(nullptr);
        m_dialog->setAutoReset(false);
        m_dialog->setRange(0, steps * stepUnits);
        m_dialog->setMinimumDuration(0);
        m_dialog->resize(360, 90);
    }
    m_step = value;
    shownBox = this;
    m_dialog->setValue(value * stepUnits);
    if (!m_dialog->isVisible()) {
        m_active = QApplication::activeWindow();
        m_dialog->show();
    }
    draw();
}

void STKTCOpenProgress::hide()
{
    if (shownBox == this)
        shownBox = nullptr;
    if (m_dialog && m_dialog->isVisible()) {
        m_dialog->hide();
        giveBackActivation();
    }
}

void STKTCOpenProgress::during(const std::function<void()>& work, const std::function<double()>& share)
{
    STKTCProgressWork::run(m_dialog, (m_step + 1) * stepUnits, work, share);
}

void STKTCOpenProgress::finish()
{
    if (!m_dialog || !m_dialog->isVisible()) {
        hide();
        return;
    }
    m_step = steps;
    m_dialog->setValue(m_dialog->maximum());
    // The pages built for the open are laid out and painted before the box goes.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (m_mainWindow)
        m_mainWindow->window()->repaint();
    m_dialog->repaint();
    hide();
}

void STKTCOpenProgress::tick()
{
    STKTCOpenProgress* box = shownBox;
    if (!box || !box->m_dialog || !box->m_dialog->isVisible() || box->m_sinceDrawn.elapsed() < 100)
        return;
    // The window answers as through the open's load. No count of this work is
    // known: the bar goes a sixteenth of the rest of the step, never past it.
    STKTCProgressWork::answerEvents();
    if (box != shownBox || !box->m_dialog)
        return;
    const int end = (box->m_step + 1) * stepUnits;
    const int value = box->m_dialog->value();
    if (value < end)
        box->m_dialog->setValue(value + qMax(1, (end - value) / 16));
    box->m_dialog->repaint();
    box->m_sinceDrawn.start();
}

void STKTCOpenProgress::draw()
{
    // The window and the box are drawn; clicks and keys wait for the open's end.
    // A box just shown is drawn only once the window system has exposed it, and
    // the open holds the event loop after this, so its text is painted here.
    QElapsedTimer waited;
    waited.start();
    do {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } while (!(m_dialog->windowHandle() && m_dialog->windowHandle()->isExposed()) && waited.elapsed() < exposeWaitMs);
    m_dialog->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sinceDrawn.start();
}
