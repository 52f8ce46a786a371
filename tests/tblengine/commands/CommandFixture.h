#ifndef TESTS_TBLENGINE_COMMANDS_COMMANDFIXTURE_H
#define TESTS_TBLENGINE_COMMANDS_COMMANDFIXTURE_H

#include <QDateTime>
#include <QUuid>

#include <QRegularExpression>

#include "EngineFixture.h"
#include "ModelDump.h"

// The model's content without the id counters, which never go back: an undone
// insert keeps its id used, so a redo can bring the record back unchanged.
inline QString contentOf(ITBLModel* model)
{
    return dumpModel(model).remove(QRegularExpression(",next=\\d+"));
}

// A project model with a table of every stored kind of value and a small one.
struct ProjectModel : TestModel {
    Ref<ITBLTable> element;
    Ref<ITBLTable> floor;

    ProjectModel() : TestModel(tbl::ModelProject)
    {
        element = addTable("Element", {{"Name", tbl::FieldData, tbl::DataText},
                                       {"Qty", tbl::FieldData, tbl::DataInt32},
                                       {"Weight", tbl::FieldData, tbl::DataDouble},
                                       {"Made", tbl::FieldData, tbl::DataDateTime},
                                       {"Blob", tbl::FieldData, tbl::DataBytes},
                                       {"Big", tbl::FieldData, tbl::DataInt64},
                                       {"Key", tbl::FieldData, tbl::DataGUID},
                                       {"Done", tbl::FieldData, tbl::DataBoolean},
                                       {"Any", tbl::FieldData, tbl::DataVariant},
                                       {"Huge", tbl::FieldData, tbl::DataUInt64},
                                       {"Calc", tbl::FieldCalculated, tbl::DataDouble}});
        floor = addTable("Floor", {{"Name", tbl::FieldData, tbl::DataText}});
        for (int i = 1; i <= 3; ++i)
            append(element.get(), {QString("E%1").arg(i), i, i * 1.5,
                                   QDateTime(QDate(2024, 1, i), QTime(8, 30)),
                                   QByteArray("a\0b", 3) + char('0' + i), qlonglong(1) << (40 + i),
                                   QUuid::createUuid(), i % 2 == 0, QVariant(QStringList{"x", "y"}),
                                   qulonglong(~0ull - i)});
        append(floor.get(), {"一层"});
        append(floor.get(), {"二层"});
        // Building the fixture is no user change.
        Ref<ITBLCommand>(model->takeCommand());
    }

    Ref<ITBLRecord> byId(int id) const { return element->recordByID(id); }
};

#endif
