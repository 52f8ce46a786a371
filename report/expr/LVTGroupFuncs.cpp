/*
 * Splits a record list into groups and picks one record out of each group. Group walks the list
 * once, reads a key for each entry and opens a new group whenever the key differs from the one
 * before; Max takes a group list and appends one entry per group. Both run the base evaluate first
 * and hand over their outcome through the result object, which they fill only if it is of the list
 * class they expect.
 */
#include "LVTGroupFuncs.h"

#include <limits>

#include "CLVTDBHelp.h"
#include "CLVTGroup.h"
#include "CLVTRecordListData.h"
#include "CLVTTable.h"
#include "GInterfaceObject.h"
#include "LVTException.h"
#include "lvtengine/CLVTDataSource.h"

namespace {

// The item that opens a group gives it its table, data type and level. A null key is stored as a
// null value, which evaluate later tests to decide whether the whole result is null.
CLVTGroup* newGroupFor(CLVTDataWithRecord* item, const QVariant& key)
{
    auto* group = new CLVTGroup(item->tableObject(), item->dataType());
    group->setLevel(item->level());
    if (key.isNull())
        group->valueObject()->setNull(true);
    else
        group->valueObject()->setAsVariant(key);
    return group;
}

// Fills groups from the list's items in order.
template <class KeyOf>
void buildGroups(CLVTRecordListData* list, KeyOf keyOf, QList<LVTComPtr<CLVTGroup>>& groups)
{
    CLVTDataWithRecord* first = list->count() > 0 ? list->entryAt(0) : nullptr;
    if (!first)
        return;
    // The first entry decides for the whole list: with a record behind it the entries are grouped,
    // without one the list becomes the single group CLVTDBHelp finds for the table name and data
    // type, or nothing if it finds none.
    if (first->recordObject()) {
        QVariant last;
        for (int32_t i = 0; i < list->count(); ++i) {
            CLVTDataWithRecord* item = list->entryAt(i);
            if (!item)
                continue;
            const QVariant key = keyOf(item);
            // Only neighbours are compared, so the keys 1, 1, 2, 1 give three groups. The isEmpty
            // test is needed for a null first key, which would equal the still unset last and
            // leave no group to append to.
            if (groups.isEmpty() || key != last) {
                groups.append(LVTComPtr<CLVTGroup>(newGroupFor(item, key)));
                last = key;
            }
            groups.last()->appendRecord(item->recordObject());
        }
        return;
    }
    const QString tableName = first->tableObject() ? first->tableObject()->name() : QString();
    if (CLVTGroup* empty = CLVTDBHelp::instance()->findGroup(tableName, first->dataType()))
        groups.append(LVTComPtr<CLVTGroup>(empty));
}

}

CLVTDBGroupFunc::CLVTDBGroupFunc(uint8_t resultType)
    : CLVTFunc(CLVTFuncInfo{"Group", "报表", nullptr, resultType, 0})
{
}

int32_t CLVTDBGroupFunc::check(int32_t argc, CXPRNodeList* args)
{
    if (argc != 1 && argc != 2)
        return 0;
    // The list type lies five below the group type: a result type of 112 asks for a first argument
    // of type 107.
    return lvtTypeMatch(args->nodeAt(0)->valueType(), uint8_t(resultType() - 5));
}

