/*
 * Covers what is derived from expressions: calculated fields, formulas held by a record, display
 * formulas, named items and the update events that formula fields raise. The first two cases read
 * values through records, fields and tables of the Site fixture. The last registers one log on
 * several field schemas and checks which fields report a change, and in what order.
 */
#include "ExprFixture.h"

TEST(TblengineExprDerived, FormulaFieldsReadThroughTheirExpressions)
{
    Site s;
    EXPECT_DOUBLE_EQ(s.e1->asFloat("Total"), 37.5);
    EXPECT_FALSE(s.e1->isNull("Total"));
    EXPECT_TRUE(s.e3->isNull("Total")) << "null weight";
    // Read as a string, the field gives the formula it holds; read as a number or for display, it
    // gives the result, 3 + 1 = 4.
    EXPECT_EQ(s.e1->asString("Expr"), QString("Qty + 1"));
    EXPECT_EQ(s.e1->asInteger("Expr"), 4);
    Ref<ITBLField> expr = s.e1->fieldByName("Expr");
    EXPECT_EQ(expr->displayText(), QString("4"));
    Ref<ITBLField> broken = s.e2->fieldByName("Expr");
    // A formula that cannot be parsed is displayed as its own text and marks the field invalid,
    // instead of throwing.
    EXPECT_EQ(broken->displayText(), QString("1 +"));
    EXPECT_TRUE(broken->isInvalid());
    Ref<ITBLField> total = s.e2->fieldByName("Total");
    EXPECT_EQ(total->displayText(), QString("40"));
    // The field object fetched before the change must show the new product: 20 * 2 was 40, and 20
    // * 3 is 60.
    s.e2->setAsInteger("Qty", 3);
    EXPECT_EQ(total->displayText(), QString("60"));
    EXPECT_EQ(errorOf([&] { s.e1->asInteger("Loop"); }), QString("Circular reference in field [Loop]"));

    Ref<ITBLTableSchema> schema = s.element->tableSchema();
    Ref<ITBLFieldSchema> name = schema->fieldByName("Name");
    name->setExpressionKind(tbl::ExprDisplayFormula);
    name->setExpressionText(6, "Upper(Name) + ' #' + Str(@ID)");
    Ref<ITBLField> shown = s.e1->fieldByName("Name");
    EXPECT_EQ(shown->displayText(), QString("BEAM-1 #1"));
    Ref<ITBLFieldSchema> weight = schema->fieldByName("Weight");
    weight->setExpressionKind(tbl::ExprDisplayFormula);
    weight->setExpressionText(6, "Weight * 2");
    // This text is used because e3 has no weight, and its leading equals sign makes it an
    // expression, evaluated for that record.
    weight->setExpressionText(2, "=Name + ' has no weight'");
    Ref<ITBLField> w = s.e3->fieldByName("Weight");
    EXPECT_EQ(w->displayText(), QString("beam-2 has no weight"));
}

TEST(TblengineExprDerived, LocateValueAndNamedItems)
{
    Site s;
    // The text 2 has to match the integer 2, so the value is converted before comparing.
    Ref<ITBLRecord> r = s.element->locateValue("Qty", QVariant("2"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->id(), 2);
    EXPECT_FALSE(s.element->locateValue("Qty", QVariant(99)));
    Ref<ITBLNamedItem> item = s.element->namedItem("Weight");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->fieldIndex(), 7);
    EXPECT_EQ(int(item->dataType()), 11);
    Ref<ITBLNamedItem> path = s.element->namedItem("Floor.Name");
    ASSERT_TRUE(path);
    EXPECT_EQ(int(path->dataType()), 12);
    EXPECT_FALSE(s.element->namedItem("Qty + 1"));
    // A filtered list of a field denotes a list typed like the field.
    Ref<ITBLNamedItem> list = s.element->namedItem("Element.Weight[Qty > 1]");
    ASSERT_TRUE(list);
    EXPECT_EQ(int(list->dataType()), 21);
    // A list comes from an expression and belongs to no single field position, hence -1. Texts
    // that name nothing yield a null item, not an exception.
    EXPECT_EQ(list->fieldIndex(), -1);
    EXPECT_FALSE(s.element->namedItem("Weight[Nope > 1]"));
    EXPECT_FALSE(s.element->namedItem("Sum(Weight[])"));
}

namespace {

class UpdateLog final : public ITBLAfterUpdateFieldEvent
{
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_ITBLAfterUpdateFieldEvent) {
            *out = static_cast<ITBLAfterUpdateFieldEvent*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The log lives on the stack, so the count is constant and nothing deletes it; QueryInterface
    // can therefore skip AddRef.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    void afterUpdateField(ITBLField* field, bool isExprUpdate) override
    {
        log << field->fieldName() + (isExprUpdate ? ":expr" : ":data");
    }
    QStringList log;
};

} // namespace

TEST(TblengineExprDerived, FormulaFieldsHearOfTheFieldsTheyRead)
{
    // Declared before the Site so that it outlives the schemas, which keep pointing to it as their
    // handler.
    UpdateLog h;
    Site s;
    Ref<ITBLTableSchema> schema = s.element->tableSchema();
    for (const char* name : {"Qty", "Total", "Expr", "Name"}) {
        Ref<ITBLFieldSchema> f = schema->fieldByName(name);
        Ref<ITBLEvents> events = f->events();
        events->addNamedEvent(&h, "log", nullptr);
    }
    s.e1->setAsInteger("Qty", 5);
    // The written field reports first, as data, then the formula fields that depend on it, as
    // expr.
    EXPECT_EQ(h.log, QStringList({"Qty:data", "Total:expr", "Expr:expr"}));
    h.log.clear();
    s.e1->setAsString("Name", "B");
    EXPECT_EQ(h.log, QStringList({"Name:data", "Total:expr"})) << "Expr reads only Qty";

    // A field added since is heard of in its place.
    Ref<ITBLFieldSchema> twice = schema->insertFieldSchema(1, tbl::FieldCalculated);
    twice->setFieldName("Twice");
    s.setFormula(s.element.get(), "Twice", IID_ITBLTypedFieldSchema5, "Qty * 2");
    Ref<ITBLEvents> events = twice->events();
    events->addNamedEvent(&h, "log", nullptr);
    h.log.clear();
    s.e1->setAsInteger("Qty", 6);
    // Twice was registered last but sits at position 1, so it reports before Total: the order
    // follows the fields, not the registrations.
    EXPECT_EQ(h.log, QStringList({"Qty:data", "Twice:expr", "Total:expr", "Expr:expr"}));
    events->removeEvent(&h);
}
