#ifndef LVT_LVTTABLEDESIGNMATRIX_H
#define LVT_LVTTABLEDESIGNMATRIX_H

#include "GObjectList.h"
#include "LVTDesignMatrix.h"

class CLVTRegion;
class CLVTTableRegion;

// The design grid of a list-style item: a design grid with its table regions,
// in design order (a parent always before the regions nested in it).
class CLVTTableDesignMatrix : public CLVTDesignMatrix
{
public:
    // 1 row, 5 columns, no region.
    CLVTTableDesignMatrix();
    ~CLVTTableDesignMatrix() override;

    int regionCount() const { return m_regions.count(); }
    // Out of range: std::out_of_range.
    CLVTTableRegion* region(int index) const;
    CLVTTableRegion* findRegion(const QString& name) const;
    CLVTTableRegion* addRegion(CLVTTableRegion* parent = nullptr);
    void clearRegions();
    // Names another region also has get their position appended.
    void checkRegions();
    bool isRegionNameUnique(const CLVTTableRegion* region) const;
    // Lays every region out from row 1.
    void renumberRegions();
    void layoutRegion(CLVTTableRegion* region, int32_t& runningRow);

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    GObjectList<CLVTTableRegion> m_regions;
};

#endif
