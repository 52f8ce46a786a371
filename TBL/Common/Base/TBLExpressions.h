#ifndef TBL_TBLEXPRESSIONS_H
#define TBL_TBLEXPRESSIONS_H

#include <QString>
#include <QVariant>
#include <cstdint>

#include "GInterfaceObject.h"
#include "TBLObjectPtr.h"
#include "tblengine/XPREngine.h"

template <> inline const IID& tblInterfaceId<ITBLExprEvaluator>() { return IID_ITBLExprEvaluator; }
template <> inline const IID& tblInterfaceId<IXPRData>() { return IID_IXPRData; }
template <> inline const IID& tblInterfaceId<IXPRNode>() { return IID_IXPRNode; }
template <> inline const IID& tblInterfaceId<IXPRCustomFunction>() { return IID_IXPRCustomFunction; }
template <> inline const IID& tblInterfaceId<IXPRVarNode>() { return IID_IXPRVarNode; }
template <> inline const IID& tblInterfaceId<IXPRParser>() { return IID_IXPRParser; }
template <> inline const IID& tblInterfaceId<IXPREngine>() { return IID_IXPREngine; }

// An expression type code: 10 integer, 11 float, 12 text, 13 boolean,
// 14 date-time, 17 64-bit, 19 GUID, 70 unsigned 64-bit, lists from 20 up.
using XPRDataType = uint8_t;

// One expression value.
class XPRData : public TBLObjectPtr<IXPRData>
{
public:
    using TBLObjectPtr::TBLObjectPtr;
    // True for a null value and for an empty wrapper (no value at all).
    bool isNull() const;

    void assign(const XPRData& source) const;
    int dataType() const;
    QString asString() const;
    void setAsString(QString value) const;
    double asFloat() const;
    int asInteger() const;
    void setAsInteger(const int& value) const;
    qint64 asInt64() const;
    quint64 asUInt64() const;
    GUID asGUID() const;
    // The 16-byte value of type 19.
    GUID asDateTime() const { return asGUID(); }
    bool asBoolean() const;
    void setAsBoolean(const bool& value) const;
    QVariant asVariant() const;
    // Not assigned, undefined, an empty text or a list without items. A null
    // value is not empty; callers test isNull as well.
    bool isEmpty() const;
    void setNull(const bool& on) const;
};

// A node of a parsed expression.
class XPRNode : public TBLObjectPtr<IXPRNode>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    // The node's value holder.
    XPRData data() const;
};

// A variable node as the variable handlers of the sink mode see it.
class XPRVarNode : public TBLObjectPtr<IXPRVarNode>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    // The parser the node belongs to.
    TBLInterfacePtr ownerObject() const;
    // The holder that receives the variable's value.
    XPRData value() const;
    int varCode() const;
    void setVarCode(int code) const;
    void setAsString(QString value) const;
    void setAsFloat(double value) const;
    void setAsInteger(int value) const;
    void setAsInt64(qint64 value) const;
    void setAsUInt64(quint64 value) const;
    // The 16-byte value of type 19.
    void setAsDateTime(GUID value) const;
    void setAsBoolean(bool value) const;
    // "_Record", "_Table" …; for a field-reference type, the field itself.
    void setAsInterface(const TBLInterfacePtr& value) const;
    void setNull(bool on = true) const;
    // The name as written, bracket parts included.
    QString name() const;
    // The node then evaluates text in the parser's table context.
    void setExpressionText(QString text) const;
    // The node denotes a read-only field, a derived field (types 4-6), and
    // the status bits of that field; false, false, 0 when it denotes none.
    bool readonlyMarkA() const;
    bool readonlyMarkB() const;
    int readonlyMarkC() const;
};

// An expression parser; in sink mode every name is asked of the handlers.
class XPRParser : public TBLObjectPtr<IXPRParser>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    void setSquareBracketChars(int open, int close) const;
    void setBraceChars(int open, int close) const;
    // handler answers IXPRQueryVarDataTypeEvent (sink mode) or is null (names
    // resolved by the engine); the interfaces and the integer are not used.
    void parse(const QString& expression, IUnknown* handler, const TBLInterfacePtr& constEvent, int flags,
               XPRNode& root, const TBLInterfacePtr& functionEvent) const;
    void execute(const TBLInterfacePtr& valueEvent, int flags, XPRData& result) const;
    // handler answers IXPRQueryVarValueEvent; asked by the following execute calls.
    void setEventHandler(IUnknown* handler) const;
    XPRDataType resultType() const;
    XPRNode rootNode() const;
    // The value of the last evaluation; empty before one.
    XPRData result() const;
    // The source text with each variable replaced by the token handler gives.
    QString translate(IUnknown* handler, int flags = 0) const;
    // Mode 1 every node, mode 0 variables only; handler answers IXPRVisitNodeEvent.
    void walk(int mode, IUnknown* handler, void* context = nullptr) const;
};

// The expression engine of a root or of a table (parsers bound to it).
class XPREngine : public TBLObjectPtr<IXPREngine>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    XPRParser createParser() const;
    TBLInterfacePtr typeRegistry() const;
    TBLInterfacePtr functionRegistry() const;
    // The budget of the calling thread's text results; see TBLTextBudgetScope.
    XPRTextBudget* exchangeTextBudget(XPRTextBudget* budget) const;
};

// Base of an object that visits the nodes of a parsed expression; the owner
// keeps it alive for the walk.
class XPRVisitNodeImpl : public GNoRefInterfaceObject, public IXPRVisitNodeEvent
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }

    virtual void visitNode(XPRNode& node, void* info) = 0;

private:
    void visit(IXPRNode* node, void* context) override;
};

// The text as a quoted string constant of a filter or expression: in single
// quotes, each single quote doubled. Every user text put into a filter goes through it.
QString tblQuotedText(const QString& text);

// A function or operator object known to an expression engine.
class XPRCustomFunction : public TBLObjectPtr<IXPRCustomFunction>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    QString name() const;
};

// An expression bound to a table or record that tells its handlers when the
// data it reads has changed.
class TBLExprEvaluator : public TBLObjectPtr<ITBLExprEvaluator>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    // handler answers ITBLEvaluatorRefreshValueEvent; it stays registered as
    // long as the evaluator lives. The engine takes no tag: pass 0.
    void addEvent(IUnknown* handler, int tag = 0) const;
    // Unregisters handler at once, also while other references keep the evaluator alive.
    void removeEvent(IUnknown* handler) const;
    // Evaluates expression in the evaluator's context.
    XPRData evaluate(QString expression) const;
    // The evaluator's own expression; empty when it has no value.
    XPRData value() const;
};

#endif