void CLVTDBGroupFunc::evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result)
{
    CXPRCustomFunction::evaluate(argc, args, result);
    if (argc != 1 && argc != 2)
        LVTException::raise(QStringLiteral("Group函数目前不支持两个以上参数!"));
    auto* out = dynamic_cast<CLVTGroupListData*>(result);
    LVTDataPtr data = lvtNodeData(args->nodeAt(0));
    auto* list = lvtDataAs<CLVTRecordListData>(data.get());
    if (!out)
        return;
    QList<LVTComPtr<CLVTGroup>> groups;
    if (list && argc == 1) {
        auto keyOf = [](CLVTDataWithRecord* item) { return item->isNull() ? QVariant() : item->asVariant(); };
        buildGroups(list, keyOf, groups);
    } else if (list) {
        CXPRCustomNode* keyNode = args->nodeAt(1);
        CLVTTable* table = list->count() > 0 && list->entryAt(0) ? list->entryAt(0)->tableObject() : nullptr;
        // The key pass below moves the table's current record, so the guard is set up before the
        // first item is read.
        LVTCurrentRecordGuard guard(table);
        auto keyOf = [keyNode](CLVTDataWithRecord* item) {
            // The item is made current before the key node is evaluated; the other way round the
            // key would be read from the preceding item's record.
            if (item->tableObject())
                item->tableObject()->setDataWithRecord(item);
            keyNode->evaluate();
            return keyNode->isNull() ? QVariant() : keyNode->asVariant();
        };
        buildGroups(list, keyOf, groups);
    }
    // The groups are complete before out is cleared, so a key expression that throws never gets
    // this far.
    out->clear();
    for (const auto& group : qAsConst(groups)) {
        out->append(group.get());
        group->buildIndexes();
    }
    // Read before groups is cleared, as it looks at the first group. Keys that are all null form
    // one null group and make the result null; a null key next to another key gives two groups and
    // a result that is not null, and so does a list without groups.
    const bool null = groups.size() == 1 && groups.first()->valueObject()->isNull();
    groups.clear();
    out->setNull(null);
    if (!null)
        out->setUndefined(false);
}

CLVTMaxGroupSStatFunc::CLVTMaxGroupSStatFunc() : CLVTFunc(CLVTFuncInfo{"Max", "统计函数", nullptr, 106, 0})
{
}

int32_t CLVTMaxGroupSStatFunc::check(int32_t argc, CXPRNodeList* args)
{
    return matchArguments({112, 12}, argc, args);
}

void CLVTMaxGroupSStatFunc::evaluate(int32_t argc, CXPRNodeList* args, CXPRCustomData* result)
{
    CXPRCustomFunction::evaluate(argc, args, result);
    auto* out = dynamic_cast<CLVTRecordListData*>(result);
    if (!out || argc != 2)
        return;
    out->clear();
    LVTDataPtr data = lvtNodeData(args->nodeAt(0));
    auto* groups = lvtDataAs<CLVTGroupListData>(data.get());
    // A null group list gives a null result, while an empty one gives an empty list that is
    // defined.
    if (!groups || groups->isNull()) {
        out->setNull(true);
        return;
    }
    out->setUndefined(false);
    if (groups->count() == 0 || !groups->entryAt(0))
        return;
    CLVTTable* table = groups->entryAt(0)->tableObject();
    const QString column = args->nodeAt(1)->asString();
    CLVTDataSource* source = table ? table->dataSourceObject() : nullptr;
    // Looked up once, through the first group's table. If field is null the inner loop is skipped,
    // yet each group still adds an entry, with a null record, so entries and groups keep the same
    // positions.
    CLVTFieldSchema* field = source ? source->findField(column) : nullptr;
    for (int32_t g = 0; g < groups->count(); ++g) {
        CLVTGroup* group = groups->entryAt(g);
        CLVTRecord* best = nullptr;
        // Minus infinity, so that no value of the column is too small to win.
        double max = -std::numeric_limits<double>::infinity();
        for (int i = 0; field && group && i < group->recordCount(); ++i) {
            CLVTRecord* record = group->recordAt(i);
            // A missing record takes the running maximum as its value and so can't win the strict
            // comparison. The same comparison keeps the earliest of equal values: 3, 7, 7 selects
            // the second record.
            const double x = record ? field->asFloat(record) : max;
            if (x > max) {
                max = x;
                best = record;
            }
        }
        out->append(LVTComPtr<CLVTDataWithRecord>(new CLVTDataWithRecord(table, best, column)).get());
    }
}
