/*
 * Registers two value types from outside the engine, then checks that operators and built-in
 * functions treat them as a float and a list of floats. The factories create the values, while
 * RecordSink answers the parser's questions: first the type of a variable, later its value. The
 * types must be registered before a formula is parsed and stay so until it has been executed.
 */
#include <QHash>

#include "ExprFixture.h"
#include "XPRDataFactory.h"
#include "XPRNumberListData.h"
#include "XPRNumericData.h"
#include "tblengine/XPREngine.h"

namespace {

// Values of types that only an outside library knows: a float bound to a
// record (101) and a list of those (106).
class FloatRecord final : public CXPRFloatData
{
public:
    uint8_t dataType() override { return 101; }
};

class FloatRecordList final : public CXPRFloatListData
{
public:
    uint8_t dataType() override { return 106; }
};

template <class Data, uint8_t Code>
class OutsideFactory final : public CXPRCustomDataFactory
{
public:
    uint8_t typeCode() override { return Code; }
    CXPRCustomData* newData() override { return new Data; }
    int32_t matchType(uint8_t type) override { return type == Code ? 1 : 0; }
};

// R is a float record of 2.5, L a float record list (1.5, 2.5).
class RecordSink final : public IXPRQueryVarDataTypeEvent, public IXPRQueryVarValueEvent
{
public:
    // Both event interfaces derive from IUnknown, so each answer needs a cast to one definite
    // base. IUnknown goes through the data type event, the same pointer that unknown() gives.
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IXPRQueryVarDataTypeEvent || iid == IID_IUnknown)
            *out = static_cast<IXPRQueryVarDataTypeEvent*>(this);
        else if (iid == IID_IXPRQueryVarValueEvent)
            *out = static_cast<IXPRQueryVarValueEvent*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    // Counts nothing, because the sink lives on the stack of the test; it must outlive the calls
    // that are given it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    void queryVarDataType(IXPRVarNode* node, uint8_t& type, void*) override
    {
        type = node->name() == "R" ? 101 : 106;
    }
    void queryVarValue(IXPRVarNode* node, void*) override
    {
        if (node->name() == "R") {
            node->setAsFloat(2.5);
            return;
        }
        Ref<IXPRData> holder(node->value());
        auto* list = dynamic_cast<IXPRListData*>(holder.get());
        ASSERT_TRUE(list);
        // Emptied first, so that asking twice for the same node gives 1.5 and 2.5 again and not
        // four values, which would turn Sum(L) from 4 into 8.
        list->clear();
        list->add(1.5);
        list->add(2.5);
    }
    IUnknown* unknown() { return static_cast<IXPRQueryVarDataTypeEvent*>(this); }
};

}

TEST(TblengineExprRecordTypes, BuiltinsReadRecordBoundValuesAsTheirElements)
{
    Site s;
    Ref<IXPREngine> engine(s.element->expressionEngine());
    Ref<IXPRTypeRegistry> types(engine->typeRegistry());
    auto* record = new OutsideFactory<FloatRecord, 101>;
    auto* list = new OutsideFactory<FloatRecordList, 106>;
    types->add(record);
    types->add(list);

    Ref<IXPRParser> parser(engine->createParser());
    RecordSink sink;
    // The value as text, or the message of the failure.
    auto run = [&](const QString& text) {
        QString value;
        const QString error = errorOf([&] {
            IXPRNode* root = nullptr;
            parser->parse(text, sink.unknown(), nullptr, 0, &root, nullptr);
            // Takes hold of the root before executing, so that it is released even when execute
            // throws.
            Ref<IXPRNode> held(root);
            IXPRData* out = nullptr;
            parser->execute(sink.unknown(), 0, &out);
            Ref<IXPRData> result(out);
            value = result->asString();
        });
        return error.isEmpty() ? value : error;
    };
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {"R * 2", "5"},
        {"R + 1 > 3", "True"},
        {"Sum(L)", "4"},
        {"Max(L) + R", "5"},
        {"Count(L)", "2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.text), QString(c.value)) << c.text;

    types->remove(101);
    types->remove(106);
}
