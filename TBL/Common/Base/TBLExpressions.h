#ifndef TBL_TBLEXPRESSIONS_H
#define TBL_TBLEXPRESSIONS_H

#include <QString>
#include <QVariant>
#include <cstdint>

#include "TBLObjectPtr.h"
#include "platform/tblengine/xpr/XPRInterfaces.h"

template <> inline const IID& tblInterfaceId<ITBLExprEvaluator>() { return IID_ITBLExprEvaluator; }
template <> inline const IID& tblInterfaceId<IXPRData>() { return IID_IXPRData; }
template <> inline const IID& tblInterfaceId<IXPRNode>() { return IID_IXPRNode; }
template <> inline const IID& tblInterfaceId<IXPRCustomFunction>() { return IID_IXPRCustomFunction; }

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
class XPRVarNode;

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
    // Evaluates expression in the evaluator's context.
    XPRData evaluate(QString expression) const;
    // The evaluator's own expression; empty when it has no value.
    XPRData value() const;
};

#endif
