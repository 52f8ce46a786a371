#include "STKTCGridDetailDataSource.h"

#include "TBLFileCommandLog.h"
#include "TBLGridDataSource.h"

STKTCGridDetailDataSource::STKTCGridDetailDataSource()
    : m_source(new TBLGridDataSource())
{
    // Models share the source by reference; this holder counts as one of them.
    m_source->retain();
}

STKTCGridDetailDataSource::~STKTCGridDetailDataSource()
{
    // The log may go before the source; the source must not write to it on its way out.
    m_source->setCommandLog(nullptr);
    m_source.release()->releaseRef();
}

void STKTCGridDetailDataSource::loadGridSetting(const QString& fileName)
{
    m_source->loadGridSetting(fileName);
}

void STKTCGridDetailDataSource::setCommandLog(TBLFileCommandLog* log)
{
    m_source->setCommandLog(log);
}

void STKTCGridDetailDataSource::assignRecords(const QList<TBLRecord>& records)
{
    ::assignRecords(m_source.get(), records);
}

void STKTCGridDetailDataSource::assignViews(const QVector<TBLView>& views)
{
    m_source->assignViews(views);
}

void STKTCGridDetailDataSource::setActive(bool active)
{
    m_source->setActive(active);
}

void STKTCGridDetailDataSource::dropGridSetting()
{
    m_source->setGridSetting(nullptr);
    m_source->setGridSettingLoaded(false);
}

void STKTCGridDetailDataSource::holdCellReports(bool on)
{
    // Records an undo brings back or takes away rebuild the rows once, at the end.
    if (on) {
        m_source->holdDataChanges();
        m_source->beginUpdate();
    } else {
        m_source->endUpdate();
        m_source->releaseDataChanges();
    }
}
