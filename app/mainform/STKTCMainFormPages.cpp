// The main window's side of the page framework.
#include "STKTCMainForm.h"

#include <QAction>
#include <QFont>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProxyStyle>
#include <QStatusBar>
#include <QTextDocument>
#include <QToolBar>
#include <QVariant>

#include "STKTCDefaultPage.h"
#include "STKTCFrameIntf.h"
#include "STKTCMainForm_p.h"
#include "STKTCPageFactoryRegistry.h"
#include "STKTCOpenProgress.h"
#include "STKTCProject.h"
#include "STKTConsts.h"

// Builds the pages of an open project from the registered factories, switches between them and
// takes them down again when the project closes. addPage ties each page's name to a tool bar
// action and a sub-window in pageMap, and currentPageName picks the one in use, so a page counts
// as open only while that name is found in the map. showPage saves and deactivates the old page
// before it restores and activates the new one. closePages undoes initPages and brings back the
// start page, and must run before initPages is called again. The status texts, the project name
// and the state listeners are handled here as well.
void STKTCMainForm::initPages()
{
    d->pageToolBar = new QToolBar(this);
    d->pageToolBar->setObjectName(QStringLiteral("pageToolBar"));
    d->pageToolBar->setFloatable(false);
    d->pageToolBar->setMovable(false);
    d->pageToolBar->setAllowedAreas(Qt::BottomToolBarArea);
    d->pageToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    d->pageToolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::BottomToolBarArea, d->pageToolBar);

    // The numbers are copied first, so creating the pages does not run inside an iteration over
    // the registry.
    QList<int> numbers;
    for (const auto& entry : STKTCPageFactoryRegistry::instance().factories())
        numbers << entry.first;
    for (int i = 0; i < numbers.size(); ++i) {
        d->addPage(numbers.at(i));
        STKTCOpenProgress::tick();
        if (i + 1 < numbers.size())
            d->pageToolBar->addSeparator();
    }
    // showPage ignores a request for the page already named as current; an empty name makes sure
    // the first page is really activated.
    d->currentPageName.clear();
    if (!numbers.isEmpty())
        showPage(pageTableFrame);

    auto* spacer = new QWidget;
    spacer->setMinimumWidth(100);
    d->pageToolBar->addWidget(spacer);
    d->pageLabel = new QLabel;
    d->pageToolBar->addWidget(d->pageLabel);

    // The layout is restored before the tool bars are shown or hidden, so the visibility set here
    // has the last word.
    d->restoreLayout();
    d->tableToolBar->show();
    setProjectActionsEnabled(true);
    d->closeToolBar->show();
    d->reportToolBar->hide();
}

namespace {

// A frameless sub-window still takes its style's frame width: it repaints those
// strips, through every widget of its page, at each focus change inside it (an
// editor closing). Its own style says the frame is zero wide; a style sheet
// would restyle every widget of the page.
class FramelessSubWindowStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_MdiSubWindowFrameWidth)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

QMdiSubWindow* STKTCMainFormPrivate::addFramelessSubWindow(QWidget* widget)
{
    // One style object serves all sub-windows. setStyle() does not take ownership, so the style is
    // made a child of the MDI area, which frees it.
    if (!subWindowStyle) {
        subWindowStyle = new FramelessSubWindowStyle;
        subWindowStyle->setParent(mdi);
    }
    auto* window = new QMdiSubWindow;
    window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint);
    window->setStyle(subWindowStyle);
    if (widget)
        window->setWidget(widget);
    mdi->addSubWindow(window);
    return window;
}

// Adds nothing if the number has no factory, if the frame is not a widget, or if a page of that
// name exists already; the rejected frame is deleted.
void STKTCMainFormPrivate::addPage(int pageNumber)
{
    STKTCPageFactoryIntf* factory = STKTCPageFactoryRegistry::instance().factory(pageNumber);
    if (!factory)
        return;
    STKTCFrameIntf* page = factory->createFrame(q);
    // Page and widget are two views of the same object, so just one of them may be deleted below.
    QWidget* widget = dynamic_cast<QWidget*>(page);
    const QString name = page ? page->getFrameName() : QString();
    if (!widget || pageMap.contains(name)) {
        if (widget)
            delete widget;
        else
            delete page;
        return;
    }
    page->initFrame();
    QMdiSubWindow* window = addFramelessSubWindow(widget);

    // The action belongs to the page tool bar and dies with it in closePages. Its data holds the
    // page name, by which activePage finds the page.
    auto* action = new QAction(page->getFrameTitle(), pageToolBar);
    action->setData(name);
    action->setCheckable(true);
    action->setChecked(false);
    pageToolBar->addAction(action);
    pageActions << action;
    QObject::connect(action, &QAction::triggered, q, &STKTCMainForm::activePage);
    pageMap.insert(name, Page{action, window});
}

