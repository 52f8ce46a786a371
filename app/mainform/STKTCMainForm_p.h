/*
 * Holds the state and the building methods behind the main window. The window reaches this object
 * through its pointer d, and the object reaches back through q. The widget pointers start as null
 * and are filled while the window is built, so a method that uses a bar or a button relies on the
 * matching build method having run. In particular, buildMainToolBar comes before
 * buildDropDownMenu, which connects to the buttons the first one made. The remaining state covers
 * the pages, the title bar and the forum account.
 */
#ifndef APP_STKTCMAINFORM_P_H
#define APP_STKTCMAINFORM_P_H

#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWindow>

#include <memory>

#include "STKTCStateListenerSet.h"
#include "TBLModel.h"

class CLoginDlg;
class KWSSSOUtils;
class QAction;
class QNetworkAccessManager;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QStyle;
class QToolBar;
class QToolButton;
class QWidget;
class STKCustomToolButton;
class STKTCDefaultPage;
class STKTCFrameIntf;
class STKTCMainForm;
class STKTCProject;
class STKTCStructTypeSelectDialog;
class STKTCUsageLog;

class STKTCMainFormPrivate
{
public:
    explicit STKTCMainFormPrivate(STKTCMainForm* q);
    // KWSSSOUtils and CLoginDlg are only declared in this header, and unique_ptr needs the full
    // types to delete them, so the destructor has to be defined where both are complete.
    ~STKTCMainFormPrivate();

    // Pairs an action with a sub-window for pageMap. Both are plain pointers, so an entry does not
    // keep either of them alive.
    struct Page {
        QAction* action = nullptr;
        QMdiSubWindow* window = nullptr;
    };

    void createTopToolBars();
    QToolBar* topToolBar(const QString& objectName, bool hidden);
    void buildTitleBar();
    // The name label and the status line say whether the project is shown read-only.
    void markReadOnly(bool readOnly);
    void buildMainToolBar();
    void buildUserToolBar();
    void buildDropDownMenu();
    QToolButton* mainButton(const char* tip, const QString& stem, const char* hoverEnd);
    // Null for a number without a bar and for a bar not yet built; callers must test the result.
    QToolBar* toolBarOf(int kind) const;
    void addPage(int pageNumber);
    QMdiSubWindow* addFramelessSubWindow(QWidget* widget);
    void updateToolBarActions();
    static void removeToolBarActions(QToolBar* bar);
    void restoreLayout();
    void storeLayout();
    void showStartPage();
    void toggleMaximized();
    // The frame band of the window's own surface: resize cursors and system resizes.
    bool frameEvent(QEvent* event);
    bool titleBarEvent(QEvent* event);
    QString image(const QString& path) const;

    // Forum account.
    void openForumModel();
    void readBBSSettings();
    QString forumLoginName() const;
    bool openSignedOn(const QString& address);
    void releaseForum();
    void saveForumModel();
    void showAccount(const QString& reply);
    void parseUserInfo(const QString& reply);
    void clearAccountValues();
    void removeAccountWidgets();
    void logCount(const QString& action);

    STKTCMainForm* q;
    int border = 3;
    // Wide enough to be found with a mouse; children under it do not hide it.
    int resizeBand = 6;
    // QPointer turns null by itself when the window object is destroyed, which the plain pointers
    // in this class do not do.
    QPointer<QWindow> frameWindow;
    bool frameCursor = false;
    bool unsavedWorkOffered = false;
    bool titlePressed = false;
    int titleDragDistance = 3;
    QPoint titlePress;
    QToolBar* mainToolBar = nullptr;
    QToolBar* tableToolBar = nullptr;
    QToolBar* reportToolBar = nullptr;
    QToolBar* closeToolBar = nullptr;
    QToolBar* userToolBar = nullptr;
    QToolBar* pageToolBar = nullptr;
    QToolBar* accountToolBar = nullptr;
    QLabel* pageLabel = nullptr;
    QMdiArea* mdi = nullptr;
    // The style of the pages' sub-windows, owned by mdi.
    QStyle* subWindowStyle = nullptr;
    // Order matters: new, open, save, save as, undo, redo. Other methods pick a button by its
    // index.
    QList<QToolButton*> mainButtons;
    STKCustomToolButton* closeProjectButton = nullptr;
    // The save, save as and close entries of dropDownMenu, switched together by
    // setProjectActionsEnabled.
    QList<QAction*> projectActions;
    QList<QAction*> pageActions;
    QWidget* titleBar = nullptr;
    QToolButton* minButton = nullptr;
    QToolButton* maxButton = nullptr;
    QToolButton* closeButton = nullptr;
    QString maxIcon;
    QLabel* tipLabel = nullptr;
    QLabel* messageLabel = nullptr;
    QLabel* readOnlyLabel = nullptr;
    STKTCDefaultPage* startPage = nullptr;
    QMdiSubWindow* startWindow = nullptr;
    STKTCStructTypeSelectDialog* structTypeDialog = nullptr;
    QMenu* helpMenu = nullptr;
    QMenu* dropDownMenu = nullptr;
    QAction* loginAction = nullptr;

    // Forum account.
    TBLModel forumModel;
    QString forumModelPath;
    bool rememberFlag = false;
    bool autoLoginFlag = false;
    bool automaticLogin = false;
    std::unique_ptr<KWSSSOUtils> signOn;
    std::unique_ptr<CLoginDlg> loginDialog;
    QString userName;
    QString credit;
    QString pictureAddress;
    QStringList messages;
    QString globalId;
    QLabel* pictureLabel = nullptr;
    QPushButton* nameButton = nullptr;
    QLabel* creditsLabel = nullptr;
    QPushButton* hornButton = nullptr;
    QMenu* messageMenu = nullptr;
    QLabel* countLabel = nullptr;
    QWidget* hornContainer = nullptr;
    QNetworkAccessManager* pictureManager = nullptr;

    QString projectName;
    QLabel* projectNameLabel = nullptr;
    int projectNameKind = 0;
    // Receiver of tool bar and menu connections, so it has to be set before buildMainToolBar and
    // buildDropDownMenu run.
    STKTCProject* project = nullptr;
    STKTCUsageLog* usageLog = nullptr;
    QHash<QString, Page> pageMap;
    QString currentPageName;
    STKTCStateListenerSet stateListeners;
    QString versionText;
};

#endif
