/*
 * Builds grid settings for the tests and gives typed access to their parts. newEngineSetting fills
 * a setting that its smart pointer owns, and the two accessors then reach the engine-bound table
 * and field settings by index.
 */
#ifndef TESTS_TBLGRIDSETTINGS_GRIDSETTINGBUILDER_H
#define TESTS_TBLGRIDSETTINGS_GRIDSETTINGBUILDER_H

#include <memory>

#include "TBLGridSetting.h"
#include "TBLTableSettings.h"
#include "TBXFieldSettings.h"

struct GridSettingRelease {
    void operator()(TBLGridSetting* setting) const { delete setting; }
};
using GridSettingPtr = std::unique_ptr<TBLGridSetting, GridSettingRelease>;

// A setting of columns columns (the first fixed) and one table setting over
// Detail; the table setting is the caller's to bind.
inline GridSettingPtr newEngineSetting(int columns = 3, int tables = 1)
{
    GridSettingPtr setting(TBLGridSetting::create());
    for (int i = 0; i < columns; ++i)
        setting->colSettings()->insertColumn(-1);
    // Table 0 refers to Detail; a further one is named Other and merely makes the setting hold
    // more than one table.
    for (int t = 0; t < tables; ++t)
        setting->tableSettings()->add(-1)->setRefTableName(t == 0 ? QStringLiteral("Detail")
                                                                 : QStringLiteral("Other"));
    return setting;
}

inline TBLTableSetting* tableOf(const GridSettingPtr& setting, int index = 0)
{
    return dynamic_cast<TBLTableSetting*>(setting->tableSettings()->tableSetting(index));
}

// The table setting is dereferenced unchecked, so the table index must be one that
// newEngineSetting added.
inline TBLFieldSetting* fieldOf(const GridSettingPtr& setting, int column, int table = 0)
{
    return dynamic_cast<TBLFieldSetting*>(tableOf(setting, table)->fieldSettings()->fieldSetting(column));
}

#endif
