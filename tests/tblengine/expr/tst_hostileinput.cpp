// Inputs that once crashed, hung or misbehaved in the engine: each answers with
// a value or an engine error.

#include "TBXException.h"
#include "ExprFixture.h"

namespace {

// The reference count of an engine object, read without changing it.
ULONG refsOf(IUnknown* o)
{
    o->AddRef();
    return o->Release();
}

} // namespace

// A filter that fails while the view fills itself leaves nothing behind: the
// table is not held, and later changes do not reach the half-built view.
TEST(TblengineExprHostileInput, ViewWhoseFilterFailsIsNotKept)
{
    TestModel m;
    Ref<ITBLTable> t = m.addTable("T", {{"A", tbl::FieldData, tbl::DataInt32}});
    m.append(t.get(), {1});
    const ULONG before = refsOf(t.get());
    EXPECT_EQ(errorOf([&] { Ref<ITBLView> v = t->createView("1/0", nullptr); }), "Division by zero");
    EXPECT_EQ(refsOf(t.get()), before);
    m.append(t.get(), {2});
    Ref<ITBLView> whole = t->createView("", nullptr);
    EXPECT_EQ(whole->recordCount(), 2);
}
