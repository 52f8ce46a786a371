#ifndef TBLENGINE_VALUES_H
#define TBLENGINE_VALUES_H

// Stored forms of field values and the conversions between them. A null value
// is an invalid QVariant; otherwise the stored type depends on the data type:
// text QString, boolean bool, small integers int, floats and date-times double
// (date-times as day counts), bytes QByteArray, 64-bit qlonglong/qulonglong,
// GUID QUuid, variant any QVariant.

#include <QDateTime>
#include <QString>
#include <QVariant>

#include "com/ComBase.h"

namespace tblengine {

bool isTextType(int dataType);
bool isIntegerType(int dataType);
int storageKindOf(int dataType, int fieldType);
uint8_t xprTypeOf(int dataType);

double dateTimeToDays(const QDateTime& dt);
// False for day counts outside the engine's dates (and for NaN).
bool daysInRange(double days);
// Raises "Invalid date/time constant" outside them.
QDateTime daysToDateTime(double days);
QString daysToString(double days);
bool parseDateTime(const QString& text, double* days);

QString storedToString(int dataType, const QVariant& v);
qint64 storedToInt64(int dataType, const QVariant& v);
quint64 storedToUInt64(int dataType, const QVariant& v);
double storedToDouble(int dataType, const QVariant& v);
bool storedToBool(int dataType, const QVariant& v);
GUID storedToGUID(int dataType, const QVariant& v);
QVariant storedToVariant(int dataType, const QVariant& v);

// Conversion into the stored form; raises TBLFieldException naming the field.
QVariant storedFromString(int dataType, const QString& text, const QString& fieldName);
QVariant storedFromVariant(int dataType, const QVariant& v, const QString& fieldName);
QVariant storedFromDouble(int dataType, double v, const QString& fieldName);
QVariant storedFromGUID(int dataType, const GUID& g, const QString& fieldName);

// Converts a value stored for another data type; false when it does not convert.
bool convertStored(int fromType, const QVariant& v, int toType, QVariant* out);

// Sort order: nulls first, then by value.
int compareStored(int dataType, const QVariant& a, const QVariant& b);
bool equalStored(const QVariant& a, const QVariant& b);

GUID uuidToGUID(const QUuid& u);
QUuid guidToUuid(const GUID& g);

} // namespace tblengine

#endif
