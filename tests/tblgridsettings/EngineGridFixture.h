#ifndef TESTS_TBLGRIDSETTINGS_ENGINEGRIDFIXTURE_H
#define TESTS_TBLGRIDSETTINGS_ENGINEGRIDFIXTURE_H

#include <gtest/gtest.h>

#include <QHash>
#include <QString>
#include <functional>

#include "TBLDatabase.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLExtPropDefs.h"
#include "TBLField.h"
#include "TBLFieldSchema.h"
#include "TBLGridSettingParser.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBLView.h"
#include "TBXException.h"
#include "tblengine/TBLCodes.h"
#include "tblenginefixture.h"

// The grid data source's part in the tests: contextA is the row's record, contextB
// the grid column. Fields are handed over as references, named items and grid
// totals evaluated natively, and every node's code is noted by name.
class TestGridVars : public TBLQueryGridVarValueEvent
{
public:
    void queryGridVarValue(void* contextA, int contextB, int, XPRVarNode node, void*) override
    {
        const int code = node.varCode();
        codes.insert(node.name(), code);
        auto* record = static_cast<TBLRecord*>(contextA);
        const bool displayText = node.name().startsWith(QLatin1Char('&')) || node.name().startsWith(QLatin1Char('#'));
        if (code >= 0 && record && displayText)
            node.setAsString(record->field(code).displayText());
        else if (code >= 0 && record)
            node.setAsInterface(record->field(code));
        else if (code == gvcColNo)
            node.setAsInteger(contextB);
        else if (code == gvcLevel || code == gvcRowNo)
            node.setAsInteger(level);
        else if (code == gvcNotField && node.name().contains(QLatin1Char('[')))
            node.setExpressionText(node.name());
    }

    QHash<QString, int> codes;
    int level = 0;
};

// Table Detail (alias D) in database DB: ID key, Qty integer, Weight float,
// ParentID integer, Kind integer, Name text, Parts nested table, Total = Qty * Weight;
// Qty carries the extended property Unit = pcs.
class EngineGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Parsers over no table use the default engine; let it be the built one.
        qputenv("TBLEngine", builtEngineLibrary().toLocal8Bit());
        ASSERT_NO_THROW(root = tbl::getEngine(builtEngineLibrary()));
        model = root.createModel(tbl::ModelPlain);
        database = model.createDatabase(QStringLiteral("DB"));
        model.addDatabase(database);
        detail = database.tables().createTable(tbl::TableOrdinary);
        detail.setName(QStringLiteral("Detail"));
        detail.setAlias(QStringLiteral("D"));
        const TBLFieldSchemas fields = detail.tableSchema().fieldSchemas();
        fields.at(0).setFieldName(QStringLiteral("ID"));
        addField(fields, "Qty", tbl::DataInt32);
        addField(fields, "Weight", tbl::DataDouble);
        addField(fields, "ParentID", tbl::DataInt32);
        addField(fields, "Kind", tbl::DataInt32);
        addField(fields, "Name", tbl::DataText);
        fields.add(tbl::FieldNestedTable).setFieldName(QStringLiteral("Parts"));
        const TBLFieldSchema total = fields.add(tbl::FieldCalculated);
        total.setFieldName(QStringLiteral("Total"));
        total.setDataType(tbl::DataDouble);
        TBLTypedFieldSchema5(total).setDerivedText(QStringLiteral("Qty * Weight"));
        const TBLExtPropDef unit = fields.fieldSchemaByName(QStringLiteral("Qty")).extPropDefs().add();
        unit.setCode(QStringLiteral("Unit"));
        unit.setValue(QStringLiteral("pcs"));
        database.tables().add(detail);
        // Two top-level rows and one child of the first.
        rows << addRow(2, 1.5, 0, 1, QStringLiteral("A"));
        rows << addRow(3, 2.5, rows.at(0).id(), 2, QStringLiteral("B"));
        rows << addRow(5, 4.0, 0, 2, QStringLiteral("C"));
    }

    static void addField(const TBLFieldSchemas& fields, const char* name, int dataType)
    {
        const TBLFieldSchema field = fields.add(tbl::FieldData);
        field.setFieldName(QString::fromLatin1(name));
        field.setDataType(dataType);
    }

    TBLRecord addRow(int qty, double weight, int parent, int kind, const QString& name)
    {
        const TBLRecord record = detail.newRecord();
        record.setAsInteger(QStringLiteral("Qty"), qty);
        record.setAsFloat(QStringLiteral("Weight"), weight);
        if (parent)
            record.setAsInteger(QStringLiteral("ParentID"), parent);
        record.setAsInteger(QStringLiteral("Kind"), kind);
        record.setAsString(QStringLiteral("Name"), name);
        detail.append(record);
        return record;
    }

    static QString messageOf(const std::function<void()>& call) { return exceptionMessage(call); }

    TBLEngineRoot root;
    TBLModel model;
    TBLDatabase database;
    TBLTable detail;
    QList<TBLRecord> rows;
    TestGridVars vars;
};

#endif
