/*
 * Lets the user pick reports from a check list, asks for a folder and writes the picked ones there
 * one after another as .xls files. The constructor fills the list and runs the dialog. The confirm
 * slot then does the whole batch: it settles the folder, copies the checked rows, closes the
 * dialog and builds each report in an off-screen widget while a modal box shows the progress.
 * Failures are gathered as text and told together at the end, so one bad report does not stop the
 * rest.
 */
#include "STKTCReportExport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>
#include <QVBoxLayout>

#include <memory>

#include "LVTReportWidget.h"
#include "ReportGuard.h"
#include "STKTCAppFolders.h"
#include "STKTCEventTurns.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTCReportPages.h"
#include "STKTCPrompt.h"
#include "win/WinShell.h"

namespace {

// Where the folder dialog starts next time, in the application's settings.
const char lastFolderKey[] = "reportExport/lastFolder";

// Shared by the dialog and the progress box. CustomizeWindowHint switches off the default title
// bar hints, so only the title and the close button are asked for.
const Qt::WindowFlags dialogFlags = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// What no file name may hold, on any system the folder may be shared with.
bool fileNameChar(QChar c)
{
    // The control characters are caught by their category in the next line, so this list needs
    // only the printable ones.
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    return c.category() != QChar::Other_Control && !forbidden.contains(c);
}

// Events until the box is on the screen and drawn, so that it shows before the
// work that follows; bounded for a screen that never shows it.
void drawBox(QWidget* box)
{
    // Each turn waits at most 20 ms for events, so the exposed state and the two-second limit are
    // checked often.
    const QDeadlineTimer deadline(2000);
    while (!deadline.hasExpired() && !(box->windowHandle() && box->windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Paints at once: the work that follows may not return to the event loop for a while.
    box->repaint();
}

} // namespace

STKTCReportExport::STKTCReportExport(STKTCMainFormIntf* mainForm)
    : QDialog(nullptr)
    , m_mainForm(mainForm)
{
    buildUi();
    fillTemplateList();
    setWindowTitle(QStringLiteral("导出报表"));
    setWindowFlags(dialogFlags);
    setContextMenuPolicy(Qt::NoContextMenu);
    resize(280, 380);
    STKTCPrompt::instance()->execDialog(this);
}

STKTCReportExport::~STKTCReportExport() = default;

void STKTCReportExport::buildUi()
{
    m_tree = new QTreeWidget(this);
    m_tree->header()->hide();
    m_confirm = new QPushButton(QStringLiteral("导出"), this);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(m_confirm, &QPushButton::clicked, this, &STKTCReportExport::onConfirm);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addLayout(buttons);
}

// The row number ties three things together: the page table, the key in m_reports and the item's
// place under the root. onConfirm looks reports up by that place, so the items must stay in table
// order.
void STKTCReportExport::fillTemplateList()
{
    auto* root = new QTreeWidgetItem(QStringList(QStringLiteral("全部")));
    root->setCheckState(0, Qt::Checked);
    const QString program = STKTCAppFolders::programFolder();
    for (int row = 0; row < stktcReportPageCount; ++row) {
        const QString title = QString::fromUtf8(stktcReportPages[row].exportTitle);
        const QString path = program + stktcReportTemplateFile(stktcReportPages[row]);
        m_reports.insert(row, {title, path});
        auto* item = new QTreeWidgetItem(root, QStringList(title));
        item->setData(0, Qt::UserRole, path);
        item->setCheckState(0, Qt::Checked);
        item->setExpanded(true);
    }
    m_tree->addTopLevelItem(root);
    root->setExpanded(true);
    connect(m_tree, &QTreeWidget::itemClicked, this, &STKTCReportExport::onClicked);
}

// Keeps the root's check mark and those of the reports in step. A click on the root passes its
// state down, a click on a report works the root's state out anew. setCheckState does not emit
// itemClicked, so the changes made here do not call this again.
void STKTCReportExport::onClicked(QTreeWidgetItem* item, int)
{
    if (!item)
        return;
    if (item->childCount() > 0) {
        const Qt::CheckState state = item->checkState(0);
        // A click on the root's text leaves a partial mark as it was. There is no single state to
        // pass down then, and the user's choice of reports stays.
        if (state == Qt::PartiallyChecked)
            return;
        for (int i = 0; i < item->childCount(); ++i)
            item->child(i)->setCheckState(0, state);
        m_confirm->setEnabled(state == Qt::Checked);
        return;
    }
    QTreeWidgetItem* root = item->parent();
    if (!root)
        return;
    int checked = 0;
    for (int i = 0; i < root->childCount(); ++i)
        checked += root->child(i)->checkState(0) == Qt::Checked;
    // With ten reports, 10 checked gives Checked, 0 gives Unchecked and 4 gives PartiallyChecked,
    // which still allows an export.
    const Qt::CheckState state =
        checked == root->childCount() ? Qt::Checked : checked == 0 ? Qt::Unchecked : Qt::PartiallyChecked;
    root->setCheckState(0, state);
    m_confirm->setEnabled(state != Qt::Unchecked);
}

// Takes the first part between dots that still holds more than blanks once the forbidden
// characters are dropped: "a/b.c" gives "ab_报表". As the name is split at dots, ".." has only empty
// parts and gives plain "报表", as an empty login name does.
QString STKTCReportExport::targetFolderName(const QString& loginName)
{
    QString name;
    for (const QString& part : loginName.split(u'.')) {
        QString clean;
        for (QChar c : part)
            if (fileNameChar(c))
                clean += c;
        if (!clean.trimmed().isEmpty()) {
            name = clean;
            break;
        }
    }
    return name.isEmpty() ? QStringLiteral("报表") : name + u'_' + QStringLiteral("报表");
}

QString STKTCReportExport::startFolder()
{
    const QString last = QSettings().value(QLatin1String(lastFolderKey)).toString();
    // The remembered folder may have been removed or unmounted since the last export.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return STKTCAppFolders::documentsFolder();
}

// Meant to be called after the attempt to create the folder: one that is still missing here could
// not be made. The checks then go from the most definite cause to the least, ending with a message
// that names none.
QString STKTCReportExport::folderRefusal(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return info.isWritable() ? QString() : QStringLiteral("文件夹“%1”不可写，请选择其他文件夹。").arg(folder);
    if (info.exists())
        return QStringLiteral("无法创建文件夹“%1”：已有同名的文件。").arg(folder);
    const QFileInfo parent(info.absolutePath());
    if (parent.isDir() && !parent.isWritable())
        return QStringLiteral("无法创建文件夹“%1”：所选文件夹不可写，请选择其他文件夹。").arg(folder);
    return QStringLiteral("无法创建文件夹“%1”。").arg(folder);
}

void STKTCReportExport::onConfirm()
{
    // Inside work that lets events in (another batch among them) none starts.
    if (STKTCEventTurns::isLettingEventsIn())
        return;
    const QString chosen =
        STKTCPrompt::instance()->existingDirectory(nullptr, QStringLiteral("选择导出文件夹"), startFolder());
    if (chosen.isEmpty())
        return;
    QSettings().setValue(QLatin1String(lastFolderKey), chosen);
    const QString folder = chosen + u'/' + targetFolderName(m_mainForm ? m_mainForm->getLoginName() : QString());
    // The result is not looked at, as mkdir also returns false for a folder that is already there
    // from an earlier export. folderRefusal judges what is on the disk instead.
    QDir().mkdir(folder);
    const QString refusal = folderRefusal(folder);
    if (!refusal.isEmpty()) {
        // The dialog is still open at this point, so the user can confirm again with another
        // folder.
        STKTCPrompt::instance()->warning(nullptr, QStringLiteral("导出报表"), refusal);
        return;
    }

    QList<QPair<int, QString>> rows;
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->child(i)->checkState(0) == Qt::Checked)
            rows.append({i, root->child(i)->text(0)});
    // Only hides the dialog. This slot runs on, and the object must outlive it, as writeReport
    // makes its widgets children of it.
    close();

    // Its box lets every event in, the steps of each report's build too.
    const STKTCEventTurns::Scope turns("batch export");
    std::unique_ptr<QProgressDialog> progress(new QProgressDialog(nullptr, dialogFlags));
    progress->setFixedSize(280, 80);
    progress->setLabelText(QStringLiteral("正在导出..."));
    progress->setRange(0, rows.size());
    // Input waits while the reports are built under the event loop.
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setCancelButton(nullptr);
    progress->setContextMenuPolicy(Qt::NoContextMenu);
    progress->setWindowTitle(QStringLiteral("导出报表"));
    progress->setValue(0);
    // Shown explicitly, as a progress dialog would otherwise wait for its minimum duration.
    progress->show();
    drawBox(progress.get());

    STKTCProject* project = m_mainForm ? m_mainForm->getProject() : nullptr;
    const QString database = project ? project->getReportFilePath() : QString();
    QStringList failures;
    int done = 0;
    for (const auto& row : qAsConst(rows)) {
        const QString file = folder + u'/' + row.second + QStringLiteral(".xls");
        const QString failure = writeReport(m_reports.value(row.first).second, database, file);
        if (!failure.isEmpty())
            failures << row.second + QStringLiteral("：") + failure;
        // The box's own call lets no events in before its minimum duration.
        progress->setValue(++done);
        progress->repaint();
        QCoreApplication::processEvents();
    }
    progress.reset();

    const QString message = failures.isEmpty()
                                ? QStringLiteral("导出成功！")
                                : QStringLiteral("以下报表导出失败：") + u'\n' + failures.join(u'\n');
    const int answer = STKTCPrompt::instance()->choice(nullptr, QStringLiteral("导出报表"), message,
                                                       {QStringLiteral("打开所在文件夹")}, 0);
    if (answer == 0 && !win::shellOpenUrl(QUrl::fromLocalFile(folder).toString()))
        STKTCPrompt::instance()->warning(nullptr, QStringLiteral("导出报表"),
                                         QStringLiteral("无法打开文件夹“%1”：系统中没有可打开它的文件管理器。").arg(folder));
}

// One report built in steps under the event loop, so that the box answers, then
// written; why it was not, empty when it was.
QString STKTCReportExport::writeReport(const QString& templatePath, const QString& database, const QString& file)
{
    bool completed = true;
    bool written = false;
    // Declared after completed, so it is destroyed first: the slot that holds a reference to
    // completed goes with the widget.
    std::unique_ptr<STKTCReportWidget> widget;
    QString failure = runGuarded([&] {
        widget.reset(new STKTCReportWidget(this));
        widget->hide();
        connect(widget.get(), &LVTReportWidget::pagesFinished, widget.get(), [&completed](bool whole) { completed = whole; });
        // A report nobody looks at has no first page to show at once.
        const int first = LVTReportWidget::firstStepBudget(), later = LVTReportWidget::laterStepBudget();
        // The budgets are static and so shared by every report widget. The guard puts them back as
        // soon as startLoad is left, by an exception too, before the loop below lets other events
        // run.
        LVTReportWidget::setStepBudgets(later, later);
        {
            const auto restore = qScopeGuard([first, later] { LVTReportWidget::setStepBudgets(first, later); });
            widget->startLoad(templatePath, database);
        }
        while (widget->isBuilding())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // A step that failed was told by the widget; its part of the pages is no report.
        written = completed
                  && widget->exportTo(QStringLiteral("Provider=excelwriter;path=") + file
                                      + QStringLiteral(";option=general;type=new"));
    });
    // Covers a build that was cut short as well as an export that returned false; a text from
    // runGuarded is kept, being more exact.
    if (failure.isEmpty() && !written)
        failure = QStringLiteral("未能写入文件");
    return failure;
}
