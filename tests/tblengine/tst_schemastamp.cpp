// The schema's change stamp, setter by setter: field slots keep a position
// found by name while the stamp stands, so a setter that changes what a name
// finds and leaves the stamp makes reads and writes land on the wrong field.

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <functional>

#include "EngineFixture.h"

namespace {

// Every method of the schema interfaces whose name says it changes the schema,
// as "Interface::method", read from the interfaces' header.
QSet<QString> declaredSetters()
{
    QFile file(QStringLiteral(TBLENGINE_INTERFACES_HEADER));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    const QRegularExpression body(QStringLiteral("struct (ITBLTableSchema|ITBLFieldSchemas|ITBLFieldSchema|"
                                                 "ITBLTypedFieldSchema) : IUnknown \\{(.*?)\\n\\};"),
                                  QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression method(QStringLiteral("virtual [^;(]*?\\b(\\w+)\\s*\\("));
    const QRegularExpression changes(QStringLiteral("^(set|assign|add|insert|remove|move|clear|load|append|delete)"));
    QSet<QString> found;
    for (auto it = body.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        for (auto mt = method.globalMatch(m.captured(2)); mt.hasNext();) {
            const QString name = mt.next().captured(1);
            if (changes.match(name).hasMatch())
                found.insert(m.captured(1) + QStringLiteral("::") + name);
        }
    }
    return found;
}

struct Schema {
    ITBLTable* table;
    ITBLTableSchema* tableSchema;
    ITBLFieldSchemas* fields;
    // B, an integer data field at position 2.
    Ref<ITBLFieldSchema> field;
    ITBLTable* other;
};

struct Setter {
    const char* name;
    std::function<void(const Schema&)> call;
    // Whether what a name finds, or what an expression's names denote, may change.
    bool moves;
};

} // namespace

// One row a public schema setter, each given a value other than its own; a
// setter declared without a row fails the test until one says whether it moves
// the stamp.
TEST(TblengineCoreSchema, EverySchemaSetterMovesTheStampExactlyWhenItChangesWhatNamesFind)
{
    auto typed = [](const Schema& s) { return s.field.as<ITBLTypedFieldSchema>(IID_ITBLTypedFieldSchema12); };
    auto otherField = [](const Schema& s) {
        return Ref<ITBLFieldSchema>(Ref<ITBLTableSchema>(s.other->tableSchema())->fieldByName("B"));
    };
    const Setter setters[] = {
        {"ITBLFieldSchema::setFieldName", [](const Schema& s) { s.field->setFieldName("C"); }, true},
        {"ITBLFieldSchema::setDataType", [](const Schema& s) { s.field->setDataType(tbl::DataText); }, true},
        {"ITBLFieldSchema::setExpressionKind", [](const Schema& s) { s.field->setExpressionKind(1); }, true},
        {"ITBLFieldSchema::setExpressionText", [](const Schema& s) { s.field->setExpressionText(1, "A"); }, true},
        {"ITBLFieldSchema::assign", [&](const Schema& s) { s.field->assign(otherField(s).get()); }, true},
        {"ITBLTypedFieldSchema::setDerivedText", [&](const Schema& s) { typed(s)->setDerivedText("A + 1"); }, true},
        {"ITBLTypedFieldSchema::assign",
         [&](const Schema& s) {
             Ref<ITBLFieldSchema> source = otherField(s);
             Ref<ITBLTypedFieldSchema> from = source.as<ITBLTypedFieldSchema>(IID_ITBLTypedFieldSchema12);
             typed(s)->assign(from.get());
         },
         true},
        {"ITBLTableSchema::assign",
         [](const Schema& s) { s.tableSchema->assign(Ref<ITBLTableSchema>(s.other->tableSchema()).get()); }, true},
        {"ITBLTableSchema::insertFieldSchema",
         [](const Schema& s) { Ref<ITBLFieldSchema>(s.tableSchema->insertFieldSchema(1, tbl::FieldData)); }, true},
        {"ITBLFieldSchemas::add", [](const Schema& s) { Ref<ITBLFieldSchema>(s.fields->add(tbl::FieldData)); }, true},
        {"ITBLFieldSchemas::insert", [](const Schema& s) { Ref<ITBLFieldSchema>(s.fields->insert(1, tbl::FieldData)); },
         true},
        {"ITBLFieldSchemas::removeAt", [](const Schema& s) { s.fields->removeAt(1); }, true},
        {"ITBLFieldSchemas::move", [](const Schema& s) { s.fields->move(1, 2); }, true},
        // Captions, flags and texts no name is looked up in.
        {"ITBLFieldSchema::setDisplayName", [](const Schema& s) { s.field->setDisplayName("Count"); }, false},
        {"ITBLFieldSchema::setDescription", [](const Schema& s) { s.field->setDescription("pieces"); }, false},
        {"ITBLFieldSchema::setFlags", [](const Schema& s) { s.field->setFlags(4); }, false},
        {"ITBLFieldSchema::setReportFlag", [](const Schema& s) { s.field->setReportFlag(true); }, false},
        {"ITBLFieldSchema::setRequired", [](const Schema& s) { s.field->setRequired(true); }, false},
        {"ITBLFieldSchema::setReadOnly", [](const Schema& s) { s.field->setReadOnly(true); }, false},
        {"ITBLFieldSchema::setDefaultValueText", [](const Schema& s) { s.field->setDefaultValueText("1"); }, false},
        {"ITBLFieldSchema::setHidden", [](const Schema& s) { s.field->setHidden(true); }, false},
        {"ITBLFieldSchema::setDisplayFormat", [](const Schema& s) { s.field->setDisplayFormat("0.00"); }, false},
        {"ITBLFieldSchema::setValidationExpr", [](const Schema& s) { s.field->setValidationExpr("B > 0"); }, false},
        {"ITBLFieldSchema::setValidationMessage", [](const Schema& s) { s.field->setValidationMessage("no"); }, false},
        {"ITBLTableSchema::setSystemTable", [](const Schema& s) { s.tableSchema->setSystemTable(true); }, false},
    };

    QSet<QString> rows;
    for (const Setter& setter : setters)
        rows.insert(QString::fromLatin1(setter.name));
    const QSet<QString> declared = declaredSetters();
    ASSERT_FALSE(declared.isEmpty()) << "the interfaces' header was not read";
    for (const QString& name : declared)
        EXPECT_TRUE(rows.contains(name)) << name.toStdString() << " has no row";

    for (const Setter& setter : setters) {
        SCOPED_TRACE(setter.name);
        TestModel m;
        Ref<ITBLTable> t = m.addTable("T", {{"A", tbl::FieldData, tbl::DataText}, {"B", tbl::FieldData, tbl::DataInt32}});
        Ref<ITBLTable> other =
            m.addTable("O", {{"B", tbl::FieldData, tbl::DataText}, {"A", tbl::FieldData, tbl::DataInt32}});
        Ref<ITBLRecord> r = m.append(t.get(), {"a", 2});
        Ref<ITBLTableSchema> ts = t->tableSchema();
        Ref<ITBLFieldSchemas> fs = ts->fieldSchemas();
        Ref<ITBLFieldSchema> b = fs->fieldSchema(2);
        const quint64 before = fs->changeStamp();
        setter.call({t.get(), ts.get(), fs.get(), b, other.get()});
        EXPECT_EQ(fs->changeStamp() != before, setter.moves);
    }
}
