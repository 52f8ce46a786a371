/*
 * Plays the main window for pages under test, logging what is asked of it as text lines while
 * really building, switching and closing pages. initPages() makes the pages from the factory
 * registry with one action each and then goes through showPage(), which hands over from the old
 * page to the new one. The current page is held as a name and looked up in the page list.
 * closePages() frees the pages, the leftover tool bar widgets and the actions.
 */
#include "STKTCRecordingMainForm.h"

#include <QAction>

#include "STKTCFrameIntf.h"
#include "STKTCPageFactoryRegistry.h"

STKTCRecordingMainForm::STKTCRecordingMainForm() = default;

STKTCRecordingMainForm::~STKTCRecordingMainForm()
{
    // Pages left open are closed here, while the members that closePages() works on still exist.
    if (!pages.isEmpty())
        closePages();
}

void STKTCRecordingMainForm::showPage(QString name)
{
    // Logged before the checks: asking for the current page or an unknown one leaves a line but
    // changes nothing else.
    calls << QStringLiteral("showPage ") + name;
    if (name == m_current)
        return;
    STKTCFrameIntf* next = nullptr;
    for (STKTCFrameIntf* page : pages)
        if (page->getFrameName() == name)
            next = page;
    if (!next)
        return;
    // The old page saves its state and is deactivated while m_current still names it; the new one
    // is restored and activated after the name has changed. currentPage() therefore answers the
    // page being called in both halves.
    if (STKTCFrameIntf* old = currentPage()) {
        old->saveState();
        old->deactivate();
    }
    m_current = name;
    next->restoreState();
    next->activate();
}

STKTCFrameIntf* STKTCRecordingMainForm::currentPage()
{
    for (STKTCFrameIntf* page : pages)
        if (page->getFrameName() == m_current)
            return page;
    return nullptr;
}

void STKTCRecordingMainForm::addToolBarAction(QAction*, int kind)
{
    calls << QStringLiteral("addToolBarAction %1").arg(kind);
}

void STKTCRecordingMainForm::removeToolBarAction(QAction*, int kind)
{
    calls << QStringLiteral("removeToolBarAction %1").arg(kind);
}

void STKTCRecordingMainForm::setUndoRedoEnabled(bool undo, bool redo)
{
    calls << QStringLiteral("setUndoRedoEnabled %1 %2").arg(undo).arg(redo);
}

QAction* STKTCRecordingMainForm::addToolBarWidget(QWidget* widget, int kind)
{
    calls << QStringLiteral("addToolBarWidget %1").arg(kind);
    // No tool bar exists to make an action, so the caller gets null. The widget is held by a
    // QPointer, which turns null if its page deletes it first.
    toolBarWidgets.append({kind, widget});
    return nullptr;
}

void STKTCRecordingMainForm::showStatusMessage(QString text)
{
    calls << QStringLiteral("showStatusMessage ") + text;
}

void STKTCRecordingMainForm::setStatusText(QString caption, QString text)
{
    calls << QStringLiteral("setStatusText ") + caption + u' ' + text;
}

void STKTCRecordingMainForm::initPages()
{
    calls << QStringLiteral("initPages");
    for (const auto& entry : STKTCPageFactoryRegistry::instance().factories()) {
        STKTCFrameIntf* page = entry.second->createFrame(this);
        const QString name = page->getFrameName();
        bool taken = false;
        for (STKTCFrameIntf* p : pages)
            taken = taken || p->getFrameName() == name;
        // The first page of a name wins. A later one is deleted before initFrame() runs, so it
        // gets no action.
        if (taken) {
            delete page;
            continue;
        }
        // Listed first: a page whose build throws is released and freed with the
        // others by the close of the load that failed.
        pages.append(page);
        page->initFrame();
        auto* action = new QAction(page->getFrameTitle(), this);
        action->setData(name);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, name] { showPage(name); });
        m_pageActions.append(action);
    }
    // An old name left here could equal the one shown next, and showPage() would then return
    // without activating the new page.
    m_current.clear();
    if (!pages.isEmpty())
        showPage(QStringLiteral("stkTableFrame"));
}

void STKTCRecordingMainForm::closePages()
{
    calls << QStringLiteral("closePages");
    // Only the current page needs saving: showPage() saved the others when it left them.
    if (STKTCFrameIntf* page = currentPage())
        page->saveState();
    for (STKTCFrameIntf* page : pages) {
        page->releaseFrame();
        delete page;
    }
    pages.clear();
    // Widgets of the page itself are gone with it; the rest are the tool bar's.
    for (const auto& w : qAsConst(toolBarWidgets))
        if (w.second && !w.second->parent())
            delete w.second;
    toolBarWidgets.clear();
    // The form is the actions' parent and would free them only at its own end; deleting them here
    // lets the next initPages() start from an empty list.
    qDeleteAll(m_pageActions);
    m_pageActions.clear();
    m_current.clear();
}

void STKTCRecordingMainForm::setLoginInfo(QString name, QString toolTip, int kind)
{
    calls << QStringLiteral("setLoginInfo ") + name + u' ' + toolTip + QStringLiteral(" %1").arg(kind);
    m_loginName = name;
}

QAction* STKTCRecordingMainForm::getPageAction(int index)
{
    // Actions are appended in page order, so after a completed initPages() index 0 belongs to the
    // first page.
    return index >= 0 && index < m_pageActions.size() ? m_pageActions.at(index) : nullptr;
}

void STKTCRecordingMainForm::addStateListener(STKTCStateListener* listener)
{
    m_listeners.add(listener);
}

void STKTCRecordingMainForm::removeStateListener(STKTCStateListener* listener)
{
    m_listeners.remove(listener);
}

void STKTCRecordingMainForm::notifyStateListeners(int code, QVariant value1, QVariant value2)
{
    // Kept before the listeners run, so a notice that a listener raises in turn is listed after
    // this one.
    notices.append({code, value1, value2});
    m_listeners.notify(code, value1, value2);
}

void STKTCRecordingMainForm::setTableToolBarVisible(bool visible)
{
    calls << QStringLiteral("setTableToolBarVisible %1").arg(visible);
    tableToolBarVisible = visible;
}
