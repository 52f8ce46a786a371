/*
 * Shows two fixed-size, stay-on-top dialogs over the main window, one modal and one not. A single
 * manager, made on first use, remembers the main form and derives the parent widget from it at
 * each call.
 */
#include "STKTCForumManager.h"

#include <QCoreApplication>
#include <QDialog>
#include <QWidget>

#include "STKTCMainFormIntf.h"

namespace {

class STKTCLoginDialog : public QDialog
{
public:
    using QDialog::QDialog;
};

class STKTCForumDialog : public QDialog
{
public:
    using QDialog::QDialog;
};

}

// Only the first call's mainForm counts; later calls get the same manager whatever they pass.
STKTCForumManager* STKTCForumManager::instance(STKTCMainFormIntf* mainForm)
{
    // Lives until the program ends, beside the window it was made for.
    static STKTCForumManager* manager = new STKTCForumManager(mainForm);
    return manager;
}

STKTCForumManager::STKTCForumManager(STKTCMainFormIntf* mainForm) : QObject(QCoreApplication::instance()), m_mainForm(mainForm) {}

QWidget* STKTCForumManager::window() const
{
    // Gives null when the interface is not a widget, and the dialogs then have no parent.
    return dynamic_cast<QWidget*>(m_mainForm);
}

void STKTCForumManager::login()
{
    STKTCLoginDialog dialog(window());
    dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowStaysOnTopHint);
    dialog.setFixedSize(320, 240);
    dialog.setWindowTitle(QStringLiteral("login"));
    dialog.exec();
}

void STKTCForumManager::execForum()
{
    auto* dialog = new STKTCForumDialog(window());
    dialog->setWindowFlags(dialog->windowFlags() | Qt::WindowStaysOnTopHint);
    // show() returns at once, so the dialog lives on the heap and deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFixedSize(640, 480);
    dialog->setWindowTitle(QStringLiteral("forum"));
    dialog->show();
}
