#ifndef GRIDDATA_TBLGRIDDATASOURCE_P_H
#define GRIDDATA_TBLGRIDDATASOURCE_P_H

// Private to the grid data library.

#include "TBLDataSource_p.h"
#include "TBLGridDataSource.h"

class TBXGridSetting;

class TBLGridDataSourcePrivate : public TBLDataSourcePrivate
{
public:
    TBLGridDataSourcePrivate();
    ~TBLGridDataSourcePrivate() override;

    TBXGridSetting* gridSetting = nullptr;
};

#endif
