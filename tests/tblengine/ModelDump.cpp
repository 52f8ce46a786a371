/*
 * Flattens a model into text lines of the form path=value and compares two models by comparing
 * those lines. dumpModel walks databases, tables, schemas and records in index order, and the dump
 * helpers append to one shared list, each extending the path prefix it is given, so
 * db0.t1.field2.nested.system belongs to a schema nested in a field. Cell values go through
 * valueText, which keeps null, the value's type and the exact bits of floating values visible.
 * expectSameModel dumps both sides and reports the first line where they part.
 */
#include "ModelDump.h"

#include <QStringList>
#include <QUuid>
#include <cstring>

#include "EngineFixture.h"

#include <gtest/gtest.h>

namespace {

// The quotes keep an empty text and leading or trailing blanks visible in a failure message.
QString q(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// The count goes out before the items, so two lists of unequal length already part at the count
// line and not at some later, shifted one.
void dumpExtProps(QStringList& out, const QString& prefix, ITBLExtPropDefs* defs)
{
    out << prefix + ".count=" + QString::number(defs->count());
    for (int i = 0; i < defs->count(); ++i) {
        Ref<ITBLExtPropDef> d = defs->item(i);
        out << prefix + QString("[%1]=").arg(i) + q(d->code()) + "," + q(d->value());
    }
}

void dumpDefList(QStringList& out, const QString& prefix, ITBLDefList* list)
{
    out << prefix + ".count=" + QString::number(list->count());
    for (int i = 0; i < list->count(); ++i) {
        Ref<ITBLDefItem> item = list->item(i);
        QStringList texts;
        // Texts are numbered from 1 up to and including textCount(), while the items themselves
        // count from 0.
        for (int n = 1; n <= item->textCount(); ++n)
            texts << q(item->text(n));
        out << prefix + QString("[%1]=").arg(i) + texts.join(",");
    }
}

void dumpSchema(QStringList& out, const QString& prefix, ITBLTableSchema* s)
{
    out << prefix + ".system=" + QString::number(s->isSystemTable());
    Ref<ITBLDefList> rel = s->relations();
    dumpDefList(out, prefix + ".relations", rel.get());
    Ref<ITBLExtPropDef> df = s->displayFieldDef();
    out << prefix + ".displayField=" + q(df->code()) + "," + q(df->value());
    Ref<ITBLExtPropDefs> ext = s->extPropDefs();
    dumpExtProps(out, prefix + ".ext", ext.get());
    // The place in this array becomes the number in the output: .defs0 holds the index
    // definitions, .defs3 the triggers.
    Ref<ITBLDefList> lists[5] = {s->indexDefs(), s->checkDefs(), s->defaultDefs(), s->triggerDefs(), s->lookupDefs()};
    for (int i = 0; i < 5; ++i)
        dumpDefList(out, prefix + QString(".defs%1").arg(i), lists[i].get());
    Ref<ITBLFieldSchemas> fs = s->fieldSchemas();
    for (int i = 0; i < fs->count(); ++i) {
        Ref<ITBLFieldSchema> f = fs->fieldSchema(i);
        const QString p = prefix + QString(".field%1.").arg(i);
        out << p + "name=" + q(f->fieldName()) << p + "display=" + q(f->displayName())
            << p + "description=" + q(f->description()) << p + "type=" + QString::number(f->fieldType())
            << p + "dataType=" + QString::number(f->dataType()) << p + "kind=" + QString::number(f->fieldKind())
            << p + "flags=" + QString::number(f->flags()) << p + "reportFlag=" + QString::number(f->reportFlag())
            << p + "position=" + QString::number(f->fieldPosition())
            << p + "exprKind=" + QString::number(f->expressionKind());
        for (int n = 1; n <= 7; ++n)
            out << p + QString("expr%1=").arg(n) + q(f->expressionText(n));
        out << p + "required=" + QString::number(f->isRequired()) << p + "readOnly=" + QString::number(f->isReadOnly())
            << p + "default=" + q(f->defaultValueText()) << p + "hidden=" + QString::number(f->isHidden())
            << p + "format=" + q(f->displayFormat()) << p + "validation=" + q(f->validationExpr())
            << p + "validationMessage=" + q(f->validationMessage());
        Ref<ITBLExtPropDefs> fe = f->extPropDefs();
        dumpExtProps(out, p + "ext", fe.get());
        Ref<ITBLExtPropDefs> vl = f->valueList();
        dumpExtProps(out, p + "values", vl.get());
        // as() gives an empty Ref for an interface the field does not answer to, so a line appears
        // just for the supported ones. The number is the place in this array, not the one in the
        // interface name: face2 stands for IID_ITBLTypedFieldSchema5.
        const IID faces[] = {IID_ITBLTypedFieldSchema12, IID_ITBLTypedFieldSchema3, IID_ITBLTypedFieldSchema5,
                             IID_ITBLTypedFieldSchema6, IID_ITBLTypedFieldSchema7};
        for (int k = 0; k < 5; ++k) {
            Ref<ITBLTypedFieldSchema> typed = f.as<ITBLTypedFieldSchema>(faces[k]);
            if (typed)
                out << p + QString("face%1=").arg(k) + q(typed->derivedText()) + "," + q(typed->referencedTableName());
        }
        // The recursion ends at fields that hand out no nested schema.
        Ref<ITBLTableSchema> nested = f->nestedTableSchema();
        if (nested)
            dumpSchema(out, p + "nested", nested.get());
    }
}

// Table fields are taken first, because their content lies in child records. A child with the rows
// (1, a) and (2, b) and next id 3 reads table[1;a/2;b],next=3; a table field without a child reads
// table[].
QString valueText(ITBLRecord* r, int i, int dataType)
{
    if (r->isTableFieldAt(i)) {
        Ref<ITBLField> f = r->field(i);
        Ref<ITBLTable> child = f->nestedTable();
        QStringList rows;
        for (int k = 0; child && k < child->recordCount(); ++k) {
            Ref<ITBLRecord> c = child->record(k);
            QStringList values;
            for (int j = 0; j < c->fieldCount(); ++j)
                values << c->asStringAt(j);
            rows << values.join(";");
        }
        return "table[" + rows.join("/") + "]" + (child ? ",next=" + child->nextID().toString() : QString());
    }
    if (r->isNullAt(i))
        return "<null>";
    const QVariant v = r->asVariantAt(i);
    // Floating values are written as their 64 bits in hex, so 1.5 reads 3ff8000000000000. Decimal
    // text could round two different doubles to the same digits and hide a change.
    if (dataType == tbl::DataDouble || dataType == tbl::DataFloat || dataType == tbl::DataDateTime) {
        double d = r->asFloatAt(i);
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        return QString::number(bits, 16);
    }
    if (dataType == tbl::DataBytes)
        return QString::fromLatin1(v.toByteArray().toHex());
    // The type name keeps the integer 5 (int:5) apart from the text 5 (QString:5), and an empty
    // text (QString:) apart from <null>.
    return QString::fromLatin1(v.typeName()) + ":" + r->asStringAt(i);
}

} // namespace

QString dumpModel(ITBLModel* model)
{
    QStringList out;
    out << "kind=" + QString::number(model->kind()) << "databases=" + QString::number(model->databaseCount());
    for (int d = 0; d < model->databaseCount(); ++d) {
        Ref<ITBLDatabase> db = model->database(d);
        out << QString("db%1=").arg(d) + q(db->name()) + "," + q(db->caption());
        Ref<ITBLTables> tables = db->tables();
        for (int t = 0; t < tables->count(); ++t) {
            Ref<ITBLTable> table = tables->table(t);
            const QString p = QString("db%1.t%2").arg(d).arg(t);
            // contentOf in CommandFixture.h strips the id counter by matching ",next=" and the
            // digits after it, so this spelling, also used for nested tables, has to change
            // together with that pattern.
            out << p + "=" + q(table->name()) + "," + q(table->alias()) + "," + q(table->caption()) + ","
                       + QString::number(table->tableKind()) + ",next=" + table->nextID().toString();
            Ref<ITBLTableSchema> s = table->tableSchema();
            dumpSchema(out, p, s.get());
            Ref<ITBLFieldSchemas> fs = s->fieldSchemas();
            for (int i = 0; i < table->recordCount(); ++i) {
                Ref<ITBLRecord> r = table->record(i);
                QStringList values;
                for (int f = 0; f < r->fieldCount(); ++f) {
                    // Field f of a record is read with the data type of field schema f, so both
                    // have to list the fields in the same order.
                    Ref<ITBLFieldSchema> schema = fs->fieldSchema(f);
                    values << valueText(r.get(), f, schema->dataType());
                }
                // Lines follow record order but carry the record's id, so a moved record and a
                // changed id both show up.
                out << p + QString(".r%1=").arg(r->id()) + values.join("|");
            }
        }
    }
    return out.join("\n");
}

void expectSameModel(ITBLModel* expected, ITBLModel* actual)
{
    const QStringList a = dumpModel(expected).split('\n');
    const QStringList b = dumpModel(actual).split('\n');
    // Stops at the first difference, because one extra line shifts all that follow and would
    // report each of them.
    for (int i = 0; i < qMin(a.size(), b.size()); ++i)
        if (a.at(i) != b.at(i)) {
            ADD_FAILURE() << "line " << i << ": expected " << a.at(i).toStdString() << "\n   actual " << b.at(i).toStdString();
            return;
        }
    // Reached when the shorter dump equals the start of the longer one; the sizes then tell them
    // apart.
    EXPECT_EQ(a.size(), b.size());
}
