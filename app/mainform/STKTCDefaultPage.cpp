/*
 * Builds the start page: buttons for a new or existing project, a table of recent projects, and a
 * news view with a local page to fall back on. The constructor lays out the widgets and then loads
 * the list: paths come from the projectOpenInfo table, STKTCRecentFileCheck tests the files, and
 * showRecentRows() fills the rows found readable. Paths, dates, check results and table rows share
 * one index, so they are rebuilt together. While answers are outstanding, m_recentTimer calls
 * showRecentRows() again.
 */
#include "STKTCDefaultPage.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

#include "STKTCAppFolders.h"
#include "STKTCHosts.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "STKTCRecentFileCheck.h"
#include "STKTCStructTypeSelectDialog.h"
#include "STKTDBConsts.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "win/WinShell.h"

namespace {

constexpr int recentRows = 5;
// How long the start waits for the recent files before it shows the page without them.
constexpr int recentWaitMs = 200;
// How often rows of files that answered late are looked for.
constexpr int recentPollMs = 250;

QWebView* newsView(QWidget* parent)
{
    auto* view = new QWebView(parent);
    view->setMaximumWidth(260);
    view->page()->mainFrame()->setScrollBarPolicy(Qt::Vertical, Qt::ScrollBarAlwaysOff);
    view->page()->mainFrame()->setScrollBarPolicy(Qt::Horizontal, Qt::ScrollBarAlwaysOff);
    // Clicked links are reported through linkClicked instead of being followed inside the view;
    // without this the link handlers connected in the constructor would not run.
    view->page()->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
    return view;
}

}

STKTCDefaultPage::STKTCDefaultPage(STKTCMainFormIntf* mainIntf, QWidget* parent)
    : QWidget(parent),
      m_mainIntf(mainIntf),
      m_recent(new QTableWidget(this)),
      m_online(newsView(this)),
      m_local(newsView(this)),
      m_newButton(new QPushButton(this)),
      m_openButton(new QPushButton(this)),
      m_recentTimer(new QTimer(this))
{
    // Only the interval is set here; showRecentRows() starts and stops the timer.
    m_recentTimer->setInterval(recentPollMs);
    connect(m_recentTimer, &QTimer::timeout, this, &STKTCDefaultPage::showRecentRows);
    m_newButton->setObjectName(QStringLiteral("STKTCDefaultPageNewProjBtn"));
    m_newButton->setMinimumSize(215, 135);
    m_openButton->setObjectName(QStringLiteral("STKTCDefaultPageOpenProjBtn"));
    m_openButton->setMinimumSize(215, 135);
    auto* label = new QLabel(QStringLiteral("最近编辑的工程:"), this);
    label->setObjectName(QStringLiteral("STKTCDefaultPageProjectLabel"));

    m_recent->setObjectName(QStringLiteral("STKTCDefaultPageProListWgt"));
    m_recent->setColumnCount(2);
    m_recent->setSelectionMode(QAbstractItemView::SingleSelection);
    m_recent->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_recent->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_recent->horizontalHeader()->hide();
    m_recent->verticalHeader()->hide();
    m_recent->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_recent->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_recent->setShowGrid(false);
    m_recent->setFocusPolicy(Qt::NoFocus);
    // One line a project: laid out before the page has its width, a wrapped path
    // made each row as tall as the path was long in a column of no width.
    m_recent->setWordWrap(false);
    m_recent->setTextElideMode(Qt::ElideMiddle);

    m_online->load(QUrl(STKTCHosts::productNewsUrl()));
    QString local = STKTCAppFolders::programFolder() + QStringLiteral("/images/web/tsxb.html");
    // Joining a folder that already ends in a slash with "/images" gives a double slash, which
    // this reduces to one.
    local.replace(QStringLiteral("//"), QStringLiteral("/"));
    // Loaded at once though hidden, so that it can be shown as soon as the online page fails.
    m_local->load(QUrl::fromLocalFile(local));
    m_local->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_newButton);
    buttons->addSpacing(70);
    buttons->addWidget(m_openButton);
    buttons->addStretch();
    auto* tableRow = new QHBoxLayout;
    tableRow->addWidget(m_recent);
    auto* left = new QVBoxLayout;
    left->addStretch();
    left->addLayout(buttons);
    left->addSpacing(16);
    left->addStretch();
    left->addWidget(label);
    left->addLayout(tableRow);
    left->addStretch();
    auto* outer = new QHBoxLayout(this);
    outer->addLayout(left, 1);
    outer->addWidget(m_online, 0);
    outer->addWidget(m_local, 0);

    connect(m_newButton, &QPushButton::clicked, this, &STKTCDefaultPage::newProject);
    connect(m_openButton, &QPushButton::clicked, this, [this] { m_mainIntf->getProject()->open(); });
    // Passes the row, not the item, so a double click on the date opens the project as well.
    connect(m_recent, &QTableWidget::itemDoubleClicked, this,
            [this](QTableWidgetItem* item) { openRecent(item->row()); });
    connect(m_online, &QWebView::linkClicked, this, [](const QUrl& url) { openWebLink(url); });
    connect(m_online, &QWebView::loadFinished, this, &STKTCDefaultPage::onlineLoaded);
    connect(m_local, &QWebView::linkClicked, this, &STKTCDefaultPage::localLinkClicked);

    showMaximized();
    loadRecentProjectsInfo();
}

