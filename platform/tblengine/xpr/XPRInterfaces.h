#ifndef XPR_XPRINTERFACES_H
#define XPR_XPRINTERFACES_H

// Interfaces of expression values, value factories, nodes and function objects,
// shared by the expression engine and every library that adds values or
// functions to it. Rules for every operation:
//  - an interface returned carries one reference for the caller (null for none);
//  - an interface passed in is borrowed;
//  - failures are thrown as XPRException (or another TBXException);
//  - date-times are day counts since 1899-12-30, the fraction being the time of day.
// The order of the operations is part of the binary interface: append only.

#include <QString>
#include <QVariant>
#include <cstdint>

#include "XPRGlobal.h"
#include "com/ComBase.h"
#include "com/ComStream.h"
#include "tblengine/guids.h"

// Identifiers of the interfaces the expression engine and the value layer share
// beyond the fixed ones.
inline constexpr IID IID_IXPRNode = {0xE52C9782, 0x4094, 0x4BE9, {0xA2, 0x82, 0xB0, 0x24, 0xA1, 0xC5, 0xF5, 0x0F}};
inline constexpr IID IID_IXPRNodeList = {0xEB57ED03, 0x572B, 0x4CF1, {0x80, 0xBB, 0xA6, 0x8A, 0x62, 0x5D, 0x5A, 0x82}};
inline constexpr IID IID_IXPRTypeRegistry = {0x129DA063, 0xC322, 0x4932, {0x97, 0xC6, 0xB5, 0xA3, 0x70, 0x55, 0x3E, 0xA2}};

struct IXPRCustomFunction;
struct IXPRNodeList;

// One expression value: a scalar, a list, or a value an engine adds.
struct IXPRData : IUnknown {
    virtual void assign(IXPRData* other) = 0;
    virtual void clear() = 0;
    virtual bool equals(IXPRData* other, bool strictNull) = 0;
    virtual uint8_t dataType() = 0;
    virtual QString asString() = 0;
    virtual void setAsString(const QString& value) = 0;
    virtual double asFloat() = 0;
    virtual void setAsFloat(double value) = 0;
    virtual int32_t asInteger() = 0;
    virtual void setAsInteger(int32_t value) = 0;
    virtual int64_t asInt64() = 0;
    virtual void setAsInt64(int64_t value) = 0;
    virtual uint64_t asUInt64() = 0;
    virtual void setAsUInt64(uint64_t value) = 0;
    virtual void asGUID(GUID& result) = 0;
    virtual void setAsGUID(const GUID& value) = 0;
    virtual bool asBoolean() = 0;
    virtual void setAsBoolean(bool value) = 0;
    virtual intptr_t asPointer() = 0;
    virtual void setAsPointer(intptr_t value) = 0;
    virtual IUnknown* asInterface() = 0;
    virtual void setAsInterface(IUnknown* value) = 0;
    virtual QVariant asVariant() = 0;
    virtual void setAsVariant(const QVariant& value) = 0;
    virtual bool isNull() = 0;
    virtual void setNull(bool value) = 0;
    virtual bool isUndefined() = 0;
    virtual void setUndefined(bool value) = 0;
    virtual bool isAssigned() = 0;
    virtual void setAssigned(bool value) = 0;
    virtual bool userFlag() = 0;
    virtual void setUserFlag(bool value) = 0;
    virtual bool isInterface() = 0;
    virtual bool isList() = 0;
    virtual void loadFromIStream(IStream* stream) = 0;
    virtual void saveToIStream(IStream* stream) = 0;
protected:
    ~IXPRData() = default;
};

// Item access of a list value; index errors raise.
struct IXPRListData : IUnknown {
    virtual void add(const QVariant& value) = 0;
    virtual void clear() = 0;
    virtual void sort(bool ascending) = 0;
    virtual void appendRange(IXPRListData* source, int32_t start, int32_t count) = 0;
    virtual bool contains(const QVariant& value) = 0;
    virtual int32_t count() = 0;
    virtual bool itemIsNull(int32_t index) = 0;
    virtual bool checkIndex(int32_t index) = 0;
    virtual int32_t itemAsInteger(int32_t index) = 0;
    virtual int64_t itemAsInt64(int32_t index) = 0;
    virtual uint64_t itemAsUInt64(int32_t index) = 0;
    virtual void itemAsGUID(int32_t index, GUID& result) = 0;
    virtual double itemAsFloat(int32_t index) = 0;
    virtual QString itemAsString(int32_t index) = 0;
    virtual bool itemAsBoolean(int32_t index) = 0;
    virtual intptr_t itemAsPointer(int32_t index) = 0;
    virtual IUnknown* itemAsInterface(int32_t index) = 0;
    virtual QVariant itemAsVariant(int32_t index) = 0;
    virtual bool listFlag() = 0;
    virtual void setListFlag(bool value) = 0;
protected:
    ~IXPRListData() = default;
};

