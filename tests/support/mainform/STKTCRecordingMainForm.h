#ifndef TESTS_STKTCRECORDINGMAINFORM_H
#define TESTS_STKTCRECORDINGMAINFORM_H

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "STKTCMainFormIntf.h"
#include "STKTCStateListener.h"
#include "STKTCStateListenerSet.h"

class QAction;

// A main window for tests. It records every call as a line of text, keeps its
// listeners in the real listener set and builds the registered pages (without
// sub-windows) when asked to.
class STKTCRecordingMainForm : public QWidget, public STKTCMainFormIntf
{
public:
    struct Notice {
        int code;
        QVariant value1;
        QVariant value2;
    };

    STKTCRecordingMainForm();
    ~STKTCRecordingMainForm() override;

    void setProject(STKTCProject* project) { m_project = project; }
    void setUsageLog(STKTCUsageLog* log) { m_usageLog = log; }

    QStringList calls;
    QList<Notice> notices;
    QList<STKTCFrameIntf*> pages;
    // The widgets the pages put on the tool bars, by kind; deleted with the pages.
    QList<QPair<int, QPointer<QWidget>>> toolBarWidgets;
    bool tableToolBarVisible = false;

    void showPage(QString name) override;
    STKTCFrameIntf* currentPage() override;
    STKTCUsageLog* getUsageLog() override { return m_usageLog; }
    void addToolBarAction(QAction* action, int kind) override;
    void removeToolBarAction(QAction* action, int kind) override;
    void setUndoRedoEnabled(bool undo, bool redo) override;
    QAction* addToolBarWidget(QWidget* widget, int kind) override;
    void showStatusMessage(QString text) override;
    void setStatusText(QString caption, QString text) override;
    void initPages() override;
    void closePages() override;
    STKTCProject* getProject() override { return m_project; }
    QString getLoginName() override { return m_loginName; }
    void setLoginInfo(QString name, QString toolTip, int kind) override;
    QAction* getPageAction(int index) override;
    void addStateListener(STKTCStateListener* listener) override;
    void removeStateListener(STKTCStateListener* listener) override;
    void notifyStateListeners(int code, QVariant value1, QVariant value2) override;
    void setTableToolBarVisible(bool visible) override;
    int pageActionCount() override { return m_pageActions.size(); }

    STKTCStateListenerSet& listeners() { return m_listeners; }

private:
    STKTCProject* m_project = nullptr;
    STKTCUsageLog* m_usageLog = nullptr;
    QString m_loginName;
    QString m_current;
    QList<QAction*> m_pageActions;
    STKTCStateListenerSet m_listeners;
};

#endif
