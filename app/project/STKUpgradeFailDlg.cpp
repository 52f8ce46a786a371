/*
 * Builds a message window whose title strip, text and link are plain widgets put together in the
 * constructor. The strip is made first, because the event filter knows its events by comparing the
 * watched object with m_title. The link's caption and its click both ask downloadAddress, so the
 * address shown is the address opened.
 */
#include "STKUpgradeFailDlg.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "STKTCAppFolders.h"
#include "STKTConsts.h"
#include "win/WinShell.h"

namespace {

const char* const hoverStyle = "QToolButton:hover{background-color:rgb(159,183,219)}";
const char* const labelStyle = "font-family:\"微软雅黑\",\"宋体\";font-size:10pt;";

}

STKUpgradeFailDlg::STKUpgradeFailDlg()
    : QMainWindow(nullptr, Qt::Dialog)
{
    // Replaces the Qt::Dialog flag given to the base class; with this hint alone the window gets
    // no system title bar.
    setWindowFlags(Qt::CustomizeWindowHint);
    setMinimumWidth(305);
    setMinimumHeight(180);
    const QSize desktop = QApplication::desktop()->size();
    // Centres a box of about 300 by 180: on a 1920 by 1080 desktop the corner lands at 810, 450.
    move(desktop.width() / 2 - 150, desktop.height() / 2 - 90);
    setContentsMargins(1, 1, 1, 1);

    m_title = createTitleWidget();
    m_title->installEventFilter(this);
    m_title->setStyleSheet(QStringLiteral("QWidget{background-color : #5776BF; height:15;color:white}"));
    // The menu's place lies above the central widget. The main window takes ownership of the strip
    // here, which had no parent until now.
    setMenuWidget(m_title);

    auto* first = new QLabel(QStringLiteral("    亲，您当前程序版本低，若要打开该工\n程，请升级至最新版本~"), this);
    first->setGeometry(20, 20, 300, 100);
    auto* second = new QLabel(QStringLiteral("升级地址："), this);
    second->setGeometry(20, 60, 300, 100);
    first->setStyleSheet(QLatin1String(labelStyle));
    second->setStyleSheet(QLatin1String(labelStyle));

    m_link = new QPushButton(downloadAddress(), this);
    m_link->setGeometry(0, 120, 300, 20);
    // The shared font text ends in a semicolon, so the colour can follow it directly.
    m_link->setStyleSheet(QStringLiteral("QPushButton{border:hidden;%1color:#0000FF;}"
                                         "QPushButton:hover{color:#0064FF;}")
                              .arg(QLatin1String(labelStyle)));
    connect(m_link, &QPushButton::clicked, this, &STKUpgradeFailDlg::openDownloadAddress);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(m_link);
    setCentralWidget(central);
}

QWidget* STKUpgradeFailDlg::createTitleWidget()
{
    auto* caption = new QLabel(QStringLiteral("提示"));
    caption->adjustSize();
    auto* close = new QToolButton();
    close->setObjectName(QStringLiteral("STKTCMainFormCloseBtn"));
    close->setIcon(QIcon(STKTCAppFolders::programFolder() + QStringLiteral("images/UIIcons/close.png")));
    close->setStyleSheet(QLatin1String(hoverStyle));
    connect(close, &QToolButton::clicked, this, &QWidget::close);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("STKTCMainFormMainToolBar"));
    bar->setFloatable(true);
    bar->setMovable(false);
    bar->setStyleSheet(QLatin1String(hoverStyle));

    auto* row = new QHBoxLayout();
    row->addWidget(caption);
    row->addWidget(bar);
    row->addWidget(close);
    auto* strip = new QWidget();
    strip->setAutoFillBackground(true);
    // Hands the row's three widgets over to the strip, so they are freed with it.
    strip->setLayout(row);
    return strip;
}

QString STKUpgradeFailDlg::downloadAddress() const
{
    return productCenterUrl();
}

void STKUpgradeFailDlg::openDownloadAddress()
{
    win::shellOpenUrl(downloadAddress());
}

bool STKUpgradeFailDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_title)
        return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        // Qt captures the mouse on a press; the system's own window move needs it released first.
        if (win::releaseCapture())
            win::sendSystemCommand(windowHandle(), win::scDragMove);
        // An ignored press is still offered to the parent widget, although the filter returns
        // true.
        event->ignore();
    }
    // The strip itself takes no events; its buttons get theirs.
    return true;
}
