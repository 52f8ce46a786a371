#ifndef TBLENGINE_XPRENGINE_H
#define TBLENGINE_XPRENGINE_H

// The expression engine as clients see it: parsers, variable nodes, the
// events a client answers, and the type and function registries.

#include "XPRInterfaces.h"

inline constexpr IID IID_IXPRVarNode = {0x362E12F3, 0x7A90, 0x4D1C, {0x81, 0x72, 0x50, 0x23, 0x42, 0x5B, 0xEA, 0x1B}};
inline constexpr IID IID_IXPRParser = {0x7AFF9E6A, 0x37C8, 0x4885, {0xAD, 0x7B, 0x80, 0x15, 0x26, 0x96, 0xB1, 0x4E}};
inline constexpr IID IID_IXPREngine = {0xA647B10F, 0x019F, 0x435E, {0x96, 0xB0, 0x93, 0x09, 0xC1, 0x82, 0x1C, 0xD1}};
inline constexpr IID IID_IXPRFunctionRegistry = {0x2A194953, 0xF4DB, 0x4592, {0xA6, 0x52, 0x6F, 0x5C, 0x39, 0x78, 0x30, 0x08}};
inline constexpr IID IID_IXPRVisitNodeEvent = {0x1B7BBFE0, 0x2A41, 0x4EDA, {0x91, 0xDC, 0x6E, 0xB2, 0x47, 0xF5, 0x44, 0xAF}};

// A variable of a parsed expression. A new node has code -1 and type 0 until
// the data-type event sets them; the code is the client's and never read by the engine.
struct IXPRVarNode : IXPRNode {
    virtual int32_t varCode() = 0;
    virtual void setVarCode(int32_t code) = 0;
    virtual uint8_t dataType() = 0;
    // The holder that receives the variable's value.
    virtual IXPRData* value() = 0;
    virtual void setAsString(const QString& value) = 0;
    virtual void setAsFloat(double value) = 0;
    virtual void setAsInteger(int32_t value) = 0;
    virtual void setAsInt64(int64_t value) = 0;
    virtual void setAsUInt64(uint64_t value) = 0;
    virtual void setAsGUID(const GUID& value) = 0;
    virtual void setAsBoolean(bool value) = 0;
    // An engine object; for field-reference types (30-38) a field, read when set.
    virtual void setAsInterface(IUnknown* value) = 0;
    virtual void setNull(bool value) = 0;
    // Parses text natively in the parser's context; the node then evaluates it.
    virtual void setExpressionText(const QString& text) = 0;
    // The parser the node belongs to.
    virtual IUnknown* ownerObject() = 0;
    // What the node denotes: a field set by setAsInterface (types 30-38), or a
    // single field name given to setExpressionText. A: the field is read-only;
    // B: it is derived (field types 4-6); C: its status bits. false, false, 0
    // when the node denotes no field.
    virtual bool readonlyMarkA() = 0;
    virtual bool readonlyMarkB() = 0;
    virtual int32_t readonlyMarkC() = 0;
protected:
    ~IXPRVarNode() = default;
};

// Sets the type (and the code) of each variable node while parsing; raising ends the parse.
struct IXPRQueryVarDataTypeEvent : IUnknown {
    virtual void queryVarDataType(IXPRVarNode* node, uint8_t& type, void* info) = 0;
protected:
    ~IXPRQueryVarDataTypeEvent() = default;
};

// Asked once per variable node per evaluation; an unanswered node keeps its value.
struct IXPRQueryVarValueEvent : IUnknown {
    virtual void queryVarValue(IXPRVarNode* node, void* info) = 0;
protected:
    ~IXPRQueryVarValueEvent() = default;
};

// Gives the text of a variable node when an expression is written back as text.
struct IXPRTransTokenEvent : IUnknown {
    virtual void transToken(IXPRNode* node, QString& token, void* info) = 0;
protected:
    ~IXPRTransTokenEvent() = default;
};

// Optional: asked while parsing for a call whose name neither a registered
// object nor a built-in accepts, before the parse fails. *function is null on
// entry; an object put there carries one reference for the engine, which
// checks it with the call's arguments and uses it for that call.
struct IXPRQueryFunctionEvent : IUnknown {
    virtual void queryFunction(const QString& name, int32_t argCount, IXPRCustomFunction** function, void* info) = 0;
protected:
    ~IXPRQueryFunctionEvent() = default;
};

struct IXPRVisitNodeEvent : IUnknown {
    virtual void visit(IXPRNode* node, void* context) = 0;
protected:
    ~IXPRVisitNodeEvent() = default;
};

struct IXPRParser : IUnknown {
    virtual void setSquareBracketChars(int32_t open, int32_t close) = 0;
    virtual void setBraceChars(int32_t open, int32_t close) = 0;
    // Without a data-type event the names are resolved natively. The constant
    // event and the flags are accepted and not used. root gets one reference.
    // functionEvent answers IXPRQueryFunctionEvent or is null.
    virtual void parse(const QString& text, IUnknown* dataTypeEvent, IUnknown* constValueEvent, int32_t flags,
                       IXPRNode** root, IUnknown* functionEvent) = 0;
    virtual void setEventHandler(IUnknown* valueEvent) = 0;
    // The result belongs to the parser until the next evaluation; *result gets a reference.
    virtual void execute(IUnknown* valueEvent, int32_t flags, IXPRData** result) = 0;
    virtual uint8_t resultType() = 0;
    virtual IXPRNode* rootNode() = 0;
    virtual IXPRData* result() = 0;
    // The source text with every variable replaced by the token the event gives.
    virtual QString translate(IUnknown* tokenEvent, int32_t flags) = 0;
    // Mode 1: every node in pre-order; mode 0: variable nodes only.
    virtual void walk(int32_t mode, IUnknown* visitor, void* context) = 0;
protected:
    ~IXPRParser() = default;
};

struct IXPRFunctionRegistry : IUnknown {
    virtual void add(IXPRCustomFunction* function) = 0;
    virtual void remove(IXPRCustomFunction* function) = 0;
protected:
    ~IXPRFunctionRegistry() = default;
};

// What the text results of one thread's evaluations (concatenation, Replace,
// case mapping) may still make, in characters, summed over every evaluation it
// is installed for; each result is charged before it is built.
struct XPRTextBudget {
    int64_t left = 0;
    // Set by the first result that did not fit; every text result fails from then on.
    bool spent = false;
};

struct IXPREngine : IUnknown {
    virtual IXPRParser* createParser() = 0;
    virtual IXPRTypeRegistry* typeRegistry() = 0;
    virtual IXPRFunctionRegistry* functionRegistry() = 0;
    // Installs budget (null: none) for the calling thread's evaluations, of every
    // engine; gives the one installed before, which the caller puts back.
    virtual XPRTextBudget* exchangeTextBudget(XPRTextBudget* budget) = 0;
protected:
    ~IXPREngine() = default;
};

#endif
