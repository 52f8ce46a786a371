// The main window's tool bars and menus.
#include "STKTCMainForm.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <utility>

#include "STKTCAppFolders.h"
#include "STKTCForumManager.h"
#include "STKTCHelpDialog.h"
#include "STKTCHosts.h"
#include "STKTCMainForm_p.h"
#include "STKTCProject.h"

namespace {

const char userHover[] = "QToolButton:hover{background-color:rgb(159,183,219)}";

}

// Makes a bar owned by the window and docks it in the top area after the bars already there.
// Preventing the context menu also keeps a right click from reaching the main window, which would
// otherwise offer its own menu for showing and hiding tool bars.
QToolBar* STKTCMainFormPrivate::topToolBar(const QString& objectName, bool hidden)
{
    auto* bar = new QToolBar(q);
    bar->setObjectName(objectName);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setAllowedAreas(Qt::TopToolBarArea);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    q->addToolBar(Qt::TopToolBarArea, bar);
    if (hidden)
        bar->hide();
    return bar;
}

// All three bars start hidden. setTableToolBarVisible uses tableToolBar without a test, so it may
// be called only after this method has run.
void STKTCMainFormPrivate::createTopToolBars()
{
    tableToolBar = topToolBar(QStringLiteral("STKMainFormTableToolBar"), true);
    tableToolBar->setContentsMargins(0, 0, 0, 0);
    tableToolBar->setFixedHeight(64);
    reportToolBar = topToolBar(QStringLiteral("STKMainFormReporToolBar"), true);
    closeToolBar = topToolBar(QStringLiteral("STKMainFormTableToolBar"), true);
}

// Adds one icon button to mainToolBar, which must exist by now and takes ownership of the button.
// The stem names three images: save gives save.png at rest, save1.png under the mouse and
// save2.png when disabled. hoverEnd goes in just before the closing brace of the hover rule; a
// semicolon and nothing are both valid there.
QToolButton* STKTCMainFormPrivate::mainButton(const char* tip, const QString& stem, const char* hoverEnd)
{
    auto* button = new QToolButton;
    button->setFixedSize(30, 30);
    button->setToolTip(QString::fromUtf8(tip));
    const QString base = QStringLiteral("images/UIIcons/icons/") + stem;
    button->setStyleSheet(QStringLiteral("QToolButton{image:url(") + base + QStringLiteral(".png); } \n QToolButton:hover{image: url(")
                          + base + QStringLiteral("1.png)") + QLatin1String(hoverEnd)
                          + QStringLiteral("} \n QToolButton:disabled { image: url(") + base + QStringLiteral("2.png); }"));
    mainToolBar->addWidget(button);
    // The position in this list is how other methods find a button: buildDropDownMenu uses 0 to 3
    // and setUndoRedoEnabled uses 4 and 5.
    mainButtons << button;
    return button;
}

// Must run before buildDropDownMenu, which connects its entries to these buttons. project has to
// be set already, since it is the receiver of several connections below and Qt makes no connection
// to a null object.
void STKTCMainFormPrivate::buildMainToolBar()
{
    mainToolBar = new QToolBar(q);
    mainToolBar->setObjectName(QStringLiteral("STKTCMainFormMainToolBar"));
    mainToolBar->setFloatable(false);
    mainToolBar->setMovable(false);
    mainToolBar->setStyleSheet(
        QStringLiteral("QToolButton:hover{background-color:rgb(45,85,181); color: palette(light);}"));
    mainToolBar->setContentsMargins(0, 0, 0, 0);
    mainToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    mainToolBar->setFixedHeight(36);
    mainToolBar->addSeparator();

    // The order of these six calls fixes the indexes: new 0, open 1, save 2, save as 3, undo 4,
    // redo 5. A button put in between would shift the later ones, and menu entries would press the
    // wrong button.
    QToolButton* newButton = mainButton("新建", QStringLiteral("new"), ";");
    QToolButton* openButton = mainButton("打开", QStringLiteral("open"), "");
    QToolButton* saveButton = mainButton("保存", QStringLiteral("save"), "");
    QToolButton* saveAsButton = mainButton("另存为", QStringLiteral("saveAs"), "");
    QToolButton* undoButton = mainButton("撤销", QStringLiteral("undo"), ";");
    QToolButton* redoButton = mainButton("恢复", QStringLiteral("redo"), ";");
    // The window holds the two shortcuts: a narrow window moves the buttons into the
    // tool bar's overflow menu, where their own shortcuts would no longer fire.
    for (auto [button, keys] : {std::pair{undoButton, "Ctrl+Z"}, std::pair{redoButton, "Ctrl+Y"}}) {
        auto* shortcut = new QAction(q);
        shortcut->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        // The capture is written as button = button because C++17 does not let a lambda capture a
        // structured binding by name alone. The button is tested at each key press, so the
        // shortcut follows whatever setUndoRedoEnabled set last.
        QObject::connect(shortcut, &QAction::triggered, button, [button = button] {
            if (button->isEnabled())
                button->click();
        });
        q->addAction(shortcut);
    }

    QObject::connect(newButton, &QToolButton::clicked, q, &STKTCMainForm::newProject);
    QObject::connect(openButton, &QToolButton::clicked, project, [this] { project->open(); });
    QObject::connect(saveButton, &QToolButton::clicked, project, [this] { project->save(); });
    QObject::connect(saveAsButton, &QToolButton::clicked, project, [this] { project->saveAs(); });
    QObject::connect(undoButton, &QToolButton::clicked, project, [this] { q->getProject()->undo(); });
    QObject::connect(redoButton, &QToolButton::clicked, project, [this] { q->getProject()->redo(); });
    // Has to come after the six buttons are made, because setUndoRedoEnabled ignores the call
    // while there are fewer.
    q->setUndoRedoEnabled(false, false);
}

