#ifndef TESTS_LVTLISTREGIONS_H
#define TESTS_LVTLISTREGIONS_H

#include <QString>

#include "LVTRegion.h"
#include "LVTTableDesignMatrix.h"

// A new region of a list-style grid that shows only its detail rows.
inline CLVTTableRegion* addListRegion(CLVTTableDesignMatrix* grid, const QString& table,
                                      CLVTTableRegion* parent = nullptr)
{
    CLVTTableRegion* region = grid->addRegion(parent);
    region->setName(table);
    region->setDataSourceName(table);
    region->header()->setVisible(false);
    region->footer()->setVisible(false);
    region->pageTotal()->setVisible(false);
    region->pageBreak()->setVisible(false);
    return region;
}

// A group level with its header and footer, the region's last.
inline CLVTTableGroupHeaderRegion* addGroupLevel(CLVTTableRegion* region, const QString& expr, int groupOn = 0)
{
    auto* header = new CLVTTableGroupHeaderRegion(region);
    auto* footer = new CLVTTableGroupFooterRegion(region);
    region->children() << header << footer;
    region->groupHeaders().append(header);
    region->groupFooters().append(footer);
    header->setFooter(footer);
    footer->setHeader(header);
    header->setGroupExpr(expr);
    header->setGroupOn(groupOn);
    return header;
}

// Lays the regions out and sizes the grid to hold them.
inline void layoutListRegions(CLVTTableDesignMatrix* grid, int cols = 4)
{
    grid->renumberRegions();
    int32_t rows = 1;
    for (int i = 0; i < grid->regionCount(); ++i) {
        CLVTTableRegion* region = grid->region(i);
        if (!region->parent())
            rows = qMax(rows, region->getFirstRow() + region->getTotalRowCount());
    }
    grid->setColCount(cols);
    grid->setRowCount(rows + 1);
    grid->renumberRegions();
}

#endif
