#include "TBLExpressions.h"

bool XPRData::isNull() const
{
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

bool XPRData::isEmpty() const
{
    IXPRData* data = d();
    // Typed reads of an unassigned or undefined value raise, so the flags come first.
    if (!data->isAssigned() || data->isUndefined())
        return true;
    if (data->isNull())
        return false;
    if (data->isList()) {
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

void TBLExprEvaluator::addEvent(IUnknown* handler, int) const
{
    d()->addEvent(handler, nullptr);
}

XPRData TBLExprEvaluator::evaluate(QString expression) const
{
    return tblAdopt<XPRData>(d()->evaluate(expression));
}

XPRData TBLExprEvaluator::value() const
{
    return tblAdopt<XPRData>(d()->value());
}
