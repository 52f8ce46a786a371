/*
 * Passes typed reads, writes, flags and stream calls on to the value object its holder supplies.
 * The holder is asked for that object on every call and the result is used unchecked, so
 * valueObject() must return a live object whenever one of these runs.
 */
#include "CLVTValueForwarder.h"

#include "LVTValueObject.h"

bool CLVTValueForwarder::asBoolean() { return valueObject()->asBoolean(); }
double CLVTValueForwarder::asDateTime() { return valueObject()->asDateTime(); }
double CLVTValueForwarder::asFloat() { return valueObject()->asFloat(); }
int CLVTValueForwarder::asInteger() { return valueObject()->asInteger(); }
QString CLVTValueForwarder::asString() { return valueObject()->asString(); }
QVariant CLVTValueForwarder::asVariant() { return valueObject()->asVariant(); }
// Taken from the holder rather than the value object, so the holder's current type is what callers
// see.
int CLVTValueForwarder::getDataType() { return valueDataType(); }
bool CLVTValueForwarder::isAssigned() { return valueObject()->isAssigned(); }
bool CLVTValueForwarder::isNull() { return valueObject()->isNull(); }
void* CLVTValueForwarder::rawData() { return valueObject()->rawData(); }
// Only the value is cleared; the holder's other state, such as the records of a CLVTGroup,
// remains.
void CLVTValueForwarder::clear() { valueObject()->clear(); }
void CLVTValueForwarder::setAsBoolean(bool value) { valueObject()->setAsBoolean(value); }
void CLVTValueForwarder::setAsDateTime(double value) { valueObject()->setAsDateTime(value); }
void CLVTValueForwarder::setAsFloat(double value) { valueObject()->setAsFloat(value); }
void CLVTValueForwarder::setAsInteger(int value) { valueObject()->setAsInteger(value); }
void CLVTValueForwarder::setAsString(const QString& value) { valueObject()->setAsString(value); }
void CLVTValueForwarder::setAsVariant(const QVariant& value) { valueObject()->setAsVariant(value); }
void CLVTValueForwarder::setAssigned(bool value) { valueObject()->setAssigned(value); }
void CLVTValueForwarder::setNull(bool value) { valueObject()->setNull(value); }
void CLVTValueForwarder::setRawData(void* data) { valueObject()->setRawData(data); }
// Streams cover the value object alone, and nothing of the holder's own fields is read or written
// here.
void CLVTValueForwarder::loadFromStream(IStream* stream) { valueObject()->loadFromStream(stream); }
void CLVTValueForwarder::saveToStream(IStream* stream) { valueObject()->saveToStream(stream); }
