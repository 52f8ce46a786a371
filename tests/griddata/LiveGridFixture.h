#ifndef TESTS_GRIDDATA_LIVEGRIDFIXTURE_H
#define TESTS_GRIDDATA_LIVEGRIDFIXTURE_H

#include "GridDataFixture.h"

#include "TBLDataSourceObserver.h"
#include "TBLGridDataSource.h"
#include "TBXException.h"

namespace griddata_test {

// Detail(ID, Name, Qty, Secret, Amount) with six records shown whole through
// Live.tbf: one fixed column, model columns Name, Qty, Amount, Twice (=Qty*2),
// a total row; "a:SortFieldNames" is "Name;Qty Desc".
class LiveGrid
{
public:
    static constexpr const char* names[6] = {"d", "b", "a", "c", "b", "e"};

    LiveGrid()
    {
        m.model = m.root.createModel(tbl::ModelProject);
        m.database = m.model.createDatabase(QStringLiteral("DB"));
        m.model.addDatabase(m.database);
        detail = m.database.tables().createTable(tbl::TableOrdinary);
        detail.setName(QStringLiteral("Detail"));
        detail.tableSchema().fieldSchemas().at(0).setFieldName(QStringLiteral("ID"));
        EngineModel::addField(detail, "Name", tbl::FieldData, tbl::DataText);
        EngineModel::addField(detail, "Qty", tbl::FieldData, tbl::DataInt32);
        EngineModel::addField(detail, "Secret", tbl::FieldData, tbl::DataText);
        EngineModel::addField(detail, "Amount", tbl::FieldData, tbl::DataDouble);
        // For grid settings that show them too.
        EngineModel::addField(detail, "Steel", tbl::FieldData, tbl::DataText);
        EngineModel::addField(detail, "Checked", tbl::FieldData, tbl::DataInt32);
        m.database.tables().add(detail);
        for (int i = 0; i < 6; ++i) {
            const TBLRecord r = detail.newRecord();
            r.setAsString(QStringLiteral("Name"), QLatin1String(names[i]));
            r.setAsInteger(QStringLiteral("Qty"), i + 1);
            r.setAsFloat(QStringLiteral("Amount"), 0.5 * (i + 1));
            detail.append(r);
        }
    }

    // Loads the grid setting into source over the whole table and opens it.
    void open(TBLGridDataSource& source) const
    {
        source.loadGridSetting(QStringLiteral(GRIDDATA_TEST_DATA "/Live.tbf"));
        source.assignViews({detail.createView(QString())});
        source.setActive(true);
    }

    TBLRecord rec(int id) const { return detail.recordByID(id); }

    // Part(ID, Qty, Amount, Name), empty: Detail's field names at other positions.
    TBLTable addPartTable() const
    {
        const TBLTable part = m.database.tables().createTable(tbl::TableOrdinary);
        part.setName(QStringLiteral("Part"));
        part.tableSchema().fieldSchemas().at(0).setFieldName(QStringLiteral("ID"));
        EngineModel::addField(part, "Qty", tbl::FieldData, tbl::DataInt32);
        EngineModel::addField(part, "Amount", tbl::FieldData, tbl::DataDouble);
        EngineModel::addField(part, "Name", tbl::FieldData, tbl::DataText);
        m.database.tables().add(part);
        return part;
    }

    EngineModel m;
    TBLTable detail;
};

// Records what a data source tells its observers.
class RecordingObserver : public TBLDataSourceViewObserver
{
public:
    struct Cell
    {
        TBLCustomRowNode* parent;
        int row;
        int col;
        bool operator==(const Cell& o) const { return parent == o.parent && row == o.row && col == o.col; }
    };

    void onCurrentChanged(TBLCustomRowNode*, int) override {}
    void onRowsInserted(TBLCustomRowNode*, int) override {}
    void onRowsRemoved(TBLCustomRowNode*, int) override {}
    void onRowsMoved(TBLCustomRowNode*, int, int) override {}
    void onDataChanged(TBLCustomRowNode* parent, int row, int col) override { cells.append({parent, row, col}); }
    void onReset() override { ++resets; }
    void onRowsChanged(QVector<TBLCustomRowNode*>, int) override {}
    void onUpdateRowNode(TBLCustomRowNode*, int) override {}

    QVector<Cell> cells;
    int resets = 0;
};

} // namespace griddata_test

#endif
