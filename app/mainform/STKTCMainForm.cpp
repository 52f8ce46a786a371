/*
 * Builds the frameless main window and runs it: tool bars, document area, status line, start page
 * and a title bar made of ordinary widgets. The window class keeps its widgets and state in the
 * private object d, and much of the work is done there. Since the system draws no frame, mouse
 * events are caught in two filters, one on the native window for resizing and one on the title bar
 * for moving, with the window's own mouse handlers behind them. The project decides whether the
 * window may close, and the destructor takes the parts down in a fixed order.
 */
#include "STKTCMainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include "STKCustomToolButton.h"
#include "STKTCAppFolders.h"
#include "STKTCDefaultPage.h"
#include "STKTCHelpDialog.h"
#include "STKTCHitTest.h"
#include "STKTCMainForm_p.h"
#include "STKTCProject.h"
#include "STKTCStructTypeSelectDialog.h"
#include "STKTCUpdaterLaunch.h"
#include "STKTCUsageLog.h"
#include "STKTDBConsts.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBXFileUtils.h"
#include "win/WinModule.h"
#include "win/WinShell.h"
#include "win/WinVersion.h"

namespace {

const char titleButtonHover[] = "QToolButton:hover{background-color:rgb(159,183,219)}";

}

// The path is appended as it stands, so the program folder has to end in a separator.
QString STKTCMainFormPrivate::image(const QString& path) const
{
    return STKTCAppFolders::programFolder() + path;
}

void STKTCMainFormPrivate::logCount(const QString& action)
{
    // Without a valid log the count is dropped silently. The null test also covers calls made
    // after the destructor has deleted the log.
    if (usageLog && usageLog->isValid())
        usageLogActCount(action, 1);
}

STKTCMainForm::STKTCMainForm() : QMainWindow(nullptr), d(new STKTCMainFormPrivate(this))
{
    d->versionText = QStringLiteral("V") + getFileVersion(win::programFilePath());
    setMinimumSize(640, 480);
    setWindowTitle(QStringLiteral("塔比睿岚川通软件"));

    // The program's own files first: one that is damaged stops the start before
    // anything else is made.
    d->openForumModel();
    d->project = new STKTCProject(this);
    // mid(1) cuts the leading letter off again: "V1.2.3" is logged as "1.2.3".
    d->usageLog = new STKTCUsageLog(d->versionText.mid(1));

    d->createTopToolBars();
    d->mdi = new QMdiArea(this);
    setCentralWidget(d->mdi);
    // restoreState() finds tool bars by object name among those that exist, so they are created
    // first. The saved bytes come from the project's user info model, so the project must be there
    // too.
    d->restoreLayout();
    // Hidden after the restore, because a saved state may make these two bars visible again.
    d->tableToolBar->hide();
    d->reportToolBar->hide();

    d->tipLabel = new QLabel(QStringLiteral("提示信息:"));
    d->tipLabel->setObjectName(QStringLiteral("STKMainFormTipLabel"));
    d->messageLabel = new QLabel;
    d->messageLabel->setObjectName(QStringLiteral("STKTCMainFormMessageLable"));
    statusBar()->addWidget(d->tipLabel, 0);
    statusBar()->addPermanentWidget(d->messageLabel, 0);
    d->readOnlyLabel = new QLabel(QStringLiteral("只读：保存须另存为其他文件"));
    d->readOnlyLabel->setObjectName(QStringLiteral("STKTCMainFormReadOnly"));
    d->readOnlyLabel->setStyleSheet(QStringLiteral("QLabel{color:#b04000}"));
    statusBar()->addPermanentWidget(d->readOnlyLabel, 0);
    d->readOnlyLabel->hide();

    // Changing window flags hides a visible window, so this is done before the first show.
    setWindowFlags(Qt::FramelessWindowHint);
    setContentsMargins(1, 1, 1, 1);
    // Without tracking, moves arrive only while a button is down, and the cursor could not change
    // over the edges.
    setMouseTracking(true);

    // This connects to the project's signal and creates titleBar, so it comes after the project
    // and before the filter is installed.
    d->buildTitleBar();
    d->titleBar->installEventFilter(this);
    d->titleBar->setStyleSheet(QStringLiteral("QWidget{background-color : #5776BF; height:15;color:white}"));
    // The strip takes the place of the menu bar, above the tool bars, and the main window becomes
    // its owner.
    setMenuWidget(d->titleBar);

    setStatusText(QStringLiteral("人生充满了期待,梦想链接着未来"), d->versionText);

    d->startPage = new STKTCDefaultPage(this, this);
    d->startWindow = d->addFramelessSubWindow(d->startPage);
    // Closing the start page then only hides its window, so startWindow and startPage stay valid.
    d->startWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    d->startWindow->showMaximized();
    d->mdi->setActiveSubWindow(d->startWindow);

    setStyleSheet(QStringLiteral("QMainWindow{border-color:red}"));

    d->closeProjectButton = new STKCustomToolButton;
    d->closeProjectButton->setToolTip(QStringLiteral("关闭工程"));
    d->closeProjectButton->setImages(QStringLiteral("images/UIIcons/toolbar/close.png"),
                                     QStringLiteral("images/UIIcons/toolbar/close1.png"),
                                     QStringLiteral("images/UIIcons/toolbar/close2.png"));
    d->closeProjectButton->fitToImage();
    connect(d->closeProjectButton, &QToolButton::clicked, d->project, [this] { d->project->close(); });
    d->closeToolBar->addWidget(d->closeProjectButton);
    d->closeToolBar->hide();

    // Read before autoLoginFlag is tested. The start then goes one of two ways from here: it signs
    // in, or it launches the updater.
    d->readBBSSettings();
    if (d->autoLoginFlag)
        loginBBS();
    else
        launchUpdater();
}