void STKTCMainForm::showPage(QString name)
{
    if (!d->pageMap.contains(name) || name == d->currentPageName)
        return;
    // currentPage() goes by currentPageName, so the old page has to be dealt with before that name
    // changes.
    if (STKTCFrameIntf* old = currentPage()) {
        old->saveState();
        old->deactivate();
    }
    for (QAction* a : d->pageActions)
        a->setChecked(false);
    const STKTCMainFormPrivate::Page page = d->pageMap.value(name);
    page.action->setChecked(true);
    page.window->showMaximized();
    d->mdi->setActiveSubWindow(page.window);
    // From here on currentPage() gives the new page, which updateToolBarActions and the activation
    // below rely on.
    d->currentPageName = name;
    d->updateToolBarActions();
    if (STKTCFrameIntf* now = currentPage()) {
        now->restoreState();
        now->activate();
    }
}

// Enables the actions of one tool bar and disables those of the other, depending on whether the
// current page is a report. Without a current page both stay as they are.
void STKTCMainFormPrivate::updateToolBarActions()
{
    STKTCFrameIntf* page = q->currentPage();
    if (!page)
        return;
    const bool report = page->isReportFrame();
    for (QAction* a : tableToolBar->actions())
        a->setEnabled(!report);
    for (QAction* a : reportToolBar->actions())
        a->setEnabled(report);
}

// Null when no page is current, as before initPages or after closePages; callers use that to tell
// whether a project's pages are shown.
STKTCFrameIntf* STKTCMainForm::currentPage()
{
    const auto it = d->pageMap.constFind(d->currentPageName);
    if (it == d->pageMap.constEnd() || !it->window)
        return nullptr;
    return dynamic_cast<STKTCFrameIntf*>(it->window->widget());
}

void STKTCMainForm::activePage()
{
    // Works only as a slot of a page action: called directly, sender() is null and nothing
    // happens.
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    showPage(action->data().toString());
    // The report tool bar is hidden for the first page and visible for the others.
    d->reportToolBar->setVisible(action != d->pageActions.value(0));
}

void STKTCMainForm::closePages()
{
    // State and layout are stored while the pages and tool bars still exist.
    if (STKTCFrameIntf* page = currentPage())
        page->saveState();
    d->storeLayout();
    for (const STKTCMainFormPrivate::Page& page : qAsConst(d->pageMap)) {
        page.window->hide();
        // The frame gets to release what it holds before its window, and the frame with it, is
        // deleted.
        if (auto* frame = dynamic_cast<STKTCFrameIntf*>(page.window->widget()))
            frame->releaseFrame();
        // Removing a sub-window from the area hands its ownership back, so it must be deleted
        // explicitly.
        d->mdi->removeSubWindow(page.window);
        delete page.window;
    }
    d->pageMap.clear();
    d->pageActions.clear();
    d->currentPageName.clear();
    // Deleting the tool bar also deletes the page actions and the page label, which is why the
    // list was emptied and the label pointer is reset.
    delete d->pageToolBar;
    d->pageToolBar = nullptr;
    d->pageLabel = nullptr;

    d->tableToolBar->hide();
    STKTCMainFormPrivate::removeToolBarActions(d->tableToolBar);
    d->reportToolBar->hide();
    STKTCMainFormPrivate::removeToolBarActions(d->reportToolBar);
    setProjectActionsEnabled(false);
    d->closeToolBar->hide();

    d->showStartPage();
    setStatusText(QStringLiteral("人生充满了期待,梦想链接着未来"), d->versionText);
}

