/*
 * Applies one arithmetic operation between each item of a float record list and a number, with the
 * list on either side. check decides whether the operand types fit, evaluate walks the list and
 * apply does the sum for one pair. The number is read once for the whole list, unless its node is
 * a field variable, which is read again for each item's record. Null items pass through, and
 * computed values go into twins that keep the item's record.
 */
#include "LVTRecordListOperator.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "CLVTRecordListData.h"
#include "CLVTTable.h"
#include "LVTExprParser.h"
#include "LVTFieldVars.h"
#include "LVTValueObject.h"

namespace {

const CLVTFuncInfo infoOf(CLVTRecordListBinaryOperator::Operation operation, uint8_t resultType)
{
    // The names are indexed by the operation, so they must keep the order of the enum; the
    // priority test below also needs Add and Subtract to come first.
    static const char* const names[] = {"+", "-", "*", "/", "Div"};
    const uint8_t priority = operation <= CLVTRecordListBinaryOperator::Subtract ? 40 : 50;
    return CLVTFuncInfo{names[operation], nullptr, nullptr, resultType, priority};
}

const double nullItem = std::numeric_limits<double>::quiet_NaN();

// Nearest 64-bit integer, halves to the even neighbour; false outside the range.
bool roundToEven(double x, int64_t& out)
{
    // The limit lies just under 2^63, about 9.223e18, so the cast below cannot overflow; NaN and
    // infinities are refused as well.
    if (!std::isfinite(x) || std::fabs(x) >= 9.2e18)
        return false;
    // nearbyint follows the current rounding mode, so the mode is set for this one call and then
    // put back for the rest of the thread. With it 2.5 gives 2 and 3.5 gives 4.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    out = int64_t(std::nearbyint(x));
    std::fesetround(mode);
    return true;
}

}

CLVTRecordListBinaryOperator::CLVTRecordListBinaryOperator(Operation operation, bool listOnLeft, uint8_t resultType)
    : CLVTDescribed(infoOf(operation, resultType)), m_operation(operation), m_listOnLeft(listOnLeft)
{
}

int32_t CLVTRecordListBinaryOperator::check(CXPRCustomNode* left, CXPRCustomNode* right)
{
    const int32_t level = m_listOnLeft ? matchOperands(106, 11, left, right) : matchOperands(11, 106, left, right);
    if (level != 0)
        return level;
    // The registry does not widen integers to floats; "T.Price[] * 2" must still work.
    CXPRCustomNode* list = m_listOnLeft ? left : right;
    CXPRCustomNode* number = m_listOnLeft ? right : left;
    // An integer number (10) is accepted at level 2, the level of a conversion, provided the other
    // operand matches a float list.
    return number->valueType() == 10 && typeMatch(list->valueType(), 106) != 0 ? 2 : 0;
}

// IntDiv rounds both operands first and then cuts the quotient towards zero: 7.5 Div 2 becomes 8 /
// 2 = 4, and -7 Div 2 gives -3.
double CLVTRecordListBinaryOperator::apply(double a, double b) const
{
    switch (m_operation) {
    case Add:
        return a + b;
    case Subtract:
        return a - b;
    case Multiply:
        return a * b;
    case Divide:
        return a / b;
    case IntDiv: {
        int64_t x = 0;
        int64_t y = 0;
        // A divisor that rounds to 0 has no integer quotient: the item reads null.
        if (!roundToEven(a, x) || !roundToEven(b, y) || y == 0)
            return nullItem;
        if (x == std::numeric_limits<int64_t>::min() && y == -1)
            return nullItem;
        return double(x / y);
    }
    }
    return nullItem;
}

void CLVTRecordListBinaryOperator::evaluate(IXPRNode* left, IXPRNode* right, IXPRData* result)
{
    IXPRNode* listNode = m_listOnLeft ? left : right;
    IXPRNode* numberNode = m_listOnLeft ? right : left;
    auto* out = dynamic_cast<CLVTRecordListData*>(result);
    if (!out)
        return;
    const bool perRecord = dynamic_cast<CLVTFieldVar*>(CLVTCustomExprParser::varOfNode(numberNode)) != nullptr;
    // Clearing comes before the operands are looked at, so an empty list or an operand that is no
    // record list leaves an empty result.
    out->clear();
    listNode->evaluate();
    LVTDataPtr data = lvtNodeData(listNode);
    auto* list = lvtDataAs<CLVTRecordListData>(data.get());
    if (!list || list->count() == 0)
        return;
    CLVTDataWithRecord* first = list->entryAt(0);
    // The guard is set up before the number is read or any record is made current, and it lives
    // until the function returns, so it spans every record change in the loop.
    LVTCurrentRecordGuard guard(first ? first->tableObject() : nullptr);
    numberNode->evaluate();
    bool numberNull = numberNode->isNull();
    double number = numberNull ? 0 : numberNode->asFloat();
    // Only with the list on the left does a single null item make the whole result null; with the
    // number on the left the loop copies that item and sets no flag on the list.
    if (m_listOnLeft && list->count() == 1 && list->itemIsNull(0)) {
        out->append(first);
        out->setNull(true);
        return;
    }
    for (int32_t i = 0; i < list->count(); ++i) {
        CLVTDataWithRecord* item = list->entryAt(i);
        // Missing entries are dropped, so the result can be shorter than the operand.
        if (!item)
            continue;
        // Making the item current first lets the field variable read the same record: prices 2 and
        // 3 times a quantity field holding 10 and 20 give 20 and 60.
        if (perRecord && item->tableObject()) {
            item->tableObject()->setDataWithRecord(item);
            numberNode->evaluate();
            numberNull = numberNode->isNull();
            number = numberNull ? 0 : numberNode->asFloat();
        }
        CLVTValueObject* value = item->valueObject();
        // A null item stays as it is; any other result goes into a twin of its own.
        if (value->isNull()) {
            out->append(item);
            continue;
        }
        const auto computed = LVTComPtr<CLVTDataWithRecord>::adopt(item->twin());
        if (!numberNull) {
            const double x = value->asFloat();
            // The operand order matters for "-", "/" and "Div": for the items 3 and 4, list - 10
            // gives -7 and -6, while 10 - list gives 7 and 6.
            const double y = m_listOnLeft ? apply(x, number) : apply(number, x);
            // NaN means null for IntDiv alone; from the other operations, as with 0 / 0, it is
            // stored as an ordinary value.
            if (m_operation != IntDiv || !std::isnan(y)) {
                computed->valueObject()->setAsFloat(y);
                computed->valueObject()->setNull(false);
            }
        }
        out->append(computed.get());
    }
}