STKTCMainForm::~STKTCMainForm()
{
    // The pages' widgets leave the listener set on their way out: they go first.
    for (const STKTCMainFormPrivate::Page& page : qAsConst(d->pageMap))
        delete page.window;
    d->pageMap.clear();
    // Deleted by hand to fix the order: the log outlives the project, so logCount() still has one
    // while the project is being destroyed, and the forum goes after both.
    delete d->project;
    d->project = nullptr;
    delete d->usageLog;
    d->usageLog = nullptr;
    d->releaseForum();
    // Done while this window is still whole. The help dialog's pointer clears itself, so the
    // window's own destruction of its children cannot delete it twice.
    STKTCHelpDialog::release();
}

void STKTCMainForm::openProjectFile(QString path)
{
    // What the last run left unsaved is settled first, never inside the open: work
    // taken from it is what the window shows, and no file is opened over it.
    if (d->project->offerUnsavedWork(path))
        return;
    d->project->open(path);
}

void STKTCMainForm::launchUpdater()
{
    launchUpdaterProcess(STKTCUpdaterIdentity{d->forumLoginName(), d->userName, d->globalId});
}

// A missing table, a table with no record or an empty value leaves the tool bars as they were
// created.
void STKTCMainFormPrivate::restoreLayout()
{
    const TBLTable state = project->getUserInfoModel().findTable(tableUIState, dbName);
    if (state.isNull() || state.recordCount() == 0)
        return;
    const QByteArray bytes = state.record(0).asVariant(fieldToolBarState).toByteArray();
    // The 0 is a layout version and must equal the one given to saveState() in storeLayout(); on a
    // mismatch restoreState() changes nothing.
    if (!bytes.isEmpty())
        q->restoreState(bytes, 0);
}

