/*
 * Turns a type code into a new value in three steps: dataFactoryClass finds the class for the
 * code, createFactory makes a factory, and createData makes the value. Ownership differs at each
 * step: the registry owns the classes, a new factory has no reference until its user takes one,
 * and a value arrives with one reference already taken. Two templates supply the creation code, so
 * a concrete factory adds only its matching rule. A new value type needs a factory, a factory
 * class alias and an entry in registerDataFactoryClasses.
 */
#ifndef XPR_XPRDATAFACTORY_H
#define XPR_XPRDATAFACTORY_H

// Value factories by type code, the factory classes that make them, and the
// process-wide registry of factory classes.

#include "GInterfaceObject.h"
#include "XPRInterfaces.h"
#include "XPRListData.h"
#include "XPRNumericData.h"
#include "XPRScalarData.h"
#include "CXPRBlobData.h"

// Joins the reference counting of GInterfaceObject to the IXPRDataFactory interface. Subclasses
// supply typeCode, matchType and newData; createData is built on newData and adds the reference,
// so newData must not add one itself.
class XPR_EXPORT CXPRCustomDataFactory : public GInterfaceObject, public IXPRDataFactory
{
public:
    CXPRCustomDataFactory();
    ~CXPRCustomDataFactory() override;

    // The three interface methods forward to the lowercase ones, so both bases share a single
    // reference count.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // QueryInterface calls this virtual, so a subclass that answers further interfaces overrides
    // it here and passes unknown identifiers on to the base.
    HRESULT queryInterface(REFIID iid, void** out) override;

    // The new value with one reference, or null when newData makes none.
    IXPRData* createData() override;

    // A new value with no reference taken yet.
    virtual CXPRCustomData* newData() = 0;
};

// A factory of one value class.
template <class Data, uint8_t Code>
class XPR_EXPORT CXPRSimpleDataFactory : public CXPRCustomDataFactory
{
public:
    // The compiler does not check that Code belongs to Data; the pairing is made by hand in the
    // base list of each class below.
    uint8_t typeCode() override { return Code; }
    // Data must derive from CXPRCustomData and be constructible without arguments. Each call makes
    // a separate object.
    CXPRCustomData* newData() override { return new Data; }
};

