/*
 * Prepares what a fuzz run works on: a Qt application without a display and a small project with
 * known contents. The Project constructor builds a model from the engine root, adds a database
 * with two tables, and fills them with three Element records and two Detail records for each. The
 * schemas come first, since the records are then filled by field number or name.
 */
#include "FuzzSupport.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QUuid>
#include <QVariant>

#include "EngineRoot.h"

namespace fuzz {

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

void ensureApplication()
{
    // Makes repeated calls harmless, as Qt allows one application object per process.
    if (QCoreApplication::instance())
        return;
    // Qt picks its platform plugin while QGuiApplication is constructed, so this has to be set
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    // Static because QGuiApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

Project::Project() : root(tblengine::EngineRoot::create())
{
    model.p = root->createModel(tbl::ModelProject, nullptr);
    Own<ITBLDatabase> db(model->createDatabase("DB", ""));
    model->addDatabase(db.p);
    Own<ITBLTables> tables(db->tables());
    auto addTable = [&](const char* name, const QVector<QPair<QString, int>>& fields, Own<ITBLTable>& out) {
        out.p = tables->createTable(tbl::TableOrdinary);
        out->setName(name);
        Own<ITBLTableSchema> schema(out->tableSchema());
        Own<ITBLFieldSchemas> fs(schema->fieldSchemas());
        // A negative type marks a reference field, whose data type is then DataInt32; other values
        // are used as the data type itself.
        for (const auto& f : fields) {
            Own<ITBLFieldSchema> field(fs->add(f.second < 0 ? tbl::FieldReference : tbl::FieldData));
            field->setFieldName(f.first);
            field->setDataType(f.second < 0 ? tbl::DataInt32 : f.second);
        }
        tables->add(out.p);
    };
    addTable("Element", {{"Name", tbl::DataText}, {"Qty", tbl::DataInt32}, {"Weight", tbl::DataDouble},
                         {"Made", tbl::DataDateTime}, {"Blob", tbl::DataBytes}, {"Big", tbl::DataInt64},
                         {"Key", tbl::DataGUID}, {"Done", tbl::DataBoolean}, {"Any", tbl::DataVariant},
                         {"Huge", tbl::DataUInt64}},
             element);
    addTable("Detail", {{"ElementID", -1}, {"Amount", tbl::DataDouble}, {"Norm", tbl::DataText}}, detail);
    for (int i = 1; i <= 3; ++i) {
        Own<ITBLRecord> r(element->newRecord());
        // Same order as the Element fields above. For i = 2 it starts "E2", 2, 3.0; the name-based
        // UUID makes the keys equal in every run.
        const QVariant values[] = {QString("E%1").arg(i), i, i * 1.5, QDateTime(QDate(2024, 1, i), QTime(8, 30)),
                                   QByteArray(i, 'b'), qlonglong(i) << 40, QUuid::createUuidV5(QUuid(), QString::number(i)),
                                   i % 2 == 0, QVariantList{i, "x"}, qulonglong(i)};
        // Field numbers start at 1, so values[0] goes to field 1, Name.
        for (int f = 0; f < 10; ++f) {
            Own<ITBLField> field(r->field(f + 1));
            field->setAsVariant(values[f]);
        }
        element->append(r.p);
        // For i = 2 the rows hold amounts 2 and 2.5 with norms JGJ and GB/T.
        for (int k = 0; k < 2; ++k) {
            Own<ITBLRecord> d(detail->newRecord());
            d->setAsInteger("ElementID", i);
            d->setAsFloat("Amount", i + k * 0.5);
            d->setAsString("Norm", k ? "GB/T" : "JGJ");
            detail->append(d.p);
        }
    }
}

} // namespace fuzz