// Record 0 is used again when there is one, so repeated stores keep a single row; only the first
// store appends. With no table the layout is not kept.
void STKTCMainFormPrivate::storeLayout()
{
    const TBLTable state = project->getUserInfoModel().findTable(tableUIState, dbName);
    if (state.isNull())
        return;
    TBLRecord record;
    if (state.recordCount() > 0) {
        record = state.record(0);
    } else {
        record = state.newRecord();
        state.append(record);
    }
    record.setAsVariant(fieldToolBarState, q->saveState(0));
}

// maxIcon names the picture for what the next click will do, so max.png goes with the normal
// state. It is kept as a member for maximizeIconPath().
void STKTCMainFormPrivate::toggleMaximized()
{
    if (q->isMaximized()) {
        q->showNormal();
        maxIcon = QStringLiteral("images/UIIcons/max.png");
    } else {
        q->showMaximized();
        maxIcon = QStringLiteral("images/UIIcons/nomal.png");
    }
    maxButton->setIcon(QIcon(image(maxIcon)));
}

void STKTCMainFormPrivate::markReadOnly(bool readOnly)
{
    // The title strip's colour stays: only the name is told apart.
    projectNameLabel->setStyleSheet(readOnly ? QStringLiteral("QLabel{color:#ffd27f}")
                                             : QStringLiteral("QLabel:!hover{color:#97b0f0}"));
    // The line is added to the tool tip already there, so this must follow setLoginInfo() in the
    // signal handler. A second call with true on the same tip would add the line twice.
    if (readOnly)
        projectNameLabel->setToolTip(projectNameLabel->toolTip() + u'\n'
                                     + QStringLiteral("只读：这里不能保存到它，保存时须另存为其他文件。"));
    readOnlyLabel->setVisible(readOnly);
}

// Creates the title bar's widgets first and the strip that holds them last. The tool bars and the
// menu come from their own builders, and the caller installs the event filter.
void STKTCMainFormPrivate::buildTitleBar()
{
    minButton = new QToolButton;
    maxButton = new QToolButton;
    closeButton = new QToolButton;
    closeButton->setObjectName(QStringLiteral("STKTCMainFormCloseBtn"));
    closeButton->setIcon(QIcon(image(QStringLiteral("images/UIIcons/close.png"))));
    minButton->setIcon(QIcon(image(QStringLiteral("images/UIIcons/min.png"))));
    minButton->setObjectName(QStringLiteral("STKTCMainFormMinBtn"));
    maxIcon = QStringLiteral("images/UIIcons/max.png");
    maxButton->setIcon(QIcon(image(maxIcon)));
    maxButton->setObjectName(QStringLiteral("STKTCMainFormMaxBtn"));
    for (QToolButton* b : {minButton, maxButton, closeButton})
        b->setStyleSheet(QLatin1String(titleButtonHover));

    projectNameLabel = new QLabel;
    projectNameLabel->setObjectName(QStringLiteral("STKTCMainFormProjectName"));
    projectNameLabel->setStyleSheet(QStringLiteral("QLabel:!hover{color:#97b0f0}"));
    projectNameKind = 0;
    // An empty path is never marked read-only, whatever the project answers. With the window as
    // context the connection ends when the window is destroyed.
    QObject::connect(project, &STKTCProject::projectNameChanged, q,
                     [this](QString name, QString path, int type) {
                         q->setLoginInfo(name, path, type);
                         markReadOnly(!path.isEmpty() && project->isReadOnly());
                     });

    auto* appButton = new QToolButton;
    appButton->setIcon(QIcon(image(QStringLiteral("images/UIIcons/Ferrotab.ico"))));
    appButton->setIconSize(QSize(40, 30));
    appButton->setMinimumSize(40, 30);
    auto* productLabel = new QLabel(QStringLiteral("钢结构 "));
    productLabel->setObjectName(QStringLiteral("STKTCMainFormName"));
    productLabel->adjustSize();

    // These run before the code that uses their results: setMenu() takes dropDownMenu, and the
    // layout below takes mainToolBar and userToolBar.
    buildMainToolBar();
    buildUserToolBar();
    buildDropDownMenu();
    appButton->setMenu(dropDownMenu);
    appButton->setPopupMode(QToolButton::InstantPopup);
    appButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator{image: none;}"));

    titleBar = new QWidget;
    titleBar->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(titleBar);
    layout->addWidget(appButton);
    layout->addWidget(productLabel);
    layout->addWidget(mainToolBar);
    layout->addWidget(projectNameLabel);
    layout->addStretch(500);
    layout->addWidget(accountToolBar);
    layout->addWidget(userToolBar);
    layout->addStretch(20);
    layout->addWidget(minButton);
    layout->addWidget(maxButton);
    layout->addWidget(closeButton);
    // Index 3 puts this stretch before the project name, which moves to index 4. The equal
    // stretches on both sides keep the name in the middle of the free space: of 1020 spare pixels,
    // 500 go to its left, 500 to its right and 20 before the window buttons.
    layout->insertStretch(3, 500);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    // QWidget::close() goes through closeEvent(), so the project can still refuse.
    QObject::connect(closeButton, &QToolButton::clicked, q, &QWidget::close);
    QObject::connect(minButton, &QToolButton::clicked, q, &QWidget::showMinimized);
    QObject::connect(maxButton, &QToolButton::clicked, q, [this] { toggleMaximized(); });
}

