/*
 * Wraps the engine's expression interfaces: values, nodes, variables, evaluators, parsers and the
 * expression engine itself. Calls go through d(), and objects that come back are adopted, whether
 * they arrive as return values or through the out pointers of parse() and execute(). Handlers and
 * event objects are only lent for the call. XPRVisitNodeImpl works the other way round: the engine
 * calls it, and it wraps the raw node before passing it to visitNode().
 */
#include "TBLExpressions.h"

bool XPRData::isNull() const
{
    // Reads the pointer through interfacePtr() and tests it, so an empty wrapper counts as null
    // instead of being called through.
    IXPRData* data = interfacePtr();
    return !data || data->isNull();
}

void XPRData::assign(const XPRData& source) const
{
    d()->assign(source.interfacePtr());
}

int XPRData::dataType() const
{
    return d()->dataType();
}

QString XPRData::asString() const
{
    return d()->asString();
}

void XPRData::setAsString(QString value) const
{
    d()->setAsString(value);
}

double XPRData::asFloat() const
{
    return d()->asFloat();
}

int XPRData::asInteger() const
{
    return d()->asInteger();
}

void XPRData::setAsInteger(const int& value) const
{
    d()->setAsInteger(value);
}

qint64 XPRData::asInt64() const
{
    return d()->asInt64();
}

quint64 XPRData::asUInt64() const
{
    return d()->asUInt64();
}

GUID XPRData::asGUID() const
{
    // Zeroed first, so a call that leaves result untouched yields the all-zero GUID and not stray
    // memory.
    GUID result = {};
    d()->asGUID(result);
    return result;
}

bool XPRData::asBoolean() const
{
    return d()->asBoolean();
}

void XPRData::setAsBoolean(const bool& value) const
{
    d()->setAsBoolean(value);
}

QVariant XPRData::asVariant() const
{
    return d()->asVariant();
}

// Emptiness differs from null. An unassigned or undefined value, an empty text and a list of no
// items are empty; a null value is not, so isNull() and isEmpty() are never both true for it. An
// integer 0 is not empty either, since other types fall through to false.
bool XPRData::isEmpty() const
{
    IXPRData* data = d();
    // Typed reads of an unassigned or undefined value raise, so the flags come first.
    if (!data->isAssigned() || data->isUndefined())
        return true;
    // Has to come before the list and text tests, or a null text could be read as a string and
    // reported as empty.
    if (data->isNull())
        return false;
    if (data->isList()) {
        // The queried interface arrives with its own reference, and adopting it lets the local
        // wrapper release it on every return. A value that calls itself a list but lacks the
        // interface counts as empty.
        const TBLObjectPtr<IXPRListData> list(
            static_cast<IXPRListData*>(queryInterface(IID_IXPRListData)), TBLAdoptTag());
        return list.isNull() || list.interfacePtr()->count() == 0;
    }
    const int type = data->dataType();
    if (type == 12 || type == 32) // text, and a reference to a text field
        return data->asString().isEmpty();
    return false;
}

void XPRData::setNull(const bool& on) const
{
    d()->setNull(on);
}

XPRData XPRNode::data() const
{
    return tblAdopt<XPRData>(d()->data());
}

QString XPRCustomFunction::name() const
{
    return d()->name();
}

// The integer argument is ignored, and the engine gets a null pointer as its second argument.
void TBLExprEvaluator::addEvent(IUnknown* handler, int) const
{
    d()->addEvent(handler, nullptr);
}

void TBLExprEvaluator::removeEvent(IUnknown* handler) const
{
    d()->removeEvent(handler);
}

XPRData TBLExprEvaluator::evaluate(QString expression) const
{
    return tblAdopt<XPRData>(d()->evaluate(expression));
}

XPRData TBLExprEvaluator::value() const
{
    return tblAdopt<XPRData>(d()->value());
}

// ---- variable nodes

