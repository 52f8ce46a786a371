#include "STKTCReportFrame.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <limits>

#include <malloc.h>
#include <unistd.h>

#include "LVTReportWidget.h"
#include "ReportGuard.h"
#include "STKCustomToolButton.h"
#include "STKTCAppFolders.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "STKTCReportExport.h"
#include "STKTCReportPages.h"
#include "STKTCReportState.h"
#include "STKTCReportToolButtons.h"

namespace {

constexpr int zoomStep = 25, zoomMin = 25, zoomMax = 200;
// A share of the machine's memory that report pages left built may hold: a large
// report holds its database and every page.
qint64 machineKeptBudget()
{
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return qint64(1) << 30;
    return qint64(pages) * pageSize / 4;
}

qint64& keptBudget()
{
    static qint64 budget = machineKeptBudget();
    return budget;
}

// The bytes the heap hands out now, over every arena.
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

// What a built report was made from: the same stamp on a later visit shows the
// same pages.
QString sourceStamp(const QString& templatePath, const QString& databasePath)
{
    const auto file = [](const QString& path) {
        const QFileInfo info(path);
        return QStringLiteral("%1|%2|%3").arg(path).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
    };
    return QString::number(reportsGeneration()) + u'|' + file(templatePath) + u'|' + file(databasePath);
}

// The width that shows all of text in the edit, its frame, margins and cursor included.
int widthShowing(const QLineEdit* edit, const QString& text)
{
    const QMargins margins = edit->textMargins();
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    // The line edit keeps 2 pixels of its own on each side of the text.
    return edit->fontMetrics().horizontalAdvance(text + u'0') + 2 * frame + 4 + margins.left() + margins.right();
}

QList<QPointer<STKTCReportFrame>>& keptFrames()
{
    static QList<QPointer<STKTCReportFrame>> frames;
    return frames;
}

} // namespace

STKTCReportFrame::STKTCReportFrame(STKTCMainFormIntf* mainForm, int number)
    : QFrame(nullptr)
    , STKTCFrameIntf(mainForm)
    , m_number(number)
{
}

void STKTCReportFrame::setKeptPageBudget(qint64 bytes)
{
    keptBudget() = bytes < 0 ? machineKeptBudget() : bytes;
}

qint64 STKTCReportFrame::keptPageBudget()
{
    return keptBudget();
}

STKTCReportFrame::~STKTCReportFrame()
{
    keptFrames().removeAll(this);
    tearDown();
    if (m_holdsButtons)
        STKTCReportToolButtons::release();
}

QString STKTCReportFrame::templateFile(int number)
{
    return QString::fromUtf8(stktcReportPage(number).templateFile);
}

void STKTCReportFrame::initFrame()
{
    if (m_holdsButtons)
        return;
    STKTCReportToolButtons::acquire(m_mainForm);
    m_holdsButtons = true;
}

void STKTCReportFrame::releaseFrame()
{
    if (!m_holdsButtons)
        return;
    m_holdsButtons = false;
    STKTCReportToolButtons::release();
}

QString STKTCReportFrame::getFrameName()
{
    return *stktcReportPage(m_number).frameName;
}

QString STKTCReportFrame::getFrameTitle()
{
    return QString::fromUtf8(stktcReportPage(m_number).title);
}

void STKTCReportFrame::setupPaths()
{
    m_templatePath = STKTCAppFolders::programFolder() + stktcReportTemplateFile(stktcReportPage(m_number));
    STKTCProject* project = m_mainForm ? m_mainForm->getProject() : nullptr;
    m_databasePath = project ? project->getReportFilePath() : QString();
}

// Pages kept from tables or templates that have changed since are of no use to
// any later visit.
void STKTCReportFrame::dropStaleKeptPages()
{
    QList<QPointer<STKTCReportFrame>>& kept = keptFrames();
    for (int i = kept.size() - 1; i >= 0; --i) {
        STKTCReportFrame* frame = kept.at(i);
        if (frame && sourceStamp(frame->m_templatePath, frame->m_databasePath) == frame->m_builtStamp)
            continue;
        kept.removeAt(i);
        if (frame)
            frame->tearDown();
    }
}