namespace {

// A corner gives two edges: HitTopLeft becomes left and top. HitCaption and HitNowhere give none,
// which callers take as "no resize here".
Qt::Edges edgesOf(int code)
{
    Qt::Edges edges;
    if (code == HitLeft || code == HitTopLeft || code == HitBottomLeft)
        edges |= Qt::LeftEdge;
    if (code == HitRight || code == HitTopRight || code == HitBottomRight)
        edges |= Qt::RightEdge;
    if (code == HitTop || code == HitTopLeft || code == HitTopRight)
        edges |= Qt::TopEdge;
    if (code == HitBottom || code == HitBottomLeft || code == HitBottomRight)
        edges |= Qt::BottomEdge;
    return edges;
}

// Expects at least one edge, as an empty set would come out as the vertical cursor; callers test
// for that first. Top left and bottom right share one diagonal, so right with top gets
// SizeBDiagCursor.
Qt::CursorShape cursorOf(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge), vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical)
        return edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge) ? Qt::SizeFDiagCursor
                                                                                               : Qt::SizeBDiagCursor;
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

}

// Seen on the window before any widget: the band resizes even where a child lies.
bool STKTCMainFormPrivate::frameEvent(QEvent* event)
{
    const QEvent::Type type = event->type();
    // frameWindow is null until the first showEvent(), so nothing is handled before that.
    if ((type != QEvent::MouseMove && type != QEvent::MouseButtonPress) || !frameWindow)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A child is always claimed here, so a point outside the band gives HitNowhere and no edges.
    // Maximised is dealt with by the empty set, so the hit test is told false.
    const Qt::Edges edges =
        q->isMaximized() ? Qt::Edges() : edgesOf(stktHitTest(mouse->pos(), q->size(), resizeBand, false, true));
    if (type == QEvent::MouseMove) {
        // While a button is held a drag is going on, and its cursor must not change on crossing
        // the band.
        if (mouse->buttons() != Qt::NoButton)
            return false;
        if (edges) {
            // Set on the native window, over the cursors of the widgets; frameCursor remembers
            // this so that the cursor is put back once on leaving the band.
            frameWindow->setCursor(cursorOf(edges));
            frameCursor = true;
        } else if (frameCursor) {
            frameCursor = false;
            // The widget under the pointer may have been entered while the band's cursor was
            // showing, so its own cursor is set again explicitly. With no widget there the default
            // arrow is used.
            const QWidget* under = QApplication::widgetAt(mouse->globalPos());
            frameWindow->setCursor(under ? under->cursor() : QCursor());
        }
        // Moves are only watched, never consumed: the widgets still need them for hover and
        // tracking.
        return false;
    }
    if (mouse->button() != Qt::LeftButton || !edges)
        return false;
    // True means the system has taken over and the press is consumed; if it cannot start a resize,
    // the press goes on to the widgets as usual.
    return frameWindow->startSystemResize(edges);
}

