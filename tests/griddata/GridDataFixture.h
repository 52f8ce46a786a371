#ifndef TESTS_GRIDDATA_GRIDDATAFIXTURE_H
#define TESTS_GRIDDATA_GRIDDATAFIXTURE_H

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include "TBLDataSource.h"
#include "TBLDatabase.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLField.h"
#include "TBLFieldSchema.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLRowNode.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBLView.h"
#include "TBLViewNode.h"
#include "tblengine/TBLCodes.h"
#include "win/WinModule.h"

namespace griddata_test {

// The engine the build leaves in the program folder; also made the default
// engine, which the record hashes ask for their record lists.
inline TBLEngineRoot testEngine()
{
    const QString path = QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/")
                                   + win::libraryFileName(QStringLiteral("TBLEngine")))
                             .absoluteFilePath();
    qputenv("TBLEngine", path.toLocal8Bit());
    return tbl::getEngine();
}

// One model with database "DB"; tables have a key "<Name>ID", a text "Name"
// and the reference fields asked for.
class EngineModel
{
public:
    // A project model keeps its changes as commands that undo them.
    explicit EngineModel(int kind = tbl::ModelPlain)
        : root(testEngine())
        , model(root.createModel(kind))
        , database(model.createDatabase(QStringLiteral("DB")))
    {
        model.addDatabase(database);
    }

    // references: "FieldName=Table" pairs.
    TBLTable addTable(const QString& name, const QStringList& references = {}, int kind = tbl::TableOrdinary)
    {
        const TBLTable table = database.tables().createTable(kind);
        table.setName(name);
        const TBLFieldSchemas fields = table.tableSchema().fieldSchemas();
        fields.at(0).setFieldName(name + QStringLiteral("ID"));
        fields.add(tbl::FieldData).setFieldName(QStringLiteral("Name"));
        for (const QString& ref : references) {
            const TBLFieldSchema field = fields.add(tbl::FieldReference);
            field.setFieldName(ref.section(QLatin1Char('='), 0, 0));
            TBLTypedFieldSchema12(field).setDerivedText(ref.section(QLatin1Char('='), 1));
        }
        database.tables().add(table);
        return table;
    }

    static TBLFieldSchema addField(const TBLTable& table, const char* name, int type, int dataType)
    {
        const TBLFieldSchema field = table.tableSchema().fieldSchemas().add(type);
        field.setFieldName(QLatin1String(name));
        field.setDataType(dataType);
        return field;
    }

    // keys: "Field=value" pairs; an empty value leaves the field null.
    static TBLRecord add(const TBLTable& table, const QString& name, const QStringList& keys = {})
    {
        const TBLRecord record = table.newRecord();
        record.setAsString(QStringLiteral("Name"), name);
        for (const QString& key : keys) {
            const QString value = key.section(QLatin1Char('='), 1);
            if (!value.isEmpty())
                record.setAsInteger(key.section(QLatin1Char('='), 0, 0), value.toInt());
        }
        table.append(record);
        return record;
    }

    TBLEngineRoot root;
    TBLModel model;
    TBLDatabase database;
};

// A data source that marks where header and total rows go.
class OutlineSource : public TBLDataSource
{
public:
    void createHeaderRowNodes(TBLViewNode* viewNode, TBLCustomRowNode* parent) override
    {
        parent->insertChild(-1, new TBLExpandRowNode(parent, viewNode, TBLExpandRowNode::HeaderRow, 0));
    }
    void createTotalRowNodes(TBLViewNode* viewNode, TBLCustomRowNode* parent) override
    {
        parent->insertChild(-1, new TBLExpandRowNode(parent, viewNode, TBLExpandRowNode::TotalRow, 0));
    }
};

// The tree as indented lines: a record row by its "Name", header and total rows as [H] and [T].
inline QStringList outline(const TBLDataSource& source)
{
    QVector<TBLCustomRowNode*> rows;
    source.allRows(rows);
    QStringList lines;
    for (const TBLCustomRowNode* row : rows) {
        const QString indent(row->level() * 2, QLatin1Char(' '));
        if (row->isHeaderRow())
            lines << indent + QStringLiteral("[H]");
        else if (row->isTotalRow())
            lines << indent + QStringLiteral("[T]");
        else
            lines << indent + row->record().asString(QStringLiteral("Name"));
    }
    return lines;
}

inline QString nameOf(const TBLCustomRowNode* row)
{
    if (!row)
        return QStringLiteral("(none)");
    const TBLRecord record = row->record();
    return record.isNull() ? QStringLiteral("(no record)") : record.asString(QStringLiteral("Name"));
}

} // namespace griddata_test

#endif