void STKTCReportFrame::activate()
{
    dropStaleKeptPages();
    if (m_mainForm)
        m_mainForm->setTableToolBarVisible(false);
    if (reportsOutdated()) {
        showNotCalculated();
        return;
    }
    setupPaths();
    const QString stamp = sourceStamp(m_templatePath, m_databasePath);
    keptFrames().removeAll(this);
    if (m_widget && stamp == m_builtStamp) {
        showBehindNotice();
        connectSharedButtons();
        return;
    }
    // A page left built (the flag set while it was shown) is replaced, not doubled.
    tearDown();
    const qint64 heapBefore = heapInUse();
    const QPointer<STKTCReportFrame> self(this);
    bool made = false;
    QPointer<STKTCReportWidget> widget;
    const QString failure = runGuarded([this, heapBefore, &made, &widget] {
        m_widget = new STKTCReportWidget(this);
        widget = m_widget;
        made = true;
        // Pages cut short by a failure are not kept for the next visit.
        connect(m_widget.data(), &LVTReportWidget::pagesFinished, this, [this, heapBefore](bool completed) {
            if (!completed)
                m_builtStamp.clear();
            // Other heap work in the steps blurs the measure; the database read is the least it holds.
            m_keptBytes = qMax(heapInUse() - heapBefore, QFileInfo(m_databasePath).size());
            // Later: the widget that tells it may be one of those to go.
            QMetaObject::invokeMethod(this, [] { trimKeptPages(); }, Qt::QueuedConnection);
        });
        buildToolBar();
        buildLayout();
        m_widget->startLoad(m_templatePath, m_databasePath);
    });
    // The window answered while the tables were read: the frame or its page may
    // have gone, or another visit begun that holds the page now.
    if (!self || (made && m_widget != widget))
        return;
    if (!failure.isEmpty()) {
        tearDown();
        STKTCPrompt::instance()->warning(this, getFrameTitle(), failure);
        return;
    }
    if (!m_widget) {
        tearDown();
        return;
    }
    m_builtStamp = stamp;
    connectSharedButtons();
}

// The pages stay for the next visit; the shared buttons serve the active page only.
void STKTCReportFrame::deactivate()
{
    disconnect(m_printConnection);
    disconnect(m_exportConnection);
    if (!m_widget) {
        tearDown();
        return;
    }
    QList<QPointer<STKTCReportFrame>>& kept = keptFrames();
    kept.removeAll(this);
    kept.append(this);
    trimKeptPages();
}

// The least recently shown go first while the kept pages are over the budget; the
// last page left stays whatever it holds.
void STKTCReportFrame::trimKeptPages()
{
    QList<QPointer<STKTCReportFrame>>& kept = keptFrames();
    kept.removeAll(nullptr);
    qint64 total = 0;
    for (const QPointer<STKTCReportFrame>& frame : qAsConst(kept))
        total += frame->m_keptBytes;
    while (kept.size() > 1 && total > keptBudget()) {
        STKTCReportFrame* oldest = kept.takeFirst();
        total -= oldest->m_keptBytes;
        oldest->tearDown();
    }
}

QString STKTCReportFrame::notCalculatedText()
{
    return QStringLiteral("报表尚未计算。\n请先在构件表格页的工具栏中点击“汇总报表”，"
                                               "计算完成后再打开本页。");
}

QString STKTCReportFrame::behindProjectText()
{
    return QStringLiteral("项目在本页报表计算之后又有修改，报表中的数字不含这些修改。"
                                               "请在构件表格页的工具栏中点击“汇总报表”更新报表。");
}

bool STKTCReportFrame::goOnBehindProject(const QString& question)
{
    if (!reportsBehindProject())
        return true;
    const QStringList buttons{QStringLiteral("继续"), QStringLiteral("取消")};
    // Escape answers 取消, as in every other question.
    return STKTCPrompt::instance()->choice(this, getFrameTitle(), behindProjectText() + u'\n' + question, buttons, 0, 1)
           == 0;
}