// A drag of the title bar moves the window; a press alone does not, so that the
// second click of a double-click still reaches the title bar.
bool STKTCMainFormPrivate::titleBarEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A press with another button clears the mark, so only the left button can begin a drag.
        titlePressed = mouse->button() == Qt::LeftButton;
        titlePress = mouse->globalPos();
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A few pixels tell a drag from the jitter of a double-click; the system
        // move follows the pointer from there.
        if (titlePressed && (mouse->buttons() & Qt::LeftButton)
            && (mouse->globalPos() - titlePress).manhattanLength() >= titleDragDistance) {
            // Cleared before the system move starts, so one press starts at most one move even if
            // its release never arrives here. The distance adds both axes: 3 pixels across and 2
            // down count as 5.
            titlePressed = false;
            // The system can follow the pointer only after the mouse capture is given up, so
            // without that no move is asked for.
            if (win::releaseCapture())
                win::sendSystemCommand(q->windowHandle(), win::scDragMove);
        }
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // Without this, a small movement during the second click could start a move of the window
        // just maximised or restored.
        titlePressed = false;
        toggleMaximized();
        return true;
    case QEvent::MouseButtonRelease:
        titlePressed = false;
        return true;
    case QEvent::Wheel:
    // Let through, this would reach QMainWindow, which answers it with its own menu of tool bars.
    case QEvent::ContextMenu:
        return true;
    default:
        // The title bar still lays itself out and paints.
        return false;
    }
}

// A press over the title bar passes the native window first, so in the top band resizing wins over
// dragging. The frameWindow test comes with a null check because there is no native window before
// the first show.
bool STKTCMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched && watched == d->frameWindow && d->frameEvent(event))
        return true;
    if (watched == d->titleBar && d->titleBarEvent(event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void STKTCMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The native window exists only once the window is being shown and may be replaced later, so
    // each show compares it with the known one and puts the filter on a new one.
    if (windowHandle() && windowHandle() != d->frameWindow) {
        d->frameWindow = windowHandle();
        d->frameWindow->installEventFilter(this);
    }
    // Once the window is up: what a run that did not end normally left unsaved.
    if (!d->unsavedWorkOffered) {
        // Set before the offer, so showing the window again, after a restore for instance, does
        // not ask twice.
        d->unsavedWorkOffered = true;
        // The zero timer lets showEvent() return first, so the question comes from the event loop
        // over a visible window. It is dropped if the window is destroyed before then.
        if (!d->project->unsavedWorkOfLastRun().isEmpty())
            QTimer::singleShot(0, this, [this] { d->project->offerUnsavedWork(); });
    }
}

// The project's answer decides: when its close() returns false the event is ignored and the window
// stays open.
void STKTCMainForm::closeEvent(QCloseEvent* event)
{
    if (d->project->close())
        event->accept();
    else
        event->ignore();
}

void STKTCMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Setting a maximised window's geometry would end its maximised state; the
    // border is left free inside it instead, so the contents take the area that
    // stktMaximisedGeometry gives.
    const int margin = isMaximized() ? d->border : 1;
    // In the normal state this puts back the 1 pixel margin set in the constructor.
    setContentsMargins(margin, margin, margin, margin);
}

// Unlike frameEvent(), this passes the real state and the real child, so a bare spot comes out as
// caption and can be used to move the window.
int STKTCMainForm::hitTest(QPoint point) const
{
    const QWidget* child = childAt(point);
    return stktHitTest(point, size(), d->resizeBand, isMaximized(), child != nullptr);
}

