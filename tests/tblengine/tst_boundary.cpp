// The library's binary boundary: what it exports and how failures cross it.

#include <QProcess>

#include "EngineFixture.h"
#include "TBXException.h"
#include "tblengine/TBLExceptions.h"

// Checks the engine library from the client's side: its exported symbols, its entry function,
// exceptions thrown inside it and the identity of its objects. The symbols are read by running nm
// on the built library, while the other tests call into it. Interface pointers obtained directly
// are released by hand, the rest are held in Ref.
TEST(TblengineCoreBoundary, ExportsOnlyTheEntryPoint)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                    QStringLiteral(TBLENGINE_LIBRARY)});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0);
    QStringList names;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        // A defined symbol is printed as address, type and name; the empty last line has fewer
        // parts and is skipped.
        if (parts.size() >= 3)
            names << QString::fromLatin1(parts.at(2));
    }
    EXPECT_EQ(names, QStringList{QStringLiteral("_GetTBLEngine")});
}

TEST(TblengineCoreBoundary, EntryPointChecksItsArgumentAndMakesANewRootEachCall)
{
    TBLGetEngineFunction fn = engineEntry();
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(nullptr), E_POINTER);
    ITBLEngineRoot* a = nullptr;
    ITBLEngineRoot* b = nullptr;
    ASSERT_EQ(fn(&a), S_OK);
    ASSERT_EQ(fn(&b), S_OK);
    EXPECT_NE(a, b);
    void* unk = nullptr;
    EXPECT_EQ(a->QueryInterface(IID_IUnknown, &unk), S_OK);
    EXPECT_EQ(unk, static_cast<IUnknown*>(a));
    static_cast<IUnknown*>(unk)->Release();
    EXPECT_EQ(a->QueryInterface(IID_ITBLModel, &unk), E_NOINTERFACE);
    // The pointer still held the address from the query above, so this shows that a failed query
    // clears it.
    EXPECT_EQ(unk, nullptr);
    a->Release();
    b->Release();
}

TEST(TblengineCoreBoundary, EngineExceptionsAreCaughtByTheirBaseClasses)
{
    TestModel m;
    Ref<ITBLTable> t = m.addTable("T", {{"N", tbl::FieldData, tbl::DataInt32}});
    Ref<ITBLRecord> r = t->newRecord();
    // Thrown inside the library, caught here as the client's own classes.
    try {
        r->setAsString("N", "not a number");
        FAIL() << "no exception";
    } catch (const TBXException& e) {
        // The cast works only if the library and the client agree on the type information of the
        // class.
        EXPECT_NE(dynamic_cast<const TBLFieldException*>(&e), nullptr);
        EXPECT_EQ(e.message(), QStringLiteral("Invalid value [not a number] for field [N]"));
        EXPECT_EQ(e.code(), -1);
    }
    EXPECT_THROW(r->asString("Missing"), TBLFieldException);
    // The new record was not inserted, so the table is empty and has nothing to move.
    EXPECT_THROW(t->moveRecord(0, 1), TBLException);
    Ref<ITBLTableSchema> s = t->tableSchema();
    Ref<ITBLFieldSchemas> fs = s->fieldSchemas();
    EXPECT_THROW(fs->removeAt(0), TBLFieldSchemaException);
}

TEST(TblengineCoreBoundary, ObjectsKeepOneIdentity)
{
    TestModel m;
    Ref<ITBLTable> t = m.addTable("T", {{"N", tbl::FieldData, tbl::DataInt32}});
    m.append(t.get(), {1});
    Ref<ITBLRecord> a = t->record(0);
    Ref<ITBLRecord> b = t->recordByID(a->id());
    EXPECT_EQ(a.get(), b.get());
    Ref<ITBLField> f1 = a->field(1);
    // Names are matched without regard to case: "n" finds the field N.
    Ref<ITBLField> f2 = b->fieldByName("n");
    EXPECT_EQ(f1.get(), f2.get());
    Ref<ITBLView> v = t->createView(QString(), nullptr);
    Ref<ITBLRecord> c = v->record(0);
    EXPECT_EQ(a.get(), c.get());
    Ref<ITBLView> asView = t.as<ITBLView>(IID_ITBLView);
    Ref<ITBLTable> back = asView->table();
    EXPECT_EQ(back.get(), t.get());
}
