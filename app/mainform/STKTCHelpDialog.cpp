/*
 * Builds the about window once and shows that same window on every request. instance() makes it if
 * there is none, showDialog() brings it to the front, and release() destroys it. All its contents,
 * the notices file included, are loaded in the constructor, so showing it again reads nothing from
 * disk.
 */
#include "STKTCHelpDialog.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "STKTCAppFolders.h"
#include "STKTCMainFormIntf.h"
#include "win/WinModule.h"
#include "win/WinVersion.h"

namespace {

// The QPointer turns null by itself when the dialog is destroyed, be it by release() or by its
// parent window. The next instance() call then makes a new dialog instead of returning a dangling
// pointer.
QPointer<STKTCHelpDialog>& theDialog()
{
    static QPointer<STKTCHelpDialog> dialog;
    return dialog;
}

int& reads()
{
    static int n = 0;
    return n;
}

}

STKTCHelpDialog* STKTCHelpDialog::instance(STKTCMainFormIntf* mainForm)
{
    if (!theDialog())
        theDialog() = new STKTCHelpDialog(mainForm);
    return theDialog();
}

void STKTCHelpDialog::release()
{
    // Deleting null does nothing, so this may be called when no dialog was ever made.
    delete theDialog().data();
}

int STKTCHelpDialog::readCount()
{
    return reads();
}

STKTCHelpDialog::STKTCHelpDialog(STKTCMainFormIntf* mainForm)
    : QDialog(dynamic_cast<QWidget*>(mainForm)), m_mainForm(mainForm), m_browser(new QTextBrowser(this))
{
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("塔比睿岚川通STKT"), this);
    title->setObjectName(QStringLiteral("SHKTCHelpTitle"));
    layout->addWidget(title);
    layout->addSpacing(10);
    layout->addWidget(new QLabel(QStringLiteral("版本号：") + u'V' + getFileVersion(win::programFilePath()), this));
    layout->addSpacing(10);
    layout->addWidget(new QLabel(QStringLiteral("版权所有 © 2012-2026 塔比睿软件有限公司"), this));

    m_browser->setObjectName(QStringLiteral("STKTCHelpTextBrowser"));
    m_browser->setContextMenuPolicy(Qt::NoContextMenu);
    m_browser->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    m_browser->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    // A file that cannot be opened leaves the browser empty and the read count unchanged; the rest
    // of the window is still built.
    QFile notices(STKTCAppFolders::programFolder() + QStringLiteral("Copyright.txt"));
    if (notices.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ++reads();
        m_browser->setText(QString::fromUtf8(notices.readAll()));
    }
    layout->addWidget(m_browser);

    auto* homeRow = new QHBoxLayout;
    auto* homeCaption = new QLabel(QStringLiteral("塔比睿公司主页："), this);
    homeCaption->setObjectName(QStringLiteral("STKTCHelpHomePage"));
    auto* link = new QLabel(QStringLiteral("<a href=\"http://www.example.com\">www.example.com</a>"), this);
    link->setOpenExternalLinks(true);
    link->setContextMenuPolicy(Qt::NoContextMenu);
    homeRow->addWidget(homeCaption);
    homeRow->addWidget(link);
    homeRow->addStretch();
    layout->addLayout(homeRow);

    auto* phone = new QLabel(QStringLiteral("全国统一服务监督电话：") + QStringLiteral("400-000-0000"), this);
    phone->setObjectName(QStringLiteral("STKTCHelpPhoneLabel"));
    layout->addWidget(phone);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("STKTCHelpokBtn"));
    // The dialog does not have WA_DeleteOnClose set, so closing only hides it and the object is
    // kept for the next showDialog().
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(ok, 0, Qt::AlignRight);

    setFixedSize(500, 320);
    setWindowTitle(QStringLiteral("关于"));
    // Changing the flags of a visible window hides it, so this belongs in the constructor, before
    // any show().
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

STKTCHelpDialog::~STKTCHelpDialog() = default;

void STKTCHelpDialog::showDialog()
{
    // show() alone does nothing for a dialog that is already open behind another window; the next
    // two calls bring it forward and give it the focus.
    show();
    raise();
    activateWindow();
}
