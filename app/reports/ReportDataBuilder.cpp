#include "ReportDataBuilder.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <algorithm>
#include <new>

#include "ReportDataBuilder_p.h"
#include "STKTCEventTurns.h"
#include "STKTCFileErrors.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "STKTCReportState.h"
#include "STKTCUsageLog.h"
#include "STKTDBConsts.h"
#include "TBXException.h"

ReportDataBuilder::ReportDataBuilder(STKTCMainFormIntf* mainForm, const QList<int>& floorIds)
    : m_mainForm(mainForm)
    , m_floorIds(floorIds)
{
    STKTCProject* project = m_mainForm && !m_floorIds.isEmpty() ? m_mainForm->getProject() : nullptr;
    if (!project)
        return;
    m_calculated = project->getProjectModel();
    // Its box lets every event in, and its end is told in boxes before the
    // reports are marked current: the whole run is work that lets events in.
    const STKTCEventTurns::Scope turns("calculation");
    STKTCUsageLog* usage = m_mainForm->getUsageLog();
    ReportDataBuilderPrivate::UsageSender sender;
    if (usage && usage->isValid())
        sender = [](const QString& action, const QString& data) { usageLogAction(action, data); };
    d = std::make_unique<ReportDataBuilderPrivate>(
        project->getProjectModel(), project->getSysInfoModel(), project->getReportModel(), m_floorIds,
        [project](const TBLModel& model) { project->saveReportModel(model); }, sender);
    // A save that fails (a full disk, a folder made read-only) leaves the database of
    // the previous calculation whole: the run ends with the reason, the reports stay
    // marked outdated.
    QString failure;
    try {
        d->buildAll();
    } catch (const TBXException& e) {
        failure = STKTCFileErrors::userText(e.message());
    } catch (const std::bad_alloc&) {
        failure = QStringLiteral("内存不足");
    }
    if (!failure.isEmpty()) {
        STKTCPrompt::instance()->warning(nullptr, QStringLiteral("提示"),
                                         QStringLiteral("生成报表失败：%1\n原有的报表数据未改动。").arg(failure));
        return;
    }
    showProgress();
}

ReportDataBuilder::~ReportDataBuilder() = default;

QString ReportDataBuilder::stripSpaces(const QString& text)
{
    QString out = text;
    out.remove(QChar(u' '));
    return out;
}

int ReportDataBuilder::elementGroup(int elementId) const
{
    return d ? d->elementGroup(elementId) : -1;
}


// The work is done and saved; the dialog only paces the end of the run.
void ReportDataBuilder::showProgress()
{
    m_cancelled = false;
    // Modal to the main window, which then takes no click or key: nothing the
    // user does there (an open among them) starts while the loop below turns.
    QProgressDialog dialog(dynamic_cast<QWidget*>(m_mainForm),
                           Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(5);
    dialog.setWindowTitle(QStringLiteral("生成报表"));
    dialog.setLabelText(QStringLiteral("报表正在生成中......"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    dialog.setRange(0, 100);
    dialog.resize(330, 70);
    dialog.show();
    for (int i = 1; i <= 100; ++i) {
        QElapsedTimer step;
        step.start();
        dialog.setValue(i);
        do
            QCoreApplication::processEvents();
        while (step.elapsed() < 15 && !dialog.wasCanceled());
        if (dialog.wasCanceled()) {
            m_cancelled = true;
            STKTCPrompt::instance()->information(nullptr, QStringLiteral("提示"),
                                                 QStringLiteral("您取消了生成新报表！"));
            return;
        }
    }
    // A project opened or closed meanwhile by a call the loop let in has tables
    // this run never read: its reports stay outdated.
    if (!calculatedProjectIsOpen()) {
        STKTCPrompt::instance()->information(nullptr, QStringLiteral("提示"),
                                             QStringLiteral("生成报表期间工程已更换，当前工程的报表未生成。"));
        return;
    }
    STKTCPrompt::instance()->information(nullptr, QStringLiteral("提示"), QStringLiteral("生成新报表成功!"));
    // The success box lets events in too.
    if (calculatedProjectIsOpen())
        setReportsOutdated(false);
}

bool ReportDataBuilder::calculatedProjectIsOpen() const
{
    // The kept model cannot be freed and another made at its address meanwhile.
    const STKTCProject* project = m_mainForm->getProject();
    return project && project->projectModel().interfacePtr() == m_calculated.interfacePtr();
}

ReportDataBuilderPrivate::ReportDataBuilderPrivate(const TBLModel& project, const TBLModel& sysInfo,
                                                   const TBLModel& report, const QList<int>& floorIds, Saver save,
                                                   UsageSender usage)
    : m_report(report)
    , m_floorIds(floorIds.cbegin(), floorIds.cend())
    , m_save(std::move(save))
    , m_usage(std::move(usage))
{
    m_data.read(project, sysInfo);
    for (int i = 0; i < m_data.elements.size(); ++i)
        m_elementsByFloor[m_data.elements[i].floorId].append(i);
    for (int i = 0; i < m_data.details.size(); ++i)
        m_detailsByElement[m_data.details[i].elementId].append(i);
}

void ReportDataBuilderPrivate::buildAll()
{
    buildElementReport();
    buildDetailReport();
    buildBoltReport();
    buildPaintReport();
    buildStudReport();
    buildSummaryReport();
    buildDetailTypeReport();
    buildFireproofReport();
    buildPanelReport();
    // One save for all nine: the database on disk holds one calculation whole,
    // the previous one until this save takes its place.
    m_save(m_report);
}

int ReportDataBuilderPrivate::elementGroup(int elementId) const
{
    const ReportElement* element = m_data.elementById(elementId);
    return element ? m_data.typeGroup(element->typeName) : -1;
}

TBLTable ReportDataBuilderPrivate::beginTable(const QString& name) const
{
    const TBLTable table = m_report.findTable(name, dbName);
    table.clear();
    return table;
}

void ReportDataBuilderPrivate::endTable(const TBLTable& table, bool sortByFloor) const
{
    if (sortByFloor)
        table.sortByField(fieldFloorOrder);
}

void ReportDataBuilderPrivate::setFloorColumns(const TBLRecord& record, const ReportFloor& floor) const
{
    record.setAsInteger(fieldFloorOrder, floor.order == 0 ? -1000 : floor.order);
    record.setAsString(fieldReportFloor, ReportDataBuilder::stripSpaces(floor.name));
}

QVector<const ReportElement*> ReportDataBuilderPrivate::elementsOfFloor(
    int floorKey, const QStringList& keys, const std::function<QString(const ReportElement&)>& key) const
{
    QHash<QString, int> rank;
    for (int i = 0; i < keys.size(); ++i)
        rank.insert(keys[i], i);
    QVector<QPair<int, const ReportElement*>> ranked;
    for (int index : m_elementsByFloor.value(floorKey)) {
        const ReportElement& e = m_data.elements[index];
        const auto it = rank.constFind(key(e));
        if (it != rank.constEnd())
            ranked.append({it.value(), &e});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QVector<const ReportElement*> out;
    out.reserve(ranked.size());
    for (const auto& r : ranked)
        out.append(r.second);
    return out;
}