void STKTCMainFormPrivate::buildUserToolBar()
{
    STKTCForumManager::instance(q);
    auto makeBar = [this] {
        auto* bar = new QToolBar(q);
        bar->setObjectName(QStringLiteral("STKMainFormUserToolBar"));
        bar->setStyleSheet(QLatin1String(userHover));
        bar->setFloatable(false);
        bar->setMovable(false);
        bar->setAllowedAreas(Qt::TopToolBarArea);
        return bar;
    };
    userToolBar = makeBar();
    accountToolBar = makeBar();

    // The bar is the action's parent, so removing the action from the bar does not delete it, and
    // loginAction can be added again later.
    loginAction = new QAction(QStringLiteral("登录"), userToolBar);
    QObject::connect(loginAction, &QAction::triggered, q, &STKTCMainForm::loginBBS);
    userToolBar->addAction(loginAction);
    userToolBar->addSeparator();

    helpMenu = new QMenu(q);
    // Adds a menu entry that opens a forum page; an empty icon name gives an entry with text only.
    // The path is captured by value because the argument is gone by the time of the click, when
    // the full address is put together.
    auto page = [this](QMenu* menu, const QString& text, const QString& icon, const QString& path) {
        QAction* a = icon.isEmpty() ? menu->addAction(text) : menu->addAction(QIcon(image(icon)), text);
        QObject::connect(a, &QAction::triggered, q, [this, path] { q->openUrl(STKTCHosts::forumPage(path)); });
        return a;
    };
    page(helpMenu, QStringLiteral("新版特性"), QStringLiteral("images/help/newfeature.png"),
         QStringLiteral("/bbstopic.aspx?Tid=511"));
    QMenu* learning =
        helpMenu->addMenu(QIcon(image(QStringLiteral("images/help/learning.png"))), QStringLiteral("学习帮助"));
    // A sheet of the submenu's own takes the style's frame and background from it:
    // it draws them as the menu it opens from has them.
    learning->setStyleSheet(QStringLiteral("QMenu::indicator:non-exclusive:unchecked {image: url(images/help/point.png);}"
                                           "QMenu {background-color: palette(base); border: 1px solid palette(mid);}"
                                           "QMenu::item {padding: 4px 24px 4px 24px;}"
                                           "QMenu::item:selected {background-color: palette(highlight);"
                                           " color: palette(highlighted-text);}"));
    page(learning, QStringLiteral("视频教学"), QString(), QStringLiteral("/productVideoPlayer.aspx?id=2"));
    page(learning, QStringLiteral("功能介绍"), QString(), QStringLiteral("/bbstopic.aspx?Tid=292"));
    page(learning, QStringLiteral("钢结构资料"), QString(), QStringLiteral("/bbstopic.aspx?Tid=475"));
    page(helpMenu, QStringLiteral("联系我们"), QStringLiteral("images/help/connect.png"),
         QStringLiteral("/lianxiwomen.aspx"));
    QAction* about = helpMenu->addAction(QIcon(image(QStringLiteral("images/help/about.png"))), QStringLiteral("关于"));
    QObject::connect(about, &QAction::triggered, STKTCHelpDialog::instance(q), &STKTCHelpDialog::showDialog);

    auto* helpButton = new QToolButton;
    helpButton->setText(QStringLiteral("帮助"));
    helpButton->setToolTip(QStringLiteral("帮助"));
    helpButton->setMenu(helpMenu);
    helpButton->setPopupMode(QToolButton::InstantPopup);
    helpButton->setStyleSheet(QStringLiteral(
        "QToolButton::menu-indicator {image: url(images/help/droppoint.png);  subcontrol-position: right center;}"));
    // showMenu returns only after the menu has closed, so the focus has to be dropped before it.
    QObject::connect(helpButton, &QToolButton::clicked, helpButton, [helpButton] {
        helpButton->clearFocus();
        helpButton->showMenu();
    });
    userToolBar->addWidget(helpButton);
    userToolBar->addSeparator();

    QAction* feedback = userToolBar->addAction(QStringLiteral("反馈"));
    feedback->setObjectName(QStringLiteral("NoDoubleClicked"));
    feedback->installEventFilter(q);
    QObject::connect(feedback, &QAction::triggered, q, [this] {
        q->openUrl(STKTCHosts::forumPage(QStringLiteral("/sendtopic.aspx?forumid=127&reurl=bbsltlb.aspx?fid=127")));
    });
    userToolBar->addSeparator();
    QAction* forum = userToolBar->addAction(QStringLiteral("匠友社"));
    forum->setObjectName(QStringLiteral("NoDoubleClicked"));
    forum->installEventFilter(q);
    QObject::connect(forum, &QAction::triggered, q, &STKTCMainForm::openBBS);
}