void STKTCMainFormPrivate::showStartPage()
{
    // The start page lives as long as the window, in a sub-window of its own.
    if (!startWindow)
        startWindow = addFramelessSubWindow(startPage);
    // closePages deletes only the windows in pageMap, so this one survives and is merely shown
    // again, with the recent projects reloaded each time.
    startPage->show();
    startWindow->showMaximized();
    mdi->setActiveSubWindow(startWindow);
    startPage->loadRecentProjectsInfo();
}

namespace {

// A new text as wide as the old one is shown at the label's laid-out size: the
// status bar is not laid out and repainted whole for each new total.
void setStatusLabelText(QLabel* label, const QString& text)
{
    if (label->text() == text)
        return;
    const QFontMetrics metrics = label->fontMetrics();
    // Comparing widths is meaningful only for text drawn as it stands; markup or a line break in
    // automatic format would make the measured width differ from the shown one.
    const auto plainLine = [label](const QString& t) {
        return label->textFormat() == Qt::PlainText
               || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(t) && !t.contains(QLatin1Char('\n')));
    };
    // The width of the text shown is kept from when it was set, with the font it was measured in.
    const char* const kept = "stktShownTextWidth";
    const QVariantList shown = label->property(kept).toList();
    // The kept width is trusted only if both text and font still match; after a font change the
    // old text is measured again.
    const int shownWidth = shown.size() == 3 && shown.at(0).toString() == label->text()
                                   && shown.at(1).value<QFont>() == label->font()
                               ? shown.at(2).toInt()
                               : metrics.horizontalAdvance(label->text());
    const int width = metrics.horizontalAdvance(text);
    label->setProperty(kept, QVariantList{text, label->font(), width});
    // If old and new text both measure 48 pixels, the label is pinned at its present size. If the
    // width goes from 48 to 55, the limits are lifted so that the layout can resize it.
    const bool sameWidth = label->isVisible() && plainLine(text) && plainLine(label->text()) && width == shownWidth;
    if (!sameWidth) {
        label->setMinimumSize(0, 0);
        label->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else if (label->minimumSize() != label->size() || label->maximumSize() != label->size()) {
        label->setFixedSize(label->size());
    }
    label->setText(text);
}

} // namespace

// With a page open the message goes to the status bar itself, otherwise to the message label used
// by the start page.
void STKTCMainForm::showStatusMessage(QString text)
{
    if (currentPage())
        statusBar()->showMessage(text);
    else
        setStatusLabelText(d->messageLabel, text);
}

void STKTCMainForm::setStatusText(QString caption, QString text)
{
    d->tipLabel->setText(caption.isEmpty() ? QStringLiteral("提示信息:") : caption);
    setStatusLabelText(d->messageLabel, text);
}

STKTCProject* STKTCMainForm::getProject() { return d->project; }
STKTCUsageLog* STKTCMainForm::getUsageLog() { return d->usageLog; }
QString STKTCMainForm::getLoginName() { return d->projectName; }

void STKTCMainForm::setLoginInfo(QString name, QString toolTip, int kind)
{
    // Kind 2 is accepted only if an earlier call allowed it. After kind 1 it is taken once and the
    // state drops to 0, so a second kind 2 is ignored; after a stored kind other than 0 or 1 it is
    // accepted every time.
    if (kind != 2) {
        d->projectNameKind = kind;
    } else if (d->projectNameKind == 0) {
        return;
    } else if (d->projectNameKind == 1) {
        d->projectNameKind = 0;
    }
    d->projectName = name;
    // The base name ends at the first dot: "plan.v2.dat" gives "plan".
    d->project->setBaseName(name.section(u'.', 0, 0));
    d->projectNameLabel->setText(name);
    d->projectNameLabel->setToolTip(toolTip);
}

QAction* STKTCMainForm::getPageAction(int index)
{
    // An index out of range gives null, so callers may probe without checking the count.
    return index < 0 || index >= d->pageActions.size() ? nullptr : d->pageActions.at(index);
}

int STKTCMainForm::pageActionCount() { return d->pageActions.size(); }

void STKTCMainForm::addStateListener(STKTCStateListener* listener) { d->stateListeners.add(listener); }
void STKTCMainForm::removeStateListener(STKTCStateListener* listener) { d->stateListeners.remove(listener); }

void STKTCMainForm::notifyStateListeners(int code, QVariant value1, QVariant value2)
{
    d->stateListeners.notify(code, value1, value2);
}
