/*
 * Checks filter texts against the records of the Site fixture, with expected counts and messages
 * written out by hand. A table of cases drives the first test, which builds a view and then a sub
 * view from each text. The second expects creation to fail with an exact message, and the third
 * changes fields and filters under open views. Each test makes its own Site, so the writes of the
 * last one do not disturb the counts of the first.
 */
#include "ExprFixture.h"

namespace {

struct FilterCase {
    const char* table;
    const char* text;
    int count;
};

// Some counts only make sense together. "Weight > 15", its negation and isNull(Weight) each give 1
// of 3 elements, so a null weight satisfies neither comparison. "like 'beam%'" finds both Beam-1
// and beam-2, while "=" with 'beam-1' finds none: like ignores case and equality does not. The
// count(...) case does not depend on the element, so all 3 pass.
const FilterCase filterCases[] = {
    {"Element", "", 3},
    {"Element", "TypeID == 10", 2},
    {"Element", "TypeID = 20", 1},
    {"Detail", "ElementID = 1", 2},
    {"Detail", "ElementID = 1 ", 2},
    {"Detail", "ElementID == 3", 1},
    {"Detail", "DetailID = 4", 1},
    {"Element", "FloorID = 1", 2},
    {"Element", "FloorID == 2", 1},
    {"Element", "FloorID = 9", 0},
    {"Element", "pID = 1", 2},
    {"Element", "pID == 0", 1},
    {"Element", "Order == 2", 1},
    {"Element", "Order=3", 1},
    {"Element", "ElementType = 1", 2},
    {"Element", "ElementType  == 1", 2},
    {"Element", "ElementType == 2 ", 1},
    {"Element", "(FloorID = 1) and (ElementType == 2)", 1},
    {"Element", "(FloorID = 1) and (ElementType = 1)", 1},
    {"Element", "(FloorID = 1)and(ElementType = 1)", 1},
    {"Element", "(ElementType = 1) and (FloorID = 2)", 1},
    {"Detail", "(RecordID = 1)and(RecordType = 2)", 2},
    {"Detail", "(RecordID = 1)and(RecordType = 2)and(Coloum = 2)", 1},
    {"Element", "Name = 'Beam-1'", 1},
    {"Element", "Name == 'beam-1'", 0},
    {"Element", "(Name = 'Beam-1')and(FloorID = 1)", 1},
    {"Element", "(Name = 'beam-2') and (FloorID = 2)", 1},
    {"Element", "(FloorID = 1) and (Name = 'beam-2')", 0},
    {"Detail", "Type='BoltLevel'", 1},
    {"Detail", "(DetailTypeName = 'Plate')or(DetailTypeName = 'Bolt')", 3},
    {"Element", "Description = 'It''s'", 1},
    {"Element", "Description == ''", 1},
    {"Element", "Code = 'Density'", 1},
    {"Element", "(Code = 'C2') or (Code = 'C3')", 2},
    {"Element", "name like 'beam%'", 2},
    {"Element", "Name like '_olumn-1'", 1},
    {"Detail", "Pos('H',Norm)>0", 2},
    {"Detail", "(Pos('H',Norm)>0) and (ShortCut = 'A')", 2},
    {"Detail", "(Pos('H',Norm)>0) and (ShortCut = 'B')", 0},
    {"Element", "ID = 2", 1},
    {"Element", "ID == 99", 0},
    {"Element", "ID in [1,3]", 2},
    {"Element", "ID in []", 0},
    {"Element", "Weight > 15", 1},
    {"Element", "isNull(Weight)", 1},
    {"Element", "not (Weight > 15)", 1},
    {"Element", "Total > 38", 1},
    {"Element", "FloorID.Name = '2F'", 1},
    {"Detail", "Element.Name like '%beam%'", 3},
    {"Element", "count(Detail.Amount[ElementID = 1]) = 2", 3},
};

} // namespace

TEST(TblengineExprFilters, CountRecordsOfEveryFilterText)
{
    Site s;
    for (const FilterCase& c : filterCases) {
        SCOPED_TRACE(c.text);
        ITBLTable* t = QString(c.table) == "Element" ? s.element.get() : s.detail.get();
        Ref<ITBLView> v;
        const QString error = errorOf([&] { v = t->createView(c.text, nullptr); });
        // Stops the whole test on an error, since v would still be empty and the next line reads
        // through it.
        ASSERT_EQ(error, QString());
        EXPECT_EQ(v->recordCount(), c.count);
        // Filtering the view again by its own text must lose nothing, so the same count holds.
        Ref<ITBLView> sub = v->createSubView(c.text, nullptr);
        EXPECT_EQ(sub->recordCount(), c.count);
    }
}

TEST(TblengineExprFilters, BadFiltersRaiseTheirMessage)
{
    Site s;
    // Positions count from 1: in "TypeID = = 1" the second "=" is character 10. For a text that
    // ends too early the position is one past the end, so the 11 characters of "(TypeID = 1" give
    // 12.
    const std::pair<const char*, const char*> cases[] = {
        {"Name = 5", "Operator [=] cannot be applied to String and Integer"},
        {"Nope = 1", "Unknown identifier [Nope]"},
        {"Name = 'abc", "Invalid character string constant['abc]"},
        {"TypeID = = 1", "Syntax error at position 10: operand expected"},
        {"TypeID $ 1", "Unexpected character [$] at position 8"},
        {"(TypeID = 1", "Syntax error at position 12: ')' expected"},
        {"Built = \"2014-13-45\"", "Invalid date/time constant[2014-13-45]"},
        {"Qty and True", "Operator [and] cannot be applied to Integer and Boolean"},
        {"Nothing(1) > 0", "Unknown function [Nothing]"},
        {"Pos(1, Name) > 0", "No function [Pos] accepts (Integer, String)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(errorOf([&] { Ref<ITBLView> v = s.element->createView(c.first, nullptr); }), QString(c.second));
    }
}

TEST(TblengineExprFilters, ViewsFollowFieldUpdatesAndSetFilter)
{
    Site s;
    Ref<ITBLView> heavy = s.element->createView("Weight >= 20", nullptr);
    Ref<ITBLView> byFloor = s.element->createView("FloorID = 2", nullptr);
    EXPECT_EQ(heavy->recordCount(), 1);
    s.e3->setAsFloat("Weight", 30);
    EXPECT_EQ(heavy->recordCount(), 2);
    s.e1->setAsInteger("FloorID", 2);
    EXPECT_EQ(byFloor->recordCount(), 2);
    heavy->setFilter("Qty > 1");
    EXPECT_EQ(heavy->recordCount(), 2);
    EXPECT_EQ(heavy->filterText(), QString("Qty > 1"));
    // A filter that does not parse must leave the former one in place, which the text read back
    // afterwards shows.
    EXPECT_NE(errorOf([&] { heavy->setFilter("Qty >"); }), QString());
    EXPECT_EQ(heavy->filterText(), QString("Qty > 1"));
}
