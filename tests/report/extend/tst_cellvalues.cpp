/*
 * Checks how values get in and out of extend cells through the free functions that move them. List
 * items go in by index, and a cell is copied either into a scalar data object or into another
 * value object. Each check builds cells whose template fixes the result type, moves one value, and
 * reads the result back as text, number or null.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "LVTDefinitionTestUtils.h"
#include "LVTDesignCell.h"
#include "LVTExtendCell.h"
#include "LVTExtendCellValues.h"
#include "LVTValueObject.h"
#include "XPRListData.h"
#include "XPRNumberListData.h"
#include "XPRNumericData.h"
#include "XPRScalarData.h"

namespace {

// An extend cell whose template cell has the given result type.
struct TypedCell {
    explicit TypedCell(int32_t type)
    {
        design->setResultDataType(type);
        cell.setDesignCell(design.get());
    }
    // A template cell has no count: it is deleted, not released.
    std::unique_ptr<CLVTDesignCell> design{new CLVTDesignCell};
    // Declared after the template, so it is destroyed first and its pointer to the template never
    // outlives it.
    CLVTExtendCell cell;
};

// Takes one reference on behalf of the caller, who must give it back with Release once the list
// has been read.
template <class List>
IXPRData* listOf(const QVariantList& items)
{
    auto* list = new List;
    list->AddRef();
    for (const QVariant& item : items)
        list->add(item);
    return list;
}

QString shown(CLVTValueObject* value)
{
    return value->isNull() ? QStringLiteral("<null>") : value->asString();
}

}

TEST(ExtendCellValues, ListItemsGoIntoACellByTheListsKind)
{
    struct Case {
        const char* what;
        std::function<IXPRData*()> make;
        int32_t cellType;
        int index;
        const char* value;
    } cases[] = {
        {"integer", [] { return listOf<CXPRIntegerListData>({4, 5}); }, 2, 1, "5"},
        {"text", [] { return listOf<CXPRStringListData>({"a", "b"}); }, 4, 0, "a"},
        {"null item", [] { return listOf<CXPRStringListData>({"a", QVariant()}); }, 4, 1, "<null>"},
        {"float", [] { return listOf<CXPRFloatListData>({1.5}); }, 3, 0, "1.5"},
        {"past the end", [] { return listOf<CXPRFloatListData>({1.5}); }, 3, 1, "<null>"},
        {"before the start", [] { return listOf<CXPRFloatListData>({1.5}); }, 3, -1, "<null>"},
        {"boolean", [] { return listOf<CXPRBooleanListData>({false, true}); }, 5, 1, "True"},
    };
    for (const Case& c : cases) {
        TypedCell target(c.cellType);
        IXPRData* list = c.make();
        setExtendCellValueFromList(list, c.index, &target.cell);
        list->Release();
        // An index outside the list still assigns the cell: for the single item 1.5, indexes 1 and
        // -1 both leave an assigned null.
        EXPECT_TRUE(target.cell.value()->isAssigned()) << c.what;
        EXPECT_EQ(shown(target.cell.value()), QString::fromUtf8(c.value)) << c.what;
    }
    // No list at all is a null value too.
    TypedCell target(2);
    setExtendCellValueFromList(nullptr, 0, &target.cell);
    EXPECT_TRUE(target.cell.value()->isNull());
}

TEST(ExtendCellValues, CellsAreReadByTheirScalarFamily)
{
    TypedCell date(6);
    date.cell.value()->setAsFloat(45000.25);
    CXPRFloatData asFloat;
    asFloat.AddRef();
    copyExtendCellToData(&date.cell, &asFloat);
    EXPECT_DOUBLE_EQ(asFloat.asFloat(), 45000.25);

    // No cell reads as null.
    CXPRStringData asText;
    asText.AddRef();
    // Filled beforehand, so the null found below can only come from the copy.
    asText.setAsString(QStringLiteral("x"));
    copyExtendCellToData(nullptr, &asText);
    EXPECT_TRUE(asText.isNull());

    TypedCell number(3);
    number.cell.value()->setAsFloat(2.5);
    TypedCell copy(3);
    copyExtendCellValue(&number.cell, copy.cell.value());
    EXPECT_DOUBLE_EQ(copy.cell.value()->asFloat(), 2.5);
    // The target still holds 2.5 here, so the second copy must overwrite a value with null.
    number.cell.value()->setNull(true);
    copyExtendCellValue(&number.cell, copy.cell.value());
    EXPECT_TRUE(copy.cell.value()->isNull());
}