// Gets the presses that neither the frame filter nor a child has taken. HitNowhere, a point on a
// child, goes on to the base class.
void STKTCMainForm::mousePressEvent(QMouseEvent* event)
{
    QWindow* window = windowHandle();
    const int code = hitTest(event->pos());
    if (event->button() != Qt::LeftButton || !window || code == HitNowhere)
        return QMainWindow::mousePressEvent(event);
    // No edges at this point means caption, which starts a move instead of a resize.
    if (const Qt::Edges edges = edgesOf(code))
        window->startSystemResize(edges);
    else
        window->startSystemMove();
}

void STKTCMainForm::mouseMoveEvent(QMouseEvent* event)
{
    if (const Qt::Edges edges = edgesOf(hitTest(event->pos())))
        setCursor(cursorOf(edges));
    else
        unsetCursor();
    QMainWindow::mouseMoveEvent(event);
}

void STKTCMainForm::newProject()
{
    // The new project is made first, because the question whether a structure type is to be chosen
    // is put to the project as it then stands.
    d->project->newProj();
    if (!STKTCStructTypeSelectDialog::wantedAfterNewProject(d->project))
        return;
    // The dialog of the previous new project is kept until here, so its pointer stays usable after
    // exec() returns. Deleting null on the first call does nothing.
    delete d->structTypeDialog;
    d->structTypeDialog = new STKTCStructTypeSelectDialog(this, this);
    d->structTypeDialog->exec();
}

void STKTCMainForm::openUrl(QString strUrl)
{
    // True means the address has been dealt with; otherwise it goes to the shell unchanged.
    if (d->openSignedOn(strUrl))
        return;
    win::shellOpenUrl(strUrl);
}

void STKTCMainForm::openHelpDoc()
{
    const QString document = STKTCAppFolders::programFolder() + QStringLiteral("STKTHelp.doc");
    // The helper takes an address, not a path, so the file name is turned into a file URL first.
    win::shellOpenUrl(QUrl::fromLocalFile(document).toString());
}

// The getters from here on hand out the window's own objects: callers must not delete them, and
// the pointers do not outlive the window.
QToolBar* STKTCMainForm::toolBar(int kind) const { return d->toolBarOf(kind); }
QToolBar* STKTCMainForm::closeProjectToolBar() const { return d->closeToolBar; }
QToolBar* STKTCMainForm::accountToolBar() const { return d->accountToolBar; }
QWidget* STKTCMainForm::titleBar() const { return d->titleBar; }
QString STKTCMainForm::maximizeIconPath() const { return d->maxIcon; }
QMenu* STKTCMainForm::helpMenu() const { return d->helpMenu; }
QMenu* STKTCMainForm::dropDownMenu() const { return d->dropDownMenu; }
QList<QAction*> STKTCMainForm::projectActions() const { return d->projectActions; }
QLabel* STKTCMainForm::tipLabel() const { return d->tipLabel; }
QLabel* STKTCMainForm::messageLabel() const { return d->messageLabel; }
QLabel* STKTCMainForm::projectNameLabel() const { return d->projectNameLabel; }
QMdiArea* STKTCMainForm::documentArea() const { return d->mdi; }
STKTCDefaultPage* STKTCMainForm::startPage() const { return d->startPage; }
QString STKTCMainForm::versionText() const { return d->versionText; }

// 0 is minimise, 1 maximise and 2 close; any other number gives null, which callers have to check.
QToolButton* STKTCMainForm::titleButton(int which) const
{
    switch (which) {
    case 0: return d->minButton;
    case 1: return d->maxButton;
    case 2: return d->closeButton;
    default: return nullptr;
    }
}

QToolButton* STKTCMainForm::mainToolButton(int index) const
{
    // value() returns null for an index that has no button, where operator[] would not be a safe
    // lookup.
    return d->mainButtons.value(index);
}