void STKTCReportFrame::showNotCalculated()
{
    tearDown();
    m_notice = new QLabel(notCalculatedText(), this);
    m_notice->setObjectName(QStringLiteral("reportNotCalculated"));
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setWordWrap(true);
    m_layout = new QVBoxLayout;
    m_layout->addWidget(m_notice);
    setLayout(m_layout);
    // The buttons answer instead of doing nothing.
    const auto tell = [this] { STKTCPrompt::instance()->information(this, getFrameTitle(), notCalculatedText()); };
    STKTCReportToolButtons* buttons = STKTCReportToolButtons::instance();
    if (!buttons)
        return;
    if (STKCustomToolButton* print = buttons->printButton())
        m_printConnection = connect(print, &STKCustomToolButton::clicked, m_notice.data(), tell);
    if (STKCustomToolButton* exportButton = buttons->exportButton())
        m_exportConnection = connect(exportButton, &STKCustomToolButton::clicked, m_notice.data(), tell);
}

void STKTCReportFrame::connectSharedButtons()
{
    STKTCReportToolButtons* buttons = STKTCReportToolButtons::instance();
    if (!buttons)
        return;
    STKTCReportWidget* widget = m_widget.data();
    if (STKCustomToolButton* print = buttons->printButton()) {
        m_printConnection = connect(print, &STKCustomToolButton::clicked, widget, [this, widget] {
            if (!goOnBehindProject(QStringLiteral("是否仍然打印？")))
                return;
            const QString failure = runGuarded([widget] { widget->print(); });
            if (!failure.isEmpty())
                STKTCPrompt::instance()->warning(this, getFrameTitle(), failure);
        });
    }
    if (STKCustomToolButton* exportButton = buttons->exportButton()) {
        STKTCMainFormIntf* mainForm = m_mainForm;
        m_exportConnection = connect(exportButton, &STKCustomToolButton::clicked, widget, [this, mainForm] {
            if (!goOnBehindProject(QStringLiteral("是否仍然导出？")))
                return;
            const QString failure = runGuarded([mainForm] { STKTCReportExport run(mainForm); });
            if (!failure.isEmpty())
                STKTCPrompt::instance()->warning(this, getFrameTitle(), failure);
        });
    }
}

void STKTCReportFrame::tearDown()
{
    m_builtStamp.clear();
    m_keptBytes = 0;
    disconnect(m_printConnection);
    disconnect(m_exportConnection);
    if (m_layout && m_widget)
        m_layout->removeWidget(m_widget);
    // A page closed from inside a step of its run: the widget waits for the step.
    if (STKTCReportWidget* widget = m_widget.data()) {
        m_widget.clear();
        widget->deleteWhenIdle();
    }
    delete m_notice.data();
    delete m_behind.data();
    delete m_toolBar.data();
    delete m_layout.data();
}

