/*
 * Builds the small model that expression tests run against: floors, elements that refer to floors,
 * and details that refer to elements. The constructor makes the tables first, then sets the
 * reference targets and formulas, and appends the records last. Its records mix plain values with
 * nulls, repeats and faulty expressions, so changing one may change what tests expect.
 */
#include "ExprFixture.h"

Site::Site()
{
    floor = m.addTable("Floor", {{"Name", tbl::FieldData, tbl::DataText}, {"FloorOrder", tbl::FieldData, tbl::DataInt32}});
    // Records are appended by position, so the order of these fields must match the 14 values
    // given for each element below.
    element = m.addTable("Element", {{"FloorID", tbl::FieldReference, tbl::DataInt32},
                                     {"ElementType", tbl::FieldData, tbl::DataInt32},
                                     {"TypeID", tbl::FieldData, tbl::DataInt32},
                                     {"Name", tbl::FieldData, tbl::DataText},
                                     {"Order", tbl::FieldData, tbl::DataInt32},
                                     {"pID", tbl::FieldData, tbl::DataInt32},
                                     {"Weight", tbl::FieldData, tbl::DataDouble},
                                     {"Qty", tbl::FieldData, tbl::DataInt32},
                                     {"Description", tbl::FieldData, tbl::DataText},
                                     {"Code", tbl::FieldData, tbl::DataText},
                                     {"Built", tbl::FieldData, tbl::DataDateTime},
                                     {"Total", tbl::FieldCalculated, tbl::DataDouble},
                                     {"Expr", tbl::FieldExpression, tbl::DataText},
                                     {"Loop", tbl::FieldCalculated, tbl::DataInt32}});
    detail = m.addTable("Detail", {{"ElementID", tbl::FieldReference, tbl::DataInt32},
                                   {"DetailID", tbl::FieldData, tbl::DataInt32},
                                   {"DetailTypeName", tbl::FieldData, tbl::DataText},
                                   {"Amount", tbl::FieldData, tbl::DataDouble},
                                   {"Norm", tbl::FieldData, tbl::DataText},
                                   {"ShortCut", tbl::FieldData, tbl::DataText},
                                   {"Type", tbl::FieldData, tbl::DataText},
                                   {"RecordID", tbl::FieldData, tbl::DataInt32},
                                   {"RecordType", tbl::FieldData, tbl::DataInt32},
                                   {"Coloum", tbl::FieldData, tbl::DataInt32}});
    refersTo(element.get(), "FloorID", "Floor");
    refersTo(detail.get(), "ElementID", "Element");
    setFormula(element.get(), "Total", IID_ITBLTypedFieldSchema5, "Weight * Qty");
    // This formula reads its own field, which gives tests a calculation that can never settle on a
    // value.
    setFormula(element.get(), "Loop", IID_ITBLTypedFieldSchema5, "Loop + 1");

    // FloorOrder runs against the order of appending, so sorting by it gives a different sequence
    // from the records' own.
    f1 = m.append(floor.get(), {"1F", 2});
    f2 = m.append(floor.get(), {"2F", 1});
    const QVariant none;
    // The calculated fields get no value here. Total follows from Weight * Qty: 12.5 * 3 = 37.5
    // for this record and 20 * 2 = 40 for the next, while the third has no Weight.
    e1 = m.append(element.get(), {1, 1, 10, "Beam-1", 1, 0, 12.5, 3, "It's", "Density", "2014-03-05 08:30:00", none, "Qty + 1", none});
    // The Expr value "1 +" is incomplete, so evaluating this record's own expression meets a
    // syntax error.
    e2 = m.append(element.get(), {1, 2, 10, "Column-1", 2, 1, 20.0, 2, "Col", "C2", none, none, "1 +", none});
    e3 = m.append(element.get(), {2, 1, 20, "beam-2", 3, 1, none, 1, "", "C3", none, none, none, none});
    // Two details refer to element 1, and one each to 2 and 3. "Plate" occurs twice with the same
    // Amount, so all amounts add up to 9.5 but the distinct ones to 8.
    m.append(detail.get(), {1, 1, "Plate", 1.5, "GB/T H700", "A", "BoltLevel", 1, 2, 1});
    m.append(detail.get(), {1, 2, "Bolt", 2.5, "JGJ", "B", "Other", 1, 2, 2});
    m.append(detail.get(), {2, 3, "Plate", 1.5, "H-beam", "A", "Other", 2, 1, 1});
    m.append(detail.get(), {3, 4, "Weld", 4.0, "", "C", "Other", 3, 1, 1});
}

// The field must exist and be a reference, because the interface asked for is used without a
// check.
void Site::refersTo(ITBLTable* t, const QString& field, const QString& target)
{
    Ref<ITBLTableSchema> s = t->tableSchema();
    Ref<ITBLFieldSchema> f = s->fieldByName(field);
    Ref<ITBLTypedFieldSchema> face = f.as<ITBLTypedFieldSchema>(IID_ITBLTypedFieldSchema12);
    face->setDerivedText(target);
}

// The caller passes the interface that fits the kind of field; the same setter that takes a table
// name for a reference takes the formula text here.
void Site::setFormula(ITBLTable* t, const QString& field, const IID& iid, const QString& formula)
{
    Ref<ITBLTableSchema> s = t->tableSchema();
    Ref<ITBLFieldSchema> f = s->fieldByName(field);
    Ref<ITBLTypedFieldSchema> face = f.as<ITBLTypedFieldSchema>(iid);
    face->setDerivedText(formula);
}

// Keeps the view's order, so tests can check sorting as well as filtering; an empty view gives an
// empty list.
QVector<int> idsOf(ITBLView* v)
{
    QVector<int> ids;
    for (int i = 0; i < v->recordCount(); ++i) {
        Ref<ITBLRecord> r = v->record(i);
        ids.append(r->id());
    }
    return ids;
}
