#ifndef APP_STKTCMAINFORM_H
#define APP_STKTCMAINFORM_H

#include <QMainWindow>

#include <memory>

#include "STKTCMainFormIntf.h"
#include "TBLModel.h"

Q_DECLARE_INTERFACE(STKTCMainFormIntf, "stkt.STKTCMainFormIntf")

class CLoginDlg;
class KWSSSOUtils;
class QLabel;
class QPushButton;
class QMdiArea;
class QMenu;
class QNetworkReply;
class QToolBar;
class QToolButton;
class STKTCDefaultPage;
class STKTCMainFormPrivate;

// The program's frameless top-level window: its own title bar with the main, user
// and account tool bars, the pages of the open project or the start page, the page
// tool bar and the status bar. It owns the project and the usage log.
class STKTCMainForm : public QMainWindow, public STKTCMainFormIntf
{
    Q_OBJECT
    Q_INTERFACES(STKTCMainFormIntf)

public:
    STKTCMainForm();
    ~STKTCMainForm() override;

    // The project file named on the command line, once the last run's unsaved work is settled.
    void openProjectFile(QString path);
    void setProjectActionsEnabled(bool enabled);
    void launchUpdater();

    void showPage(QString name) override;
    STKTCFrameIntf* currentPage() override;
    STKTCUsageLog* getUsageLog() override;
    void addToolBarAction(QAction* action, int kind) override;
    void removeToolBarAction(QAction* action, int kind) override;
    void setUndoRedoEnabled(bool undo, bool redo) override;
    QAction* addToolBarWidget(QWidget* widget, int kind) override;
    void showStatusMessage(QString text) override;
    void setStatusText(QString caption, QString text) override;
    void initPages() override;
    void closePages() override;
    STKTCProject* getProject() override;
    QString getLoginName() override;
    void setLoginInfo(QString name, QString toolTip, int kind) override;
    QAction* getPageAction(int index) override;
    void addStateListener(STKTCStateListener* listener) override;
    void removeStateListener(STKTCStateListener* listener) override;
    void notifyStateListeners(int code, QVariant value1, QVariant value2) override;
    void setTableToolBarVisible(bool visible) override;
    int pageActionCount() override;

    // Parts the window is made of, for the style sheet's and the tests' eyes.
    QToolBar* toolBar(int kind) const;
    QToolBar* closeProjectToolBar() const;
    QToolBar* accountToolBar() const;
    QWidget* titleBar() const;
    QToolButton* titleButton(int which) const;  // 0 minimise, 1 maximise, 2 close
    QString maximizeIconPath() const;
    QToolButton* mainToolButton(int index) const;  // new, open, save, save as, undo, redo
    QMenu* helpMenu() const;
    QMenu* dropDownMenu() const;
    QList<QAction*> projectActions() const;
    QLabel* tipLabel() const;
    QLabel* messageLabel() const;
    QLabel* projectNameLabel() const;
    QMdiArea* documentArea() const;
    STKTCDefaultPage* startPage() const;
    QString versionText() const;
    int hitTest(QPoint point) const;
    // The forum account's parts.
    CLoginDlg* loginDialog() const;
    KWSSSOUtils* signOnObject() const;
    QAction* loginAction() const;
    QString forumUserName() const;
    QString forumCredit() const;
    QStringList forumMessages() const;
    QString forumGlobalId() const;
    QLabel* accountPicture() const;
    QMenu* messageMenu() const;
    QLabel* messageCountLabel() const;
    QPushButton* hornButton() const;
    TBLModel forumModel() const;

public slots:
    void activePage();
    void newProject();
    void loginBBS();
    void openBBS();
    void openUrl(QString strUrl);
    void openHelpDoc();
    void exitBBS();
    void slot_netwManagerFinished(QNetworkReply* reply);
    void clickMsgOpenBBS();
    void ignoreAll();
    void LogReadMessageTracewell();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Q_DISABLE_COPY(STKTCMainForm)
    friend class STKTCMainFormPrivate;
    std::unique_ptr<STKTCMainFormPrivate> d;
};

#endif