TBLInterfacePtr XPRVarNode::ownerObject() const { return TBLInterfacePtr::adopt(d()->ownerObject()); }
XPRData XPRVarNode::value() const { return tblAdopt<XPRData>(d()->value()); }
int XPRVarNode::varCode() const { return d()->varCode(); }
void XPRVarNode::setVarCode(int code) const { d()->setVarCode(code); }
void XPRVarNode::setAsString(QString value) const { d()->setAsString(value); }
void XPRVarNode::setAsFloat(double value) const { d()->setAsFloat(value); }
void XPRVarNode::setAsInteger(int value) const { d()->setAsInteger(value); }
void XPRVarNode::setAsInt64(qint64 value) const { d()->setAsInt64(value); }
void XPRVarNode::setAsUInt64(quint64 value) const { d()->setAsUInt64(value); }
// The value travels as a GUID through setAsGUID(); no date is converted here.
void XPRVarNode::setAsDateTime(GUID value) const { d()->setAsGUID(value); }
void XPRVarNode::setAsBoolean(bool value) const { d()->setAsBoolean(value); }
void XPRVarNode::setAsInterface(const TBLInterfacePtr& value) const { d()->setAsInterface(value.get()); }
void XPRVarNode::setNull(bool on) const { d()->setNull(on); }
QString XPRVarNode::name() const { return d()->name(); }
void XPRVarNode::setExpressionText(QString text) const { d()->setExpressionText(text); }
bool XPRVarNode::readonlyMarkA() const { return d()->readonlyMarkA(); }
bool XPRVarNode::readonlyMarkB() const { return d()->readonlyMarkB(); }
int XPRVarNode::readonlyMarkC() const { return d()->readonlyMarkC(); }

// ---- parsers

void XPRParser::setSquareBracketChars(int open, int close) const { d()->setSquareBracketChars(open, close); }
void XPRParser::setBraceChars(int open, int close) const { d()->setBraceChars(open, close); }

void XPRParser::parse(const QString& expression, IUnknown* handler, const TBLInterfacePtr& constEvent, int flags,
                      XPRNode& root, const TBLInterfacePtr& functionEvent) const
{
    // The engine writes into a local pointer first. If parse() throws, root keeps its earlier
    // node; if it returns without setting one, root becomes an empty wrapper.
    IXPRNode* node = nullptr;
    d()->parse(expression, handler, constEvent.get(), flags, &node, functionEvent.get());
    root = tblAdopt<XPRNode>(node);
}

void XPRParser::execute(const TBLInterfacePtr& valueEvent, int flags, XPRData& result) const
{
    // Same pattern as parse(): result is replaced only once the call has returned, and becomes
    // empty when no data was set.
    IXPRData* data = nullptr;
    d()->execute(valueEvent.get(), flags, &data);
    result = tblAdopt<XPRData>(data);
}

void XPRParser::setEventHandler(IUnknown* handler) const { d()->setEventHandler(handler); }
XPRDataType XPRParser::resultType() const { return d()->resultType(); }
XPRNode XPRParser::rootNode() const { return tblAdopt<XPRNode>(d()->rootNode()); }
XPRData XPRParser::result() const { return tblAdopt<XPRData>(d()->result()); }
QString XPRParser::translate(IUnknown* handler, int flags) const { return d()->translate(handler, flags); }
void XPRParser::walk(int mode, IUnknown* handler, void* context) const { d()->walk(mode, handler, context); }

XPRParser XPREngine::createParser() const { return tblAdopt<XPRParser>(d()->createParser()); }
// Budgets pass as raw pointers in both directions; nothing here takes ownership, so their lifetime
// is the caller's concern.
XPRTextBudget* XPREngine::exchangeTextBudget(XPRTextBudget* budget) const
{
    return d()->exchangeTextBudget(budget);
}

TBLInterfacePtr XPREngine::typeRegistry() const
{
    return TBLInterfacePtr::adopt(d()->typeRegistry());
}

TBLInterfacePtr XPREngine::functionRegistry() const
{
    return TBLInterfacePtr::adopt(d()->functionRegistry());
}

// ---- node visitors

HRESULT XPRVisitNodeImpl::QueryInterface(REFIID iid, void** out)
{
    // A null out skips this branch and is left to the base class. The cast matters because the
    // interface's address within the object may differ from this.
    if (out && isEqualGUID(iid, IID_IXPRVisitNodeEvent)) {
        *out = static_cast<IXPRVisitNodeEvent*>(this);
        // COM expects a returned interface to carry a reference that the caller later releases.
        AddRef();
        return S_OK;
    }
    return GNoRefInterfaceObject::QueryInterface(iid, out);
}

void XPRVisitNodeImpl::visit(IXPRNode* node, void* context)
{
    // Uses the plain constructor and not tblAdopt, because the node is lent for this call and its
    // reference is not handed over.
    XPRNode held(node);
    visitNode(held, context);
}

// Makes a quoted literal by doubling the single quotes inside and adding one at each end: it's
// becomes 'it''s', and an empty text becomes ''. The inner quotes must be doubled before the outer
// ones are added, or those would be doubled too.
QString tblQuotedText(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}
