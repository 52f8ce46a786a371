#ifndef LVT_CLVTTBLDATASOURCE_H
#define LVT_CLVTTBLDATASOURCE_H

#include "TBLView.h"
#include "lvtengine/CLVTDataSource.h"

// One engine view as a report data source: its table's fields become columns
// (the plain ones, then the enumeration texts and calculated display texts), its
// records become report records. Read once, when the view is set.
class CLVTTBLDataSource : public CLVTDataSource
{
public:
    explicit CLVTTBLDataSource(const TBLView& view);
    ~CLVTTBLDataSource() override;

    void setView(const TBLView& view);
    const TBLView& view() const { return m_view; }

    virtual void loadFieldSchemas();
    virtual void loadRecords();

private:
    TBLView m_view;
};

#endif
