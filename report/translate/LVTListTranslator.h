#ifndef LVT_LVTLISTTRANSLATOR_H
#define LVT_LVTLISTTRANSLATOR_H

#include <QString>

class CLVTDataStore;
class CLVTDesignMatrix;
class CLVTTableDesignMatrix;
class CLVTTableRegion;

// A list-style design becomes plain grid cells for one run: column 1 (the driver
// column) gets a generated list, group, total or page-break expression per region
// row, with the left masters that make the rows extend together; rows get their
// types and "Level" expressions, the grid its title row count. The clean-up
// empties the driver column again, so the template keeps no generated text.

// Both do nothing for a grid that is not list-style.
void translateListDesignIfTable(CLVTDesignMatrix* grid, CLVTDataStore* store);
void clearListDesignIfTable(CLVTDesignMatrix* grid, CLVTDataStore* store);

void translateListDesign(CLVTTableDesignMatrix* grid, CLVTDataStore* store);
void clearListDesign(CLVTTableDesignMatrix* grid);

// The steps, open for tests.
void linkRegionCells(CLVTTableDesignMatrix* grid, CLVTTableRegion* region);
QString regionFilterText(CLVTTableRegion* region, CLVTDataStore* store);
QString regionSortText(CLVTTableRegion* region, CLVTDataStore* store);
void setRegionRowLevels(CLVTTableDesignMatrix* grid);
void setTitleRowCount(CLVTTableDesignMatrix* grid);

#endif