// Except for closing the project, each entry presses an existing button, so a command runs the
// same code from either place. The first four mainButtons, closeButton and project must all exist
// before this is called.
void STKTCMainFormPrivate::buildDropDownMenu()
{
    dropDownMenu = new QMenu(q);
    auto entry = [this](const QString& text, const QString& icon, const char* shortcut) {
        QAction* a = dropDownMenu->addAction(QIcon(image(QStringLiteral("images/UIIcons/dropDown/") + icon)), text);
        if (shortcut)
            a->setShortcut(QKeySequence(QString::fromUtf8(shortcut)));
        // Adding the entry to the window too lets its shortcut work while the menu is closed.
        q->addAction(a);
        return a;
    };
    QAction* newAction = entry(QStringLiteral("新建"), QStringLiteral("new.png"), "Ctrl+N");
    QAction* openAction = entry(QStringLiteral("打开"), QStringLiteral("open.png"), "Ctrl+O");
    QAction* saveAction = entry(QStringLiteral("保存"), QStringLiteral("save.png"), "Ctrl+S");
    QAction* saveAsAction = entry(QStringLiteral("另存为"), QStringLiteral("saveas.png"), "Ctrl+Shift+S");
    QAction* closeAction = entry(QStringLiteral("关闭工程"), QStringLiteral("close.png"), nullptr);
    QAction* exitAction = entry(QStringLiteral("退出"), QStringLiteral("exit.png"), nullptr);
    const QList<QToolButton*>& b = mainButtons;
    // click() does nothing on a disabled button, so an entry has no effect while its button is
    // off.
    QObject::connect(newAction, &QAction::triggered, b[0], &QToolButton::click);
    QObject::connect(openAction, &QAction::triggered, b[1], &QToolButton::click);
    QObject::connect(saveAction, &QAction::triggered, b[2], &QToolButton::click);
    QObject::connect(saveAsAction, &QAction::triggered, b[3], &QToolButton::click);
    QObject::connect(closeAction, &QAction::triggered, project, [this] { project->close(); });
    QObject::connect(exitAction, &QAction::triggered, closeButton, &QToolButton::click);
    // New, open and exit are left out, so setProjectActionsEnabled does not touch them. The list
    // has to be filled before the call below, which would otherwise find nothing to disable.
    projectActions = {saveAction, saveAsAction, closeAction};
    q->setProjectActionsEnabled(false);
}

// Maps the number taken by the public tool bar methods to a bar; closeToolBar and accountToolBar
// have none. The result is null for an unknown number such as 5, and also for a bar that has not
// been built yet, so callers test it.
QToolBar* STKTCMainFormPrivate::toolBarOf(int kind) const
{
    switch (kind) {
    case 0: return mainToolBar;
    case 1: return tableToolBar;
    case 2: return reportToolBar;
    case 3: return userToolBar;
    case 4: return pageToolBar;
    default: return nullptr;
    }
}

// actions() returns the list by value, so taking actions out during the loop does not disturb it.
// The actions are only detached from the bar, not deleted.
void STKTCMainFormPrivate::removeToolBarActions(QToolBar* bar)
{
    for (QAction* a : bar->actions())
        bar->removeAction(a);
}

void STKTCMainForm::setProjectActionsEnabled(bool enabled)
{
    for (QAction* a : d->projectActions)
        a->setEnabled(enabled);
}

// The Ctrl+Z and Ctrl+Y shortcuts look at the same two buttons, so they are switched here as well.
// With fewer than six buttons the indexes 4 and 5 could be out of range, so an early call is
// ignored.
void STKTCMainForm::setUndoRedoEnabled(bool undo, bool redo)
{
    if (d->mainButtons.size() < 6)
        return;
    d->mainButtons[4]->setEnabled(undo);
    d->mainButtons[5]->setEnabled(redo);
}

void STKTCMainForm::addToolBarAction(QAction* action, int kind)
{
    if (QToolBar* bar = d->toolBarOf(kind))
        bar->addAction(action);
}

void STKTCMainForm::removeToolBarAction(QAction* action, int kind)
{
    if (QToolBar* bar = d->toolBarOf(kind))
        bar->removeAction(action);
}

// Returns the action that stands for the widget in the bar; removeToolBarAction needs it to take
// the widget out again. The bar becomes the widget's owner, but for an unknown kind the result is
// null and the widget stays with the caller.
QAction* STKTCMainForm::addToolBarWidget(QWidget* widget, int kind)
{
    QToolBar* bar = d->toolBarOf(kind);
    return bar ? bar->addWidget(widget) : nullptr;
}

void STKTCMainForm::setTableToolBarVisible(bool visible)
{
    d->tableToolBar->setVisible(visible);
}
