#ifndef XPR_XPRGLOBAL_H
#define XPR_XPRGLOBAL_H

// Common declarations of the expression value layer.
//
// The value, node and function classes are compiled into every library that
// uses them, including libraries built with hidden visibility. Their type
// information must stay comparable across those libraries so that a value made
// in one library can be cast to these classes in another; the attribute below
// keeps their vtables and typeinfo at default visibility.

#include <cstdint>

#define XPR_EXPORT __attribute__((visibility("default")))

namespace xpr {

// Type codes of expression values (IXPRData::dataType, factory keys).
enum TypeCode : uint8_t {
    TypeNone = 0,
    TypeNull = 1,
    TypeNullList = 2,
    TypeInteger = 10,
    TypeFloat = 11,
    TypeString = 12,
    TypeBoolean = 13,
    TypeDateTime = 14,
    TypeInterface = 15,
    TypeInt64 = 17,
    TypeBlob = 18,
    TypeGUID = 19,
    TypeIntegerList = 20,
    TypeFloatList = 21,
    TypeStringList = 22,
    TypeBooleanList = 23,
    TypeDateTimeList = 24,
    TypeInterfaceList = 25,
    TypeInt64List = 27,
    TypeGUIDList = 29,
    TypeUInt64 = 70,
    TypeUInt64List = 71
};

// How well a value of one type fits where another is expected.
enum MatchLevel : int32_t { NoMatch = 0, ExactMatch = 1, ConvertibleMatch = 2 };

// Kinds of function objects (IXPRCustomFunction::kind).
enum FunctionKind : int32_t { KindPlain = 0, KindPrefixOperator = 1, KindBinaryOperator = 2, KindFunction = 3 };

// Kinds of expression nodes (IXPRNode::kind).
enum NodeKind : int32_t {
    NodeVariable = 1,
    NodeConstant = 2,
    NodeList = 3,
    NodeOperator = 4,
    NodeCall = 5,
    NodeSubscript = 6
};

} // namespace xpr

#endif
