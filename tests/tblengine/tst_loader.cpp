// The engine library reached through the program's own loader.

#include "EngineFixture.h"

#ifdef TBLENGINE_HAVE_CLIENT

#include "TBLDatabase.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLModel.h"

// Points the variable at the built library, loads the engine through the loader, and checks a
// model with one database before everything is released in order.
TEST(TblengineCoreBoundary, TheLoaderFindsTheLibraryThroughTheVariable)
{
    // A null array means the variable was not set at all, which the end of the test must tell from
    // set but empty.
    const QByteArray saved = qgetenv("TBLEngine");
    qputenv("TBLEngine", TBLENGINE_LIBRARY);
    {
        tbl::CTBLEngineUtils loader;
        {
            // Engine objects go before the library does.
            TBLEngineRoot root = loader.getEngine(QString());
            ASSERT_FALSE(root.isNull());
            TBLModel model = root.createModel(tbl::ModelProject);
            ASSERT_FALSE(model.isNull());
            TBLDatabase db = model.createDatabase("DB", "main");
            model.addDatabase(db);
            EXPECT_EQ(model.databaseCount(), 1);
            // Created as "DB" and found as "db": the look-up ignores case.
            EXPECT_FALSE(model.databaseByName("db").isNull());
            EXPECT_EQ(loader.loadedFiles().size(), 1);
        }
        loader.unloadAll();
    }
    if (saved.isNull())
        qunsetenv("TBLEngine");
    else
        qputenv("TBLEngine", saved);
}

#endif
