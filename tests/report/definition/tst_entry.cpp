/*
 * Loads the built engine library and checks it from outside, through its one exported function and
 * the interfaces that function leads to. A test fetches the engine with engine(), creates objects
 * from it and gives its reference back at the end. Most created objects are reference counted from
 * 0, so a test takes the first reference itself before using them; parameters and extend views are
 * deleted directly instead.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLibrary>

#include "LVTExtendTableViewImpl.h"
#include "LVTPageBuilder.h"
#include "LVTPageContainer.h"
#include "LVTPageExporter.h"
#include "LVTPreviewImpl.h"
#include "LVTParameters.h"
#include "LVTExprParser.h"
#include "lvtengine/LVTBandIntf.h"
#include "lvtengine/LVTEngineIntf.h"
#include "lvtengine/LVTMetaDataIntf.h"
#include "lvtengine/LVTOptionIntf.h"
#include "lvtengine/LVTStoreIntf.h"

namespace {

// The library as the program loads it: by its full path, through its one export.
LVTGetEngineFunction entry()
{
    // Static, so the library is loaded at the first call and later calls reuse it. The path starts
    // from the test program's own directory, not from the working directory.
    static QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/libLVTEngine.so"));
    // A failed load is reported but does not stop here; resolve() then returns null, which the
    // first test asserts against.
    if (!library.isLoaded())
        EXPECT_TRUE(library.load()) << library.errorString().toStdString();
    return reinterpret_cast<LVTGetEngineFunction>(library.resolve(LVTGetEngineSymbol));
}

ILVTEngine* engine()
{
    ILVTEngine* out = nullptr;
    EXPECT_EQ(entry()(&out), S_OK);
    return out;
}

bool answers(IUnknown* object, REFIID iid)
{
    void* face = nullptr;
    if (!object || object->QueryInterface(iid, &face) != S_OK || !face)
        return false;
    // QueryInterface added a reference for the caller; giving it back leaves the count as it was
    // found.
    static_cast<IUnknown*>(face)->Release();
    return true;
}

TEST(Entry, OneEngineThatOutlivesItsCallers)
{
    ASSERT_NE(entry(), nullptr);
    EXPECT_EQ(entry()(nullptr), E_POINTER);
    ILVTEngine* first = engine();
    ILVTEngine* second = engine();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    ILVTEngine* queried = nullptr;
    ASSERT_EQ(first->QueryInterface(IID_ILVTEngine, reinterpret_cast<void**>(&queried)), S_OK);
    EXPECT_EQ(queried, first);
    // Three references are held at this point, two from the entry function and one from
    // QueryInterface, and the three releases give them all back.
    queried->Release();
    second->Release();
    first->Release();
    // Every caller let go; the library's own reference keeps the object.
    ILVTEngine* again = engine();
    EXPECT_EQ(again, first);
    ILVTMetaData2* definition = again->createMetaData(0);
    ASSERT_NE(definition, nullptr);
    definition->AddRef();
    // The new definition starts at 0, so one AddRef and one Release bring it back to 0 and free
    // it; it must not be touched afterwards.
    EXPECT_EQ(definition->Release(), 0u);
    again->Release();
}

TEST(Entry, SlotsAnswerTheirIdentifiers)
{
    ILVTEngine* e = engine();
    const struct {
        const char* slot;
        IUnknown* object;
        IID iid;
    } counted[] = {
        {"3", e->createDataStore(), IID_ILVTDataStore},
        {"5", e->createMetaData(0), IID_ILVTMetaData2},
        {"6", e->createPageBuilder(), IID_ILVTPageBuilder},
        {"7", e->createPageContainer(), IID_ILVTPageContainer},
        {"8", e->createPageExporter(), IID_ILVTPageExporter},
        {"10", e->createPreview(nullptr), IID_ILVTPreview},
        {"11", e->createExprParser(), IID_ILVTExprParser2},
    };
    for (const auto& k : counted) {
        ASSERT_NE(k.object, nullptr) << k.slot;
        // Needed before answers(): its query and release would take an object from 0 to 1 and back
        // to 0, freeing it too early.
        k.object->AddRef();
        EXPECT_TRUE(answers(k.object, k.iid)) << k.slot;
        // Counted objects start at 0: the first reference is the caller's and the last frees them.
        EXPECT_EQ(k.object->Release(), 0u) << k.slot;
    }

    ILVTParameters* parameters = e->createParameters();
    EXPECT_TRUE(answers(parameters, IID_ILVTParameters));
    // These two kinds are not freed by Release. The cast to the concrete class makes delete run on
    // the real type.
    delete static_cast<CLVTParameters*>(parameters);
    ILVTExtendView* view = e->createExtendView(nullptr);
    EXPECT_TRUE(answers(view, IID_ILVTExtendView));
    delete static_cast<LVTExtendTableViewImpl*>(view);

    EXPECT_EQ(e->reserved4(), nullptr);
    EXPECT_EQ(e->reserved12(), nullptr);
    EXPECT_EQ(e->reserved14(), nullptr);
    // Has no result to check; the call only has to return.
    e->reserved15(e);
    e->Release();
}

TEST(Entry, ModesGiveAGridOrAListDesign)
{
    ILVTEngine* e = engine();
    const struct {
        int mode;
        int rows;
        bool autoCalc;
    } cases[] = {{0, 5, false}, {1, 1, true}, {2, 5, false}};
    for (const auto& k : cases) {
        ILVTMetaData2* definition = e->createMetaData(k.mode);
        definition->AddRef();
        ILVTDetailBand* band = definition->getDetailBand();
        ASSERT_EQ(band->getItemCount(), 1);
        EXPECT_EQ(band->getItem(0)->itemType(), k.mode == 1 ? 1 : 0) << k.mode;
        ILVTDesignMatrix2* grid = band->getFirstItemGrid();
        EXPECT_EQ(grid->getColCount(), 5) << k.mode;
        EXPECT_EQ(grid->getRowCount(), k.rows) << k.mode;
        // The grid is the one object here whose reference the test gives back; band and options
        // are used without a release, and only while the definition is held.
        grid->Release();
        ILVTOptions* options = definition->getOptions();
        EXPECT_EQ(options->getOption(20)->asBoolean(), k.autoCalc) << k.mode;
        definition->Release();
    }
    e->Release();
}

}