void STKTCReportFrame::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("reportPageToolBar"));
    const QString icons = STKTCAppFolders::programFolder() + QStringLiteral("images/ReportBarIcons/");
    const auto action = [&](const char* name) {
        auto* a = new QAction(QIcon(icons + QLatin1String(name) + QStringLiteral(".png")), QString(), m_toolBar);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    QAction* first = action("First");
    QAction* previous = action("Previous");
    QAction* next = action("Next");
    QAction* last = action("Last");
    QAction* zoomOutAction = action("ZoomOut");
    QAction* zoomInAction = action("ZoomIn");
    QAction* zoomAction = action("Zoom");
    STKTCReportWidget* w = m_widget.data();
    connect(first, &QAction::triggered, w, &LVTReportWidget::firstPage);
    connect(previous, &QAction::triggered, w, &LVTReportWidget::prePage);
    connect(next, &QAction::triggered, w, &LVTReportWidget::nextPage);
    connect(last, &QAction::triggered, w, &LVTReportWidget::lastPage);
    connect(w, &LVTReportWidget::canPrePage, first, &QAction::setEnabled);
    connect(w, &LVTReportWidget::canPrePage, previous, &QAction::setEnabled);
    connect(w, &LVTReportWidget::canNextPage, next, &QAction::setEnabled);
    connect(w, &LVTReportWidget::canNextPage, last, &QAction::setEnabled);
    connect(zoomAction, &QAction::triggered, this, [this] {
        m_zoom = 100;
        if (m_widget)
            m_widget->setZoom(100);
    });
    connect(zoomInAction, &QAction::triggered, this, &STKTCReportFrame::zoomIn);
    connect(zoomOutAction, &QAction::triggered, this, &STKTCReportFrame::zoomOut);

    const int iconWidth = m_toolBar->iconSize().width();
    auto* pageEdit = new QLineEdit(m_toolBar);
    pageEdit->setObjectName(QStringLiteral("reportPageEdit"));
    pageEdit->setAlignment(Qt::AlignCenter);
    pageEdit->setMaximumWidth(30);
    const int narrowest = int(iconWidth * 1.5);
    pageEdit->setFixedWidth(narrowest);
    // Sized for a few digits; the pages of a long report run to more, and a number cut short names another page.
    connect(pageEdit, &QLineEdit::textChanged, pageEdit, [pageEdit, narrowest](const QString& text) {
        pageEdit->setFixedWidth(qMax(narrowest, widthShowing(pageEdit, text)));
    });
    // Any page of a long report can be typed; the widget keeps the number within the pages.
    pageEdit->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), pageEdit));
    connect(w, &LVTReportWidget::currentPageIndex, pageEdit, &QLineEdit::setText);
    connect(pageEdit, &QLineEdit::returnPressed, w, [w, pageEdit] { w->setPageIndex(pageEdit->text()); });

    auto* zoomEdit = new QLineEdit(m_toolBar);
    zoomEdit->setObjectName(QStringLiteral("reportZoomEdit"));
    zoomEdit->setAlignment(Qt::AlignCenter);
    zoomEdit->setMaximumWidth(30);
    zoomEdit->setFixedWidth(iconWidth * 2);
    zoomEdit->setValidator(new QIntValidator(0, 200, zoomEdit));
    connect(w, &LVTReportWidget::zoomScale, zoomEdit, [this, zoomEdit](const QString& scale) {
        zoomEdit->setText(scale);
        m_zoom = scale.toInt();
    });
    connect(zoomEdit, &QLineEdit::returnPressed, w, [w, zoomEdit] { w->setZoomScale(zoomEdit->text()); });

    w->setContextMenuPolicy(Qt::CustomContextMenu);
    m_zoom = 100;

    m_toolBar->addAction(first);
    m_toolBar->addAction(previous);
    m_toolBar->addWidget(pageEdit);
    m_toolBar->addAction(next);
    m_toolBar->addAction(last);
    m_toolBar->addSeparator();
    m_toolBar->addAction(zoomOutAction);
    m_toolBar->addAction(zoomInAction);
    m_toolBar->addAction(zoomAction);
    m_toolBar->addWidget(zoomEdit);
}

void STKTCReportFrame::buildLayout()
{
    m_layout = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_toolBar);
    row->addStretch();
    m_layout->addLayout(row);
    m_layout->addWidget(m_widget);
    setLayout(m_layout);
    showBehindNotice();
}

// Between the tool bar and the report while the report is behind the project.
void STKTCReportFrame::showBehindNotice()
{
    if (!reportsBehindProject()) {
        delete m_behind.data();
        return;
    }
    if (m_behind || !m_layout)
        return;
    m_behind = new QLabel(behindProjectText(), this);
    m_behind->setObjectName(QStringLiteral("reportBehindProject"));
    m_behind->setWordWrap(true);
    m_behind->setStyleSheet(QStringLiteral("QLabel { background: #fff3c4; color: #7a4b00; padding: 6px; }"));
    m_layout->insertWidget(1, m_behind);
}

void STKTCReportFrame::zoomIn()
{
    m_zoom = qMin(m_zoom + zoomStep, zoomMax);
    if (m_widget)
        m_widget->setZoom(quint16(m_zoom));
}

void STKTCReportFrame::zoomOut()
{
    m_zoom = qMax(m_zoom - zoomStep, zoomMin);
    if (m_widget)
        m_widget->setZoom(quint16(m_zoom));
}