// A web view destroyed while it loads reports the load as failed; the page's
// slots must not run once the page itself is going.
STKTCDefaultPage::~STKTCDefaultPage()
{
    // Needed although Qt drops connections by itself: the child views are deleted in the QWidget
    // destructor, after this class's members are gone.
    disconnect(m_online, nullptr, this, nullptr);
    disconnect(m_local, nullptr, this, nullptr);
}

// Opens web pages only. A link with any other scheme, such as file or mailto, is ignored and gives
// false.
bool STKTCDefaultPage::openWebLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    return win::shellOpenUrl(url.toString());
}

void STKTCDefaultPage::loadRecentProjectsInfo()
{
    // Every row starts empty, so a gone file never shows another project's path.
    m_recent->clearContents();
    // The row count is fixed, so a short list leaves blank rows and the table does not shrink.
    m_recent->setRowCount(recentRows);
    const TBLTable table = m_mainIntf->getProject()->getUserInfoModel().findTable(
        QStringLiteral("projectOpenInfo"), dbName);
    // A missing table counts as an empty list.
    const int records = table.isNull() ? 0 : table.recordCount();
    m_recentPaths.clear();
    m_recentDates.clear();
    // A project keeps its row even if its file is gone: with three records and the second file
    // missing, rows 0 and 2 fill and row 1 stays blank.
    for (int i = 0; i < records && i < recentRows; ++i) {
        const TBLRecord r = table.record(i);
        m_recentPaths << r.asString(QStringLiteral("path"));
        m_recentDates << r.asString(QStringLiteral("date"));
    }
    // Local files answer at once; the rows of those that do not fill when they do.
    m_recentCheck.reset(new STKTCRecentFileCheck(m_recentPaths));
    m_recentCheck->waitForAll(recentWaitMs);
    showRecentRows();
}

// The timer counts too: all answers may be in while the last of them still wait for the next tick
// to reach the table. Only a stopped timer means that the rows show them.
bool STKTCDefaultPage::recentProjectsKnown() const
{
    return !m_recentTimer->isActive() && (!m_recentCheck || m_recentCheck->allKnown());
}

