/*
 * Loads JSON tables into a data store and builds a list-style design grid over them. Relations and
 * regions are added first, then layout lays the regions out, and the row helpers read back the
 * expressions it put into the cells. The store and the grid are each held by one reference for the
 * life of the fixture.
 */
#ifndef TESTS_LISTDESIGNFIXTURE_H
#define TESTS_LISTDESIGNFIXTURE_H

#include "CLVTDataStore.h"
#include "LVTCellExprOption.h"
#include "LVTDesignCell.h"
#include "LVTListRegions.h"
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
        // The reference that comes with each source is dropped once it has been added, so the
        // store is left to keep it.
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
        // The call returns the new relation with a reference of its own, which is released at once
        // as the tests do not use it.
        store->addRelation(QString::fromUtf8(master), QString::fromUtf8(detail), QString::fromUtf8(masterField),
                           QString::fromUtf8(detailField))
            ->Release();
    }

    // A null parent makes a top-level region; otherwise the new one is nested in the parent.
    CLVTTableRegion* addRegion(const QString& table, CLVTTableRegion* parent = nullptr)
    {
        return addListRegion(grid, table, parent);
    }

    static CLVTTableGroupHeaderRegion* addGroup(CLVTTableRegion* region, const QString& expr, int groupOn = 0)
    {
        return addGroupLevel(region, expr, groupOn);
    }

    void layout(int cols = 4) { layoutListRegions(grid, cols); }

    // Column 1 is the one whose cells are read back for a row, so value and option also look
    // there. The row must have a cell in that column.
    CLVTDesignCell* driver(int32_t row) const { return grid->designCell(1, row); }
    QString value(int32_t row) const { return driver(row)->getValueExpr(); }
    QString option(int32_t row, int index) const { return driver(row)->exprOption()->getExpr(index); }

    CLVTDataStore* store;
    CLVTTableDesignMatrix* grid;
};

#endif
