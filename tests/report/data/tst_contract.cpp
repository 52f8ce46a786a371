// The data contract's base classes, as the main program's adapters meet them.
#include <QDomDocument>

#include "lvtdatatestutil.h"
#include "lvtengine/CLVTExtProps.h"

// Checks how fields are looked up, which interfaces a field answers, how the extended property
// list behaves in memory and in XML, and whether a record made by another library is recognised.
// The field tests parse detailJson into a fresh source held by Held, and the property tests use
// local lists, so no test depends on another. The record test must hand its object back to
// lvtPeerFreeRecord, so that the library that allocated it also deletes it.
extern "C" ILVTRecord* lvtPeerMakeRecord(int index);
extern "C" void lvtPeerFreeRecord(ILVTRecord* record);

namespace {

const char* detailJson = R"({"tables": [{"name": "Detail", "caption": "Details", "columns": [
    {"name": "ID", "caption": "Number", "type": 2, "kind": 0},
    {"name": "Qty", "caption": "Amount", "type": 3},
    {"name": "Amount", "caption": "Sum", "type": 3},
    {"name": "ParentID", "type": 2, "kind": 1, "ref": "detail"}],
  "rows": [[1, 2.5, 1.0, null]]}]})";

}

TEST(LvtContract, FieldLookupPrefersNamesOverCaptions)
{
    Held<LVTMemoryDataSource> ds(sourceFromJson(detailJson));
    EXPECT_EQ(ds->findFieldSchema(QStringLiteral("QTY"))->name(), QStringLiteral("Qty"));
    // "Amount" is the caption of Qty and the name of another column: the name wins.
    EXPECT_EQ(ds->findFieldSchema(QStringLiteral("amount"))->name(), QStringLiteral("Amount"));
    // No column is named "number", so the lookup falls back to captions, again ignoring case, and
    // reaches ID.
    EXPECT_EQ(ds->findFieldSchema(QStringLiteral("number"))->name(), QStringLiteral("ID"));
    EXPECT_EQ(ds->findFieldSchema(QStringLiteral("nothing")), nullptr);

    EXPECT_EQ(ds->keyFieldSchema()->name(), QStringLiteral("ID"));
    EXPECT_EQ(ds->parentFieldSchema()->name(), QStringLiteral("ParentID"));

    // The only column has no "kind", so it becomes neither key nor parent, and both getters return
    // null instead of falling back to the first column.
    Held<LVTMemoryDataSource> keyless(sourceFromJson(
        R"({"tables": [{"name": "Plain", "columns": [{"name": "A", "type": 4}], "rows": []}]})"));
    EXPECT_EQ(keyless->keyFieldSchema(), nullptr);
    EXPECT_EQ(keyless->parentFieldSchema(), nullptr);
}

TEST(LvtContract, FieldSchemaAnswersBothIdentifiers)
{
    Held<LVTMemoryDataSource> ds(sourceFromJson(detailJson));
    ILVTFieldSchema* f = ds->fieldSchema(1);
    void* a = nullptr;
    void* b = nullptr;
    ASSERT_EQ(f->QueryInterface(IID_ILVTFieldSchema, &a), S_OK);
    ASSERT_EQ(f->QueryInterface(IID_ILVTFieldData, &b), S_OK);
    // One object serves both identifiers, so the two answers must be the same pointer.
    EXPECT_EQ(a, b);
    EXPECT_EQ(f->QueryInterface(IID_ILVTRecord, &a), E_NOINTERFACE);
}

TEST(LvtContract, ExtendedPropertyList)
{
    CLVTExtProps props;
    ILVTExtPropDef* first = props.insert(-1);
    EXPECT_EQ(props.count(), 1);
    EXPECT_TRUE(first->code().isEmpty());
    EXPECT_TRUE(first->value().isEmpty());
    EXPECT_EQ(first->userData(), nullptr);

    // setCode trims blanks at both ends, which loading from XML does not do.
    first->setCode(QStringLiteral("  X  "));
    EXPECT_EQ(first->code(), QStringLiteral("X"));
    // Inserting at 0 pushes the earlier entry to index 1; the duplicate checks below rely on the
    // order front, first.
    ILVTExtPropDef* front = props.insert(0);
    EXPECT_EQ(props.item(0), front);

    // Among equal codes the last wins.
    front->setCode(QStringLiteral("A"));
    first->setCode(QStringLiteral("A"));
    first->setValue(QStringLiteral("second"));
    EXPECT_EQ(props.indexOf(QStringLiteral("a")), 1);
    EXPECT_EQ(props.find(QStringLiteral("A"))->value(), QStringLiteral("second"));
    EXPECT_EQ(props.findCode(QStringLiteral("a")), first);
    EXPECT_EQ(props.indexOf(QStringLiteral("B")), -1);

    // After the move the order is first, front, both coded "A". Removal takes only the last match,
    // front, so first survives.
    props.move(1, 0);
    EXPECT_EQ(props.item(0), first);
    props.removeByCode(QStringLiteral("a"));
    EXPECT_EQ(props.count(), 1);
    EXPECT_EQ(props.item(0), first);
    props.removeByCode(QStringLiteral("missing"));
    EXPECT_EQ(props.count(), 1);
    // Unlike insert, item gives -1 no special meaning and throws for it.
    EXPECT_THROW(props.item(1), std::out_of_range);
    EXPECT_THROW(props.item(-1), std::out_of_range);
}

TEST(LvtContract, ExtendedPropertiesXml)
{
    QDomDocument doc;
    QDomElement saved = doc.createElement(QStringLiteral("Field"));
    doc.appendChild(saved);
    {
        CLVTExtProps props;
        ILVTExtPropDef* p = props.insert(-1);
        p->setCode(QStringLiteral("Unit"));
        p->setValue(QStringLiteral(" kg "));
        // The properties become children of the element passed in; the list is then destroyed, so
        // the checks read the document alone.
        props.saveToXml(saved);
    }
    const QDomElement written = saved.firstChildElement();
    EXPECT_EQ(written.tagName(), QStringLiteral("ExtProp"));
    EXPECT_EQ(written.attribute(QStringLiteral("Code")), QStringLiteral("Unit"));
    EXPECT_EQ(written.attribute(QStringLiteral("Value")), QStringLiteral(" kg "));

    // Children of any name count; codes keep their blanks; the list is cleared first.
    QDomDocument other;
    ASSERT_TRUE(other.setContent(QStringLiteral(
        "<Field><Prop Code=\" X \" Value=\"1\"/><Other Value=\"2\"/><ExtProp Code=\"Y\"/></Field>")));
    CLVTExtProps loaded;
    // This entry would make the count four if loading appended instead of clearing first.
    loaded.insert(-1);
    loaded.loadFromXml(other.documentElement());
    ASSERT_EQ(loaded.count(), 3);
    EXPECT_EQ(loaded.item(0)->code(), QStringLiteral(" X "));
    EXPECT_EQ(loaded.item(0)->value(), QStringLiteral("1"));
    // A missing attribute loads as an empty string, and the entry is still kept.
    EXPECT_TRUE(loaded.item(1)->code().isEmpty());
    EXPECT_TRUE(loaded.item(2)->value().isEmpty());
}

TEST(LvtContract, RecordsFromAHiddenLibraryAreRecognised)
{
    ILVTRecord* peer = lvtPeerMakeRecord(7);
    CLVTRecord* record = CLVTRecord::fromInterface(peer);
    // A failed recognition yields null, so the test stops here before the pointer is used.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->recordIndex(), 7);
    lvtPeerFreeRecord(peer);
}
