#ifndef TBLENGINE_EXPRVALUE_H
#define TBLENGINE_EXPRVALUE_H

// The evaluator's own value: a type code of the value layer, a null flag and
// the payload. Lists share their items.

#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

struct IXPRData;

namespace tblengine {
namespace expr {

enum : uint8_t {
    TNone = 0, TNull = 1, TNullList = 2, TInt = 10, TFloat = 11, TStr = 12, TBool = 13, TDate = 14,
    TInt64 = 17, TBlob = 18, TGuid = 19, TListBase = 20, TUInt64 = 70, TUInt64List = 71
};

bool isListType(uint8_t t);
uint8_t listOf(uint8_t scalar);
uint8_t itemOf(uint8_t list);
// The element type of a record-bound value (100-114) for the built-ins:
// records are 10-14, record and group lists lists of those; others unchanged.
uint8_t recordElementType(uint8_t t);
bool isIntType(uint8_t t);
bool isNumType(uint8_t t);
QString typeName(uint8_t t);

struct Value
{
    uint8_t type = TNull;
    bool null = true;
    qint64 i = 0;     // integers, booleans
    double d = 0;     // floats, date-times
    QString s;        // texts
    QVariant other;   // GUID, bytes
    std::shared_ptr<QVector<Value>> list;
    // A value object of a type only its own library knows (registered types); kept as it is.
    std::shared_ptr<IXPRData> data;

    static Value nul(uint8_t t = TNull) { Value v; v.type = t; return v; }
    static Value ofInt(qint64 x, uint8_t t = TInt) { Value v; v.type = t; v.null = false; v.i = x; return v; }
    static Value ofFloat(double x) { Value v; v.type = TFloat; v.null = false; v.d = x; return v; }
    static Value ofDate(double x) { Value v; v.type = TDate; v.null = false; v.d = x; return v; }
    static Value ofStr(const QString& x) { Value v; v.type = TStr; v.null = false; v.s = x; return v; }
    static Value ofBool(bool x) { Value v; v.type = TBool; v.null = false; v.i = x; return v; }
    static Value ofList(uint8_t t, QVector<Value> items)
    {
        Value v; v.type = t; v.null = false; v.list = std::make_shared<QVector<Value>>(std::move(items)); return v;
    }

    double num() const { return type == TFloat || type == TDate ? d : double(i); }
    bool isTrue() const { return !null && type == TBool && i != 0; }
    QString text() const;
    QVariant variant() const;
};

// A stored field value of a data type as a value.
Value fromStored(int dataType, const QVariant& stored);

} // namespace expr
} // namespace tblengine

#endif