// Makes values of one type code.
struct IXPRDataFactory : IUnknown {
    virtual uint8_t typeCode() = 0;
    virtual IXPRData* createData() = 0;
    virtual int32_t matchType(uint8_t type) = 0;
protected:
    ~IXPRDataFactory() = default;
};

// The expression engine's registry of value types, handed to every function
// object it registers.
struct IXPRTypeRegistry : IUnknown {
    // Refuses a code that is already registered.
    virtual void add(IXPRDataFactory* factory) = 0;
    virtual void remove(uint8_t type) = 0;
    virtual bool contains(uint8_t type) = 0;
    // 0 no fit, 1 the same type, 2 convertible.
    virtual int32_t conversionLevel(uint8_t from, uint8_t to) = 0;
    // True when a null operand makes a result null.
    virtual bool nullRule() = 0;
    virtual IXPRData* createData(uint8_t type) = 0;
protected:
    ~IXPRTypeRegistry() = default;
};

// A node of a parsed expression.
struct IXPRNode : IUnknown {
    // Computes the node's value object.
    virtual void evaluate() = 0;
    virtual int32_t kind() = 0;
    virtual IXPRNode* parent() = 0;
    virtual IXPRNode* left() = 0;
    virtual IXPRNode* right() = 0;
    virtual QString text() = 0;
    virtual intptr_t tag() = 0;
    virtual void setTag(intptr_t tag) = 0;
    virtual uint8_t valueType() = 0;
    virtual QString asString() = 0;
    virtual double asFloat() = 0;
    virtual int32_t asInteger() = 0;
    virtual bool asBoolean() = 0;
    virtual QVariant asVariant() = 0;
    virtual bool isNull() = 0;
    virtual bool isUndefined() = 0;
    virtual QString name() = 0;
    virtual IXPRCustomFunction* function() = 0;
    virtual int32_t argCount() = 0;
    virtual IXPRNodeList* args() = 0;
    virtual IXPRData* data() = 0;
protected:
    ~IXPRNode() = default;
};

// The arguments of a call node.
struct IXPRNodeList : IUnknown {
    virtual int32_t count() = 0;
    virtual IXPRNode* item(int32_t index) = 0;
protected:
    ~IXPRNodeList() = default;
};

// What the engine knows of every function and operator object.
struct IXPRCustomFunction : IUnknown {
    virtual QString name() = 0;
    virtual QString auxText() = 0;
    virtual QString group() = 0;
    virtual QString helpText() = 0;
    virtual int32_t kind() = 0;
    virtual uint8_t priority() = 0;
    virtual uint8_t resultType() = 0;
    virtual bool auxFlag() = 0;
    virtual IXPRTypeRegistry* typeRegistry() = 0;
    virtual void setTypeRegistry(IXPRTypeRegistry* registry) = 0;
protected:
    ~IXPRCustomFunction() = default;
};

// A function called with an argument list. check answers 0 (no fit), 1 (exact)
// or 2 (with conversions).
struct IXPRFunction : IXPRCustomFunction {
    virtual int32_t check(int32_t argc, IXPRNodeList* args) = 0;
    virtual void evaluate(int32_t argc, IXPRNodeList* args, IXPRData* result) = 0;
    virtual QString auxText2() = 0;
protected:
    ~IXPRFunction() = default;
};

struct IXPRUnaryOperator : IXPRCustomFunction {
    virtual int32_t check(IXPRNode* operand) = 0;
    virtual void evaluate(IXPRNode* operand, IXPRData* result) = 0;
protected:
    ~IXPRUnaryOperator() = default;
};

struct IXPRBinaryOperator : IXPRCustomFunction {
    virtual int32_t check(IXPRNode* left, IXPRNode* right) = 0;
    virtual void evaluate(IXPRNode* left, IXPRNode* right, IXPRData* result) = 0;
protected:
    ~IXPRBinaryOperator() = default;
};

#endif
