/*
 * Implements one report parameter as a name, types, a length, a prompt and default text around a
 * value object. The value object is handed the parameter itself as its type source, so the data
 * type has to be in place before a value is set. Setting a default evaluates it straight away into
 * the value, whereas loading just stores the default text and takes the value from an attribute of
 * its own.
 */
#include "LVTParameter.h"

#include "LVTDataTypes.h"
#include "LVTExprParser.h"
#include "LVTValueObject.h"
#include "LVTValueTransfer.h"
#include "LVTXmlUtils.h"
#include "TBXUtils.h"
#include "LVTQueryFace.h"

class CLVTParameterPrivate
{
public:
    explicit CLVTParameterPrivate(ILVTFunGetDataType* owner)
        : value(owner)
    {
    }

    QString name;
    int32_t dataLength = 0;
    // Set, loaded and saved independently of dataType, with nothing here keeping the two in step.
    int32_t designDataType = 1;
    int32_t dataType = 1;
    QString defaultValue;
    QString prompt;
    CLVTValueObject value;
};

// The value object receives this pointer before d is assigned, so its constructor must not call
// back for the data type: getDataType reads through d.
CLVTParameter::CLVTParameter(const QString& name, int32_t dataType)
    : d(new CLVTParameterPrivate(this))
{
    d->name = name;
    d->dataType = dataType;
}

CLVTParameter::~CLVTParameter()
{
    delete d;
}

HRESULT CLVTParameter::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTParameter, static_cast<ILVTParameter*>(this), out))
        return S_OK;
    if (lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

// The typed getters and setters forward to the value object, and conversion is left to it. The
// parameter adds no check of its own, not even of the data length.
bool CLVTParameter::asBoolean() { return d->value.asBoolean(); }
double CLVTParameter::asDateTime() { return d->value.asDateTime(); }
double CLVTParameter::asFloat() { return d->value.asFloat(); }
int32_t CLVTParameter::asInteger() { return d->value.asInteger(); }
QString CLVTParameter::asString() { return d->value.asString(); }
QVariant CLVTParameter::asVariant() { return d->value.asVariant(); }
int32_t CLVTParameter::getDataLength() { return d->dataLength; }
int32_t CLVTParameter::getDataType() { return d->dataType; }
QString CLVTParameter::getDefaultValue() { return d->defaultValue; }
bool CLVTParameter::isAssigned() { return d->value.isAssigned(); }
QString CLVTParameter::getName() { return d->name; }
QString CLVTParameter::getPrompt() { return d->prompt; }
void CLVTParameter::setAsBoolean(bool value) { d->value.setAsBoolean(value); }
void CLVTParameter::setAsDateTime(double value) { d->value.setAsDateTime(value); }
void CLVTParameter::setAsFloat(double value) { d->value.setAsFloat(value); }
void CLVTParameter::setAsInteger(int32_t value) { d->value.setAsInteger(value); }
void CLVTParameter::setAsString(const QString& value) { d->value.setAsString(value); }
void CLVTParameter::setAsVariant(const QVariant& value) { d->value.setAsVariant(value); }
// Stored without looking at the current value. CLVTUserParamVar::evaluate applies the limit when
// an expression uses the parameter.
void CLVTParameter::setDataLength(int32_t value) { d->dataLength = value; }
void CLVTParameter::setName(const QString& value) { d->name = value; }
void CLVTParameter::setPrompt(const QString& value) { d->prompt = value; }
int32_t CLVTParameter::designDataType() const { return d->designDataType; }
void CLVTParameter::setDesignDataType(int32_t value) { d->designDataType = value; }
CLVTValueObject* CLVTParameter::value() const { return &d->value; }

void CLVTParameter::setDataType(int32_t value)
{
    // Content stored under the old type is dropped by the value when next touched.
    d->dataType = value;
}

void CLVTParameter::setDefaultValue(const QString& value)
{
    d->defaultValue = value;
    // Clearing the default removes the text only. A value that an earlier default or a setter
    // produced stays in place.
    if (value.isEmpty())
        return;
    // The smart pointer releases the parser when the method returns, so the result has to be used
    // up before then.
    const LVTComPtr<CLVTExprParser> parser(new CLVTExprParser);
    parser->setText(value);
    // For a list type the text is kept and given to the parser, but it is not evaluated and the
    // value stays untouched.
    if (!isListDataType(d->dataType))
        assignValueObject(parser->evaluate(), &d->value);
}

void CLVTParameter::loadFromXML(const QDomElement& element)
{
    d->name = element.attribute(QStringLiteral("Name"));
    d->prompt = element.attribute(QStringLiteral("Prompt"));
    // Assigned directly, not through setDefaultValue, so loading does not evaluate the expression
    // or let it alter the value.
    d->defaultValue = element.attribute(QStringLiteral("DefaultValue"));
    // A missing or non-numeric attribute gives 0 in these three fields, whereas a newly built
    // parameter starts with a design type of 1.
    d->designDataType = strToIntDef(element.attribute(QStringLiteral("DesignDataType")), 0);
    d->dataType = strToIntDef(element.attribute(QStringLiteral("DataType")), 0);
    d->dataLength = strToIntDef(element.attribute(QStringLiteral("DataLength")), 0);
    // Comes after DataType because the value object takes its type from this parameter. Without
    // the attribute, the value is left as it was.
    if (element.hasAttribute(QStringLiteral("Value")))
        d->value.setAsString(element.attribute(QStringLiteral("Value")));
}

void CLVTParameter::saveToXML(QDomElement& element)
{
    element.setAttribute(QStringLiteral("Name"), d->name);
    element.setAttribute(QStringLiteral("DesignDataType"), QString::number(d->designDataType));
    element.setAttribute(QStringLiteral("DataType"), QString::number(d->dataType));
    element.setAttribute(QStringLiteral("Prompt"), d->prompt);
    element.setAttribute(QStringLiteral("DataLength"), QString::number(d->dataLength));
    element.setAttribute(QStringLiteral("DefaultValue"), d->defaultValue);
    // An unassigned value leaves the attribute out, which loading reads as nothing to set. List
    // types write no value even when one is assigned.
    if (!isListDataType(d->dataType) && d->value.isAssigned())
        element.setAttribute(QStringLiteral("Value"), d->value.asString());
}
