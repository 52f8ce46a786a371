#ifndef TESTS_LISTDESIGNFIXTURE_H
#define TESTS_LISTDESIGNFIXTURE_H

#include "CLVTDataStore.h"
#include "LVTCellExprOption.h"
#include "LVTDesignCell.h"
#include "LVTRegion.h"
#include "LVTTableDesignMatrix.h"
#include "LVTMemoryData.h"

#include <ostream>

// Readable failures for text comparisons.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// A list-style grid built region by region over a store of JSON tables.
struct ListDesignFixture {
    explicit ListDesignFixture(const char* json)
        : store(new CLVTDataStore)
        , grid(new CLVTTableDesignMatrix)
    {
        store->AddRef();
        grid->AddRef();
        for (LVTMemoryDataSource* source : LVTMemoryDataSource::fromJson(QByteArray(json))) {
            store->addDataSource(source, source->name(), source->caption());
            source->Release();
        }
    }
    ~ListDesignFixture()
    {
        grid->Release();
        store->Release();
    }

    void relate(const char* master, const char* detail, const char* masterField, const char* detailField)
    {
        store->addRelation(QString::fromUtf8(master), QString::fromUtf8(detail), QString::fromUtf8(masterField),
                           QString::fromUtf8(detailField))
            ->Release();
    }

    // Shows only the detail rows of a new region.
    CLVTTableRegion* addRegion(const QString& table, CLVTTableRegion* parent = nullptr)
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

    static CLVTTableGroupHeaderRegion* addGroup(CLVTTableRegion* region, const QString& expr, int groupOn = 0)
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
    void layout(int cols = 4)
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

    CLVTDesignCell* driver(int32_t row) const { return grid->designCell(1, row); }
    QString value(int32_t row) const { return driver(row)->getValueExpr(); }
    QString option(int32_t row, int index) const { return driver(row)->exprOption()->getExpr(index); }

    CLVTDataStore* store;
    CLVTTableDesignMatrix* grid;
};

#endif
