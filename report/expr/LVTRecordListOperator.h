#ifndef LVT_LVTRECORDLISTOPERATOR_H
#define LVT_LVTRECORDLISTOPERATOR_H

#include "LVTFunc.h"

// "+", "-", "*", "/" and "Div" between a float record list and a number: each
// result item is the operand item's record with the computed value, the operand
// left as it was. A field variable on the number side is read again with each
// item made current.
class CLVTRecordListBinaryOperator : public CLVTDescribed<CXPRCustomBinaryOperator>
{
public:
    enum Operation { Add, Subtract, Multiply, Divide, IntDiv };

    // listOnLeft: "list OP number", else "number OP list".
    CLVTRecordListBinaryOperator(Operation operation, bool listOnLeft, uint8_t resultType);

    using CXPRCustomBinaryOperator::check;
    int32_t check(CXPRCustomNode* left, CXPRCustomNode* right) override;
    void evaluate(IXPRNode* left, IXPRNode* right, IXPRData* result) override;

    // The arithmetic on two numbers; NaN stands for a null item.
    double apply(double a, double b) const;

private:
    Operation m_operation;
    bool m_listOnLeft;
};

#endif