// The factories below differ in matchType: 1 for the same type, 2 for types
// that convert, 0 otherwise.
class XPR_EXPORT CXPRNullDataFactory : public CXPRSimpleDataFactory<CXPRNullData, xpr::TypeNull>
{
public:
    // Ignores the code and returns 1, so a null fits whatever type is asked for.
    int32_t matchType(uint8_t type) override;
};
class XPR_EXPORT CXPRIntegerDataFactory : public CXPRSimpleDataFactory<CXPRIntegerData, xpr::TypeInteger>
{
public:
    // Also accepts float, date/time and Int64 codes, with result 2.
    int32_t matchType(uint8_t type) override;
};
class XPR_EXPORT CXPRInt64DataFactory : public CXPRSimpleDataFactory<CXPRInt64Data, xpr::TypeInt64>
{
public:
    // Accepts float and date/time codes as convertible, but not TypeInteger.
    int32_t matchType(uint8_t type) override;
};
class XPR_EXPORT CXPRUInt64DataFactory : public CXPRSimpleDataFactory<CXPRUInt64Data, xpr::TypeUInt64>
{
public:
    // Accepts integer, float and date/time codes as convertible. TypeUInt64 itself is in no other
    // numeric factory's list.
    int32_t matchType(uint8_t type) override;
};
class XPR_EXPORT CXPRGUIDDataFactory : public CXPRSimpleDataFactory<CXPRGUIDData, xpr::TypeGUID>
{
public:
    // No conversions: any code but TypeGUID gives 0.
    int32_t matchType(uint8_t type) override;
};
class XPR_EXPORT CXPRFloatDataFactory : public CXPRSimpleDataFactory<CXPRFloatData, xpr::TypeFloat>
{
public:
    // Float and date/time convert both ways: this gives 2 for TypeDateTime, and the date/time
    // factory gives 2 for TypeFloat. Integer codes give 0 here.
    int32_t matchType(uint8_t type) override;
};
class XPR_EXPORT CXPRDateTimeDataFactory : public CXPRSimpleDataFactory<CXPRDateTimeData, xpr::TypeDateTime>
{
public:
    int32_t matchType(uint8_t type) override;
};
class XPR_EXPORT CXPRStringDataFactory : public CXPRSimpleDataFactory<CXPRStringData, xpr::TypeString>
{
public:
    // Only strings match; numbers and dates are not treated as convertible to text.
    int32_t matchType(uint8_t type) override;
};
class XPR_EXPORT CXPRBooleanDataFactory : public CXPRSimpleDataFactory<CXPRBooleanData, xpr::TypeBoolean>
{
public:
    int32_t matchType(uint8_t type) override;
};
class XPR_EXPORT CXPRInterfaceDataFactory : public CXPRSimpleDataFactory<CXPRInterfaceData, xpr::TypeInterface>
{
public:
    int32_t matchType(uint8_t type) override;
};
class XPR_EXPORT CXPRBlobDataFactory : public CXPRSimpleDataFactory<CXPRBlobData, xpr::TypeBlob>
{
public:
    int32_t matchType(uint8_t type) override;
};
// Type 0: accepts every type and makes no value.
class XPR_EXPORT CXPRUnknownDataFactory : public CXPRCustomDataFactory
{
public:
    // Written out by hand because the template above needs a value class to create, and this type
    // has none.
    uint8_t typeCode() override;
    // Returns null, which createData passes on, so users of a factory found by code must be ready
    // for a null value.
    CXPRCustomData* newData() override;
    int32_t matchType(uint8_t type) override;
};
class XPR_EXPORT CXPRNullListDataFactory : public CXPRSimpleDataFactory<CXPRNullListData, xpr::TypeNullList>
{
public:
    // Matches the null list code and six typed list codes, all as exact; there is no convertible
    // result.
    int32_t matchType(uint8_t type) override;
};
class XPR_EXPORT CXPRIntegerListDataFactory : public CXPRSimpleDataFactory<CXPRIntegerListData, xpr::TypeIntegerList>
{
public:
    // List codes match only list codes, so TypeInteger gives 0 here. Float and date/time lists
    // give 2.
    int32_t matchType(uint8_t type) override;
};
class XPR_EXPORT CXPRInt64ListDataFactory : public CXPRSimpleDataFactory<CXPRInt64ListData, xpr::TypeInt64List>
{
public:
    // Takes integer lists as convertible, which the scalar Int64 factory does not do for
    // TypeInteger. The list rules are therefore separate from the scalar ones and have to be
    // changed on their own.
    int32_t matchType(uint8_t type) override;
};
class XPR_EXPORT CXPRUInt64ListDataFactory : public CXPRSimpleDataFactory<CXPRUInt64ListData, xpr::TypeUInt64List>
{
public:
    int32_t matchType(uint8_t type) override;
};
class XPR_EXPORT CXPRGUIDListDataFactory : public CXPRSimpleDataFactory<CXPRGUIDListData, xpr::TypeGUIDList>
{
public:
    int32_t matchType(uint8_t type) override;
};
class XPR_EXPORT CXPRFloatListDataFactory : public CXPRSimpleDataFactory<CXPRFloatListData, xpr::TypeFloatList>
{
public:
    // Mirrors the scalar rule: float and date/time lists convert to each other with result 2.
    int32_t matchType(uint8_t type) override;
};
class XPR_EXPORT CXPRDateTimeListDataFactory : public CXPRSimpleDataFactory<CXPRDateTimeListData, xpr::TypeDateTimeList>
{
public:
    int32_t matchType(uint8_t type) override;
};
class XPR_EXPORT CXPRStringListDataFactory : public CXPRSimpleDataFactory<CXPRStringListData, xpr::TypeStringList>
{
public:
    int32_t matchType(uint8_t type) override;
};
class XPR_EXPORT CXPRBooleanListDataFactory : public CXPRSimpleDataFactory<CXPRBooleanListData, xpr::TypeBooleanList>
{
public:
    int32_t matchType(uint8_t type) override;
};
class XPR_EXPORT CXPRInterfaceListDataFactory
    : public CXPRSimpleDataFactory<CXPRInterfaceListData, xpr::TypeInterfaceList>
{
public:
    // Exact match only, as for the scalar interface factory.
    int32_t matchType(uint8_t type) override;
};

// Makes factories of one kind; not reference counted.
class XPR_EXPORT IXPRDataFactoryClass
{
public:
    // Virtual because the registry deletes the classes through this base type.
    virtual ~IXPRDataFactoryClass();
    // A new factory with no reference taken yet.
    virtual CXPRCustomDataFactory* createFactory() = 0;
    // Used as the slot index on registration, so it has to be unique among the registered classes.
    virtual uint8_t typeCode() = 0;
    virtual uint8_t registryKey();
};

