/*
 * Lets pages, dialogs and helpers reach the main window without knowing its class. Pages receive
 * this pointer through their factory and keep it; through it they place actions on tool bars,
 * reach the project and broadcast coded changes to the registered state listeners.
 */
#ifndef APP_STKTCMAINFORMINTF_H
#define APP_STKTCMAINFORMINTF_H

#include <QString>
#include <QVariant>

class QAction;
class QWidget;
class STKTCFrameIntf;
class STKTCProject;
class STKTCStateListener;
class STKTCUsageLog;

// The main window as pages, dialogs and helpers see it. Tool bars are addressed
// by kind: 0 main, 1 table, 2 report, 3 user, 4 page; other kinds are ignored.
class STKTCMainFormIntf
{
public:
    virtual void showPage(QString name) = 0;
    virtual STKTCFrameIntf* currentPage() = 0;
    virtual STKTCUsageLog* getUsageLog() = 0;
    virtual void addToolBarAction(QAction* action, int kind) = 0;
    virtual void removeToolBarAction(QAction* action, int kind) = 0;
    virtual void setUndoRedoEnabled(bool undo, bool redo) = 0;
    virtual QAction* addToolBarWidget(QWidget* widget, int kind) = 0;
    virtual void showStatusMessage(QString text) = 0;
    virtual void setStatusText(QString caption, QString text) = 0;
    virtual void initPages() = 0;
    virtual void closePages() = 0;
    virtual STKTCProject* getProject() = 0;
    virtual QString getLoginName() = 0;
    virtual void setLoginInfo(QString name, QString toolTip, int kind) = 0;
    virtual QAction* getPageAction(int index) = 0;
    virtual void addStateListener(STKTCStateListener* listener) = 0;
    virtual void removeStateListener(STKTCStateListener* listener) = 0;
    // What the two values hold depends on the code, so sender and listeners must agree on it; the
    // codes are in STKTCStateCode.
    virtual void notifyStateListeners(int code, QVariant value1, QVariant value2) = 0;
    virtual void setTableToolBarVisible(bool visible) = 0;
    virtual int pageActionCount() = 0;

protected:
    // Protected and not virtual: nobody can delete the window through this interface, so a holder
    // of the pointer never owns it.
    ~STKTCMainFormIntf() = default;
};

#endif
