/*
 * Checks that wrappers take and give back engine references in balance, stay empty when they hold
 * nothing, and raise when an operation needs an object. The reference tests use a heap object that
 * counts its own calls and deletes itself at zero, so the wrappers live in an inner block and
 * deletion is read from a flag outside the object. The counters may be read only while some
 * wrapper still holds a reference. The last two tests need no such object: one calls empty
 * wrappers, the other compares interface identifiers.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TBLCommand.h"
#include "TBLDatabase.h"
#include "TBLEngineRoot.h"
#include "TBLExtPropDefs.h"
#include "TBLField.h"
#include "TBLFieldSchema.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"
#include "TBXException.h"

namespace {

// A command that counts its references and calls, so the wrappers' bookkeeping shows.
class FakeCommand final : public ITBLCommand
{
public:
    // The count starts at zero, so the first wrapper built from the raw pointer brings it to 1.
    explicit FakeCommand(bool* deleted)
        : m_deleted(deleted)
    {
    }
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        ++queries;
        // Success hands out a counted reference, while a refusal nulls the output, so the caller
        // has nothing to release.
        if (iid == IID_IUnknown || iid == IID_ITBLCommand) {
            *out = static_cast<ITBLCommand*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override
    {
        ++addRefs;
        return ++count;
    }
    ULONG Release() override
    {
        ++releases;
        // The remaining count is copied to a local because the member is gone once the object
        // deletes itself.
        const ULONG left = --count;
        if (left == 0) {
            *m_deleted = true;
            delete this;
        }
        return left;
    }
    void undo() override {}
    void redo() override {}
    int32_t commandId() override { return 1; }
    QString undoCaption() override { return QStringLiteral("Undo ") + m_text; }
    QString redoCaption() override { return QStringLiteral("Redo ") + m_text; }
    void setText(const QString& text) override { m_text = text; }
    QString text() override { return m_text; }

    ULONG count = 0;
    int addRefs = 0;
    int releases = 0;
    int queries = 0;

private:
    ~FakeCommand() = default;
    bool* m_deleted;
    QString m_text;
};

}

TEST(WrapperReferences, CopiesAssignmentsAndMovesBalance)
{
    bool deleted = false;
    auto* fake = new FakeCommand(&deleted);
    {
        TBLCommand a(fake);
        EXPECT_EQ(fake->count, 1u);
        TBLCommand b(a);
        EXPECT_EQ(fake->count, 2u);
        b = a; // the same pointer: nothing changes
        // The two additions come from constructing a and copying it to b.
        EXPECT_EQ(fake->addRefs, 2);
        EXPECT_EQ(fake->releases, 0);
        TBLCommand& self = b;
        b = self;
        EXPECT_EQ(fake->count, 2u);
        // A move hands the reference over, so the count stays at 2 and the source ends empty.
        TBLCommand c(std::move(b));
        EXPECT_TRUE(b.isNull());
        EXPECT_EQ(fake->count, 2u);
        // Assigning an empty wrapper gives up the reference c held: 2 goes to 1, with only a left.
        c = TBLCommand();
        EXPECT_EQ(fake->count, 1u);
        // The temporary adds a reference and drops it again within the statement, so a remains the
        // sole owner.
        EXPECT_EQ(a, TBLCommand(fake));
    }
    EXPECT_TRUE(deleted);
}

TEST(WrapperReferences, EmptyWrappersTouchNothing)
{
    TBLTable a;
    TBLTable b(a);
    b = a;
    TBLRecord r(static_cast<ITBLRecord*>(nullptr));
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    EXPECT_TRUE(r.isNull());
    EXPECT_EQ(a, b);
    // Asking an empty wrapper for another interface gives an empty one.
    EXPECT_TRUE(TBLView(a).isNull());
}

TEST(WrapperReferences, ResultsAreAdoptedAndFacesAreQueried)
{
    bool deleted = false;
    auto* fake = new FakeCommand(&deleted);
    fake->AddRef(); // the reference an engine result carries
    {
        // Adoption takes over the reference added by hand without adding another; otherwise the
        // count would be 2 here and the object would outlive the block.
        TBLCommandLog log = tblAdopt<TBLCommandLog>(fake);
        EXPECT_EQ(fake->count, 1u);

        // Another wrapper class asks by QueryInterface; a missing face gives an empty wrapper.
        const TBLInterfacePtr plain(log);
        TBLCommand command(plain);
        EXPECT_EQ(command, log);
        // The three holders are log, plain and command.
        EXPECT_EQ(fake->count, 3u);
        TBLPersistStream stream(log);
        EXPECT_TRUE(stream.isNull());
        // Only command and stream had to query. The failed query for stream adds no reference.
        EXPECT_EQ(fake->queries, 2);

        command.setText(QStringLiteral("Detail"));
        EXPECT_EQ(log.text(), QStringLiteral("Detail"));
        EXPECT_EQ(log.undoCaption(), QStringLiteral("Undo Detail"));
    }
    EXPECT_TRUE(deleted);
}

TEST(WrapperReferences, OperationsOnEmptyWrappersRaise)
{
    // Each entry calls a method on a default-built wrapper, so the exception must come before any
    // engine object is reached.
    const std::function<void()> calls[] = {
        [] { TBLEngineRoot().createModel(0); },
        [] { TBLModelStorage().loadFromFile(QStringLiteral("x.tbl"), 0, 0); },
        [] { TBLModel().findTable(QStringLiteral("Floor"), QStringLiteral("DB")); },
        [] { TBLDatabase().tables(); },
        [] { TBLTables().count(); },
        [] { TBLTable().recordCount(); },
        [] { TBLTable().append(TBLRecord()); },
        [] { TBLView().record(0); },
        [] { TBLRecordList().indexOf(QVariant(1)); },
        [] { TBLRecord().asString(QStringLiteral("Name")); },
        [] { TBLRecord().setAsFloat(QStringLiteral("Weight"), 1.5); },
        [] { TBLField().asVariant(); },
        [] { TBLFieldSchema().fieldName(); },
        [] { TBLFieldSchemas().indexOf(QStringLiteral("Name")); },
        [] { TBLExtPropDefs().count(); },
        [] { TBLCommand().undo(); },
    };
    // The position in the array identifies the failing call in the message.
    int index = 0;
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no exception for call " << index;
        } catch (const TBLException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Operation on an empty engine object")) << index;
            EXPECT_EQ(e.code(), -1);
        }
        ++index;
    }
}

TEST(WrapperReferences, GuidsCompareByValue)
{
    GUID a = IID_ITBLTable;
    GUID b = IID_ITBLTable;
    EXPECT_TRUE(isEqualGUID(a, b));
    // One flipped bit in the last byte, and later one in the top bit of the first field, must each
    // break equality.
    b.Data4[7] ^= 1;
    EXPECT_FALSE(isEqualGUID(a, b));
    b = a;
    b.Data1 ^= 0x80000000u;
    EXPECT_FALSE(isEqualGUID(a, b));
}
