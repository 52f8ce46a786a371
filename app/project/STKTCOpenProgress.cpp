#include "STKTCOpenProgress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressDialog>
#include <QWindow>

STKTCOpenProgress::STKTCOpenProgress(QWidget* mainWindow, const QString& path)
    : m_mainWindow(mainWindow)
    , m_path(path)
{
}

STKTCOpenProgress::~STKTCOpenProgress()
{
    delete m_dialog.data();
}

void STKTCOpenProgress::step(int value)
{
    if (!m_dialog) {
        // Not modal: a handler of the open's own questions finds only them.
        m_dialog = new QProgressDialog(m_mainWindow, Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        m_dialog->setWindowModality(Qt::NonModal);
        m_dialog->setWindowTitle(QCoreApplication::translate("project", "打开工程"));
        m_dialog->setLabelText(QCoreApplication::translate("project", "正在打开工程…") + u'\n'
                               + QFileInfo(m_path).fileName());
        m_dialog->setCancelButton(nullptr);
        m_dialog->setRange(0, steps);
        m_dialog->setMinimumDuration(0);
        m_dialog->resize(360, 90);
    }
    m_dialog->setValue(value);
    if (!m_dialog->isVisible())
        m_dialog->show();
    draw();
}

void STKTCOpenProgress::hide()
{
    if (m_dialog)
        m_dialog->hide();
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
}