void STKTCDefaultPage::showRecentRows()
{
    // Read before the rows are gone through, on purpose. An answer that comes in after its row was
    // passed then leaves known false, and the timer brings another round; read afterwards, it
    // could stop the timer with that row still blank.
    const bool known = m_recentCheck->allKnown();
    for (int i = 0; i < m_recentCheck->count(); ++i) {
        const QTableWidgetItem* shown = m_recent->item(i, 0);
        // Rows already filled are left alone, so repeated rounds do not disturb them. A
        // placeholder has no text and is therefore replaced once its file proves readable.
        if ((shown && !shown->text().isEmpty()) || m_recentCheck->state(i) != STKTCRecentFileCheck::Readable)
            continue;
        m_recent->setItem(i, 0, new QTableWidgetItem(m_recentPaths.at(i)));
        m_recent->setItem(i, 1, new QTableWidgetItem(m_recentDates.value(i)));
    }
    // Blank cells get an item without flags, so they can be neither selected nor edited. Only
    // cells that have no item are touched.
    for (int row = 0; row < recentRows; ++row)
        for (int column = 0; column < 2; ++column)
            if (!m_recent->item(row, column)) {
                auto* empty = new QTableWidgetItem;
                empty->setFlags(Qt::NoItemFlags);
                m_recent->setItem(row, column, empty);
            }
    m_recent->resizeRowsToContents();
    // All rows count, blank ones included, so the list fits without scrolling: five rows of 30
    // pixels give a height of 152.
    int height = 2;
    for (int row = 0; row < recentRows; ++row)
        height += m_recent->rowHeight(row);
    m_recent->setFixedHeight(height);
    m_recent->resizeColumnsToContents();
    // Polling lasts only while a file has not answered. A timer already running is left alone, as
    // starting it again would restart its interval.
    if (known)
        m_recentTimer->stop();
    else if (!m_recentTimer->isActive())
        m_recentTimer->start();
}

void STKTCDefaultPage::newProject()
{
    m_mainIntf->getProject()->newProj();
    // Asked after newProj(), so the decision is made on the project as that call left it.
    if (!STKTCStructTypeSelectDialog::wantedAfterNewProject(m_mainIntf->getProject()))
        return;
    STKTCStructTypeSelectDialog dialog(m_mainIntf, this);
    dialog.exec();
}

void STKTCDefaultPage::openRecent(int row)
{
    // Blank rows have an item without text, so both the pointer and the text are tested.
    const QTableWidgetItem* pathItem = m_recent->item(row, 0);
    if (!pathItem || pathItem->text().isEmpty())
        return;
    // A copy of its own, since reloading the list further down deletes the table item it came
    // from.
    const QString path = pathItem->text();
    // Tested again because the list shows how things stood when it was filled.
    if (QFileInfo(path).isFile()) {
        m_mainIntf->getProject()->open(path);
        return;
    }
    // Moved or deleted since the list was filled: say so, and offer to drop the entry.
    const QString text = QStringLiteral("工程文件“%1”已被移动或删除，无法打开。").arg(path)
                         + u'\n' + QStringLiteral("是否将它从最近编辑的工程中移除？");
    const int answer = STKTCPrompt::instance()->choice(
        this, QStringLiteral("提示"), text,
        {QStringLiteral("移除"), QStringLiteral("保留")}, 0, 1);
    // Answer 0 is the first button, "移除"; any other result keeps the entry.
    if (answer != 0)
        return;
    m_mainIntf->getProject()->removeRecentProject(path);
    // Reads the whole list anew, so the rows and the stored paths and dates stay in step after the
    // removal.
    loadRecentProjectsInfo();
}

// Only a failed load swaps the views. It also runs after the reload in localLinkClicked(), so
// another failure brings the local page back.
void STKTCDefaultPage::onlineLoaded(bool ok)
{
    if (ok)
        return;
    m_online->hide();
    m_local->show();
}

// Any link on the local page means "try again": its address is not used, and the online view is
// shown and reloaded.
void STKTCDefaultPage::localLinkClicked()
{
    m_local->hide();
    m_online->show();
    m_online->reload();
}
