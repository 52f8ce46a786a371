#include "TBLGridDataSource.h"
#include "TBLGridDataSource_p.h"

#include "TBXGridSetting.h"

TBLGridDataSourcePrivate::TBLGridDataSourcePrivate() = default;

TBLGridDataSourcePrivate::~TBLGridDataSourcePrivate() = default;

TBLGridDataSource::TBLGridDataSource()
    : TBLGridDataSource(new TBLGridDataSourcePrivate)
{
}

TBLGridDataSource::TBLGridDataSource(TBLGridDataSourcePrivate* dd)
    : TBLDataSource(dd)
{
}

TBLGridDataSource::~TBLGridDataSource()
{
    try {
        close();
    } catch (...) {
        // Nothing is left to tell while the object goes.
    }
    if (TBXGridSetting* setting = d_func()->gridSetting)
        setting->release();
}

TBLGridDataSourcePrivate* TBLGridDataSource::d_func() const
{
    return static_cast<TBLGridDataSourcePrivate*>(d_ptr.get());
}

TBLRecord TBLGridDataSource::recordOf(TBLCustomRowNode* rowNode, int) const
{
    return rowNode ? rowNode->record() : TBLRecord();
}

QString TBLGridDataSource::invalidValueLabel() const
{
    const TBXGridSetting* setting = d_func()->gridSetting;
    return setting ? setting->invalidValueLabel() : QString();
}