// Code is stated here a second time, beside the one inside Factory. The two must agree, or a
// lookup by code would yield a factory that reports a different code.
template <class Factory, uint8_t Code>
class XPR_EXPORT CXPRDataFactoryClassOf : public IXPRDataFactoryClass
{
public:
    // A new factory on each call; the registry keeps no factories, only their classes.
    CXPRCustomDataFactory* createFactory() override { return new Factory; }
    uint8_t typeCode() override { return Code; }
};

using CXPRNullDataFactoryClass = CXPRDataFactoryClassOf<CXPRNullDataFactory, xpr::TypeNull>;
using CXPRIntegerDataFactoryClass = CXPRDataFactoryClassOf<CXPRIntegerDataFactory, xpr::TypeInteger>;
using CXPRInt64DataFactoryClass = CXPRDataFactoryClassOf<CXPRInt64DataFactory, xpr::TypeInt64>;
using CXPRUInt64DataFactoryClass = CXPRDataFactoryClassOf<CXPRUInt64DataFactory, xpr::TypeUInt64>;
using CXPRGUIDDataFactoryClass = CXPRDataFactoryClassOf<CXPRGUIDDataFactory, xpr::TypeGUID>;
using CXPRFloatDataFactoryClass = CXPRDataFactoryClassOf<CXPRFloatDataFactory, xpr::TypeFloat>;
using CXPRDateTimeDataFactoryClass = CXPRDataFactoryClassOf<CXPRDateTimeDataFactory, xpr::TypeDateTime>;
using CXPRStringDataFactoryClass = CXPRDataFactoryClassOf<CXPRStringDataFactory, xpr::TypeString>;
using CXPRBooleanDataFactoryClass = CXPRDataFactoryClassOf<CXPRBooleanDataFactory, xpr::TypeBoolean>;
using CXPRInterfaceDataFactoryClass = CXPRDataFactoryClassOf<CXPRInterfaceDataFactory, xpr::TypeInterface>;
using CXPRBlobDataFactoryClass = CXPRDataFactoryClassOf<CXPRBlobDataFactory, xpr::TypeBlob>;
using CXPRUnknownDataFactoryClass = CXPRDataFactoryClassOf<CXPRUnknownDataFactory, xpr::TypeNone>;
using CXPRNullListDataFactoryClass = CXPRDataFactoryClassOf<CXPRNullListDataFactory, xpr::TypeNullList>;
using CXPRIntegerListDataFactoryClass = CXPRDataFactoryClassOf<CXPRIntegerListDataFactory, xpr::TypeIntegerList>;
using CXPRInt64ListDataFactoryClass = CXPRDataFactoryClassOf<CXPRInt64ListDataFactory, xpr::TypeInt64List>;
using CXPRUInt64ListDataFactoryClass = CXPRDataFactoryClassOf<CXPRUInt64ListDataFactory, xpr::TypeUInt64List>;
using CXPRGUIDListDataFactoryClass = CXPRDataFactoryClassOf<CXPRGUIDListDataFactory, xpr::TypeGUIDList>;
using CXPRFloatListDataFactoryClass = CXPRDataFactoryClassOf<CXPRFloatListDataFactory, xpr::TypeFloatList>;
using CXPRDateTimeListDataFactoryClass = CXPRDataFactoryClassOf<CXPRDateTimeListDataFactory, xpr::TypeDateTimeList>;
using CXPRStringListDataFactoryClass = CXPRDataFactoryClassOf<CXPRStringListDataFactory, xpr::TypeStringList>;
using CXPRBooleanListDataFactoryClass = CXPRDataFactoryClassOf<CXPRBooleanListDataFactory, xpr::TypeBooleanList>;
using CXPRInterfaceListDataFactoryClass =
    CXPRDataFactoryClassOf<CXPRInterfaceListDataFactory, xpr::TypeInterfaceList>;

// Enters a factory class under its type code and takes ownership of it; raises
// when the code is taken (the registry and c are then left as they were).
uint8_t registerFactoryClass(IXPRDataFactoryClass* c);
// Enters one class per value type; runs when the library is loaded, later calls
// do nothing.
void registerDataFactoryClasses();
// The registered class of a type code, or null.
IXPRDataFactoryClass* dataFactoryClass(uint8_t type);

#endif
