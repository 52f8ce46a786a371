/*
 * Scores how well a value factory fits a requested type code and keeps the process-wide table of
 * factory classes. The table has one slot per code and owns what is put in it. It is filled once
 * with the default classes, either by the static initializer at the end or by the first lookup,
 * whichever comes first. From there a caller goes from code to factory class, to factory, to
 * value; the value leaves createData with one reference that belongs to the caller.
 */
#include "XPRDataFactory.h"

#include <array>
#include <initializer_list>
#include <memory>

#include "XPRException.h"

using namespace xpr;

namespace {

// The exact list is searched first, so a code named in both lists would count as exact. For the
// integer factory TypeInteger gives 1, TypeFloat is found in the second list and gives 2, and
// TypeString is in neither and gives 0.
int32_t matchOf(uint8_t type, std::initializer_list<uint8_t> exact, std::initializer_list<uint8_t> convertible)
{
    for (uint8_t t : exact) {
        if (t == type)
            return ExactMatch;
    }
    for (uint8_t t : convertible) {
        if (t == type)
            return ConvertibleMatch;
    }
    return NoMatch;
}

struct FactoryClassRegistry {
    // With 256 slots a uint8_t code is a valid index whatever its value; a code without a class is
    // an empty slot.
    std::array<std::unique_ptr<IXPRDataFactoryClass>, 256> classes;
    bool defaultsRegistered = false;
};

FactoryClassRegistry& registry()
{
    // Built on the first call rather than at load, so it exists even when a static initializer
    // that runs early asks for it.
    static FactoryClassRegistry r;
    return r;
}

} // namespace

CXPRCustomDataFactory::CXPRCustomDataFactory() = default;

CXPRCustomDataFactory::~CXPRCustomDataFactory() = default;

HRESULT CXPRCustomDataFactory::QueryInterface(REFIID iid, void** out)
{
    return queryInterface(iid, out);
}

ULONG CXPRCustomDataFactory::AddRef()
{
    return addRef();
}

ULONG CXPRCustomDataFactory::Release()
{
    return release();
}

HRESULT CXPRCustomDataFactory::queryInterface(REFIID iid, void** out)
{
    if (out && IsEqualGUID(iid, IID_IXPRDataFactory)) {
        *out = static_cast<IXPRDataFactory*>(this);
        // The pointer handed out carries its own reference, which the caller releases.
        addRef();
        return S_OK;
    }
    return GInterfaceObject::queryInterface(iid, out);
}

IXPRData* CXPRCustomDataFactory::createData()
{
    CXPRCustomData* d = newData();
    if (!d)
        return nullptr;
    // newData returns the object without a reference; this takes the one the caller receives. The
    // null test has to come first, because the unknown factory makes no object.
    d->AddRef();
    return d;
}

int32_t CXPRNullDataFactory::matchType(uint8_t)
{
    return ExactMatch;
}

int32_t CXPRIntegerDataFactory::matchType(uint8_t type)
{
    // Conversion is not symmetric: TypeInt64 scores 2 here, while the Int64 factory scores
    // TypeInteger as 0.
    return matchOf(type, {TypeInteger}, {TypeFloat, TypeDateTime, TypeInt64});
}

int32_t CXPRInt64DataFactory::matchType(uint8_t type)
{
    return matchOf(type, {TypeInt64}, {TypeFloat, TypeDateTime});
}

int32_t CXPRUInt64DataFactory::matchType(uint8_t type)
{
    // TypeInt64 is in neither list, so it scores 0 although TypeInteger scores 2.
    return matchOf(type, {TypeUInt64}, {TypeInteger, TypeFloat, TypeDateTime});
}

int32_t CXPRGUIDDataFactory::matchType(uint8_t type)
{
    return matchOf(type, {TypeGUID}, {});
}

int32_t CXPRFloatDataFactory::matchType(uint8_t type)
{
    return matchOf(type, {TypeFloat}, {TypeDateTime});
}

int32_t CXPRDateTimeDataFactory::matchType(uint8_t type)
{
    return matchOf(type, {TypeDateTime}, {TypeFloat});
}

int32_t CXPRStringDataFactory::matchType(uint8_t type)
{
    return matchOf(type, {TypeString}, {});
}

int32_t CXPRBooleanDataFactory::matchType(uint8_t type)
{
    return matchOf(type, {TypeBoolean}, {});
}

int32_t CXPRInterfaceDataFactory::matchType(uint8_t type)
{
    return matchOf(type, {TypeInterface}, {});
}

int32_t CXPRBlobDataFactory::matchType(uint8_t type)
{
    return matchOf(type, {TypeBlob}, {});
}

uint8_t CXPRUnknownDataFactory::typeCode()
{
    return TypeNone;
}

CXPRCustomData* CXPRUnknownDataFactory::newData()
{
    return nullptr;
}

int32_t CXPRUnknownDataFactory::matchType(uint8_t)
{
    // A match here does not promise a value, since newData returns null.
    return ExactMatch;
}

int32_t CXPRNullListDataFactory::matchType(uint8_t type)
{
    // Unlike the scalar null factory, this one accepts only the codes listed; a scalar code such
    // as TypeInteger scores 0.
    return matchOf(type,
                   {TypeNullList, TypeIntegerList, TypeFloatList, TypeStringList, TypeBooleanList, TypeDateTimeList,
                    TypeInt64List},
                   {});
}

int32_t CXPRIntegerListDataFactory::matchType(uint8_t type)
{
    return matchOf(type, {TypeIntegerList}, {TypeFloatList, TypeDateTimeList});
}

int32_t CXPRInt64ListDataFactory::matchType(uint8_t type)
{
    return matchOf(type, {TypeInt64List}, {TypeIntegerList, TypeFloatList, TypeDateTimeList});
}

int32_t CXPRUInt64ListDataFactory::matchType(uint8_t type)
{
    return matchOf(type, {TypeUInt64List}, {TypeIntegerList, TypeFloatList, TypeDateTimeList});
}

int32_t CXPRGUIDListDataFactory::matchType(uint8_t type)
{
    return matchOf(type, {TypeGUIDList}, {});
}

int32_t CXPRFloatListDataFactory::matchType(uint8_t type)
{
    return matchOf(type, {TypeFloatList}, {TypeDateTimeList});
}

int32_t CXPRDateTimeListDataFactory::matchType(uint8_t type)
{
    return matchOf(type, {TypeDateTimeList}, {TypeFloatList});
}

int32_t CXPRStringListDataFactory::matchType(uint8_t type)
{
    return matchOf(type, {TypeStringList}, {});
}

int32_t CXPRBooleanListDataFactory::matchType(uint8_t type)
{
    return matchOf(type, {TypeBooleanList}, {});
}

int32_t CXPRInterfaceListDataFactory::matchType(uint8_t type)
{
    return matchOf(type, {TypeInterfaceList}, {});
}

IXPRDataFactoryClass::~IXPRDataFactoryClass() = default;

uint8_t IXPRDataFactoryClass::registryKey()
{
    return typeCode();
}

uint8_t registerFactoryClass(IXPRDataFactoryClass* c)
{
    const uint8_t k = c->typeCode();
    auto& slot = registry().classes[k];
    // Tested before the slot is written, because reset would delete the class already there and
    // leave pointers returned by dataFactoryClass dangling.
    if (slot)
        raise("Number of floating points is out of bounds");
    slot.reset(c);
    return k;
}

void registerDataFactoryClasses()
{
    FactoryClassRegistry& r = registry();
    if (r.defaultsRegistered)
        return;
    // Set so that a second run returns early; registering the same codes again would raise on the
    // first one.
    r.defaultsRegistered = true;
    registerFactoryClass(new CXPRNullDataFactoryClass);
    registerFactoryClass(new CXPRIntegerDataFactoryClass);
    registerFactoryClass(new CXPRInt64DataFactoryClass);
    registerFactoryClass(new CXPRUInt64DataFactoryClass);
    registerFactoryClass(new CXPRGUIDDataFactoryClass);
    registerFactoryClass(new CXPRFloatDataFactoryClass);
    registerFactoryClass(new CXPRDateTimeDataFactoryClass);
    registerFactoryClass(new CXPRStringDataFactoryClass);
    registerFactoryClass(new CXPRBooleanDataFactoryClass);
    registerFactoryClass(new CXPRInterfaceDataFactoryClass);
    registerFactoryClass(new CXPRBlobDataFactoryClass);
    // Gives TypeNone a class of its own, so looking up that code returns a class and not null.
    registerFactoryClass(new CXPRUnknownDataFactoryClass);
    registerFactoryClass(new CXPRNullListDataFactoryClass);
    registerFactoryClass(new CXPRIntegerListDataFactoryClass);
    registerFactoryClass(new CXPRInt64ListDataFactoryClass);
    registerFactoryClass(new CXPRUInt64ListDataFactoryClass);
    registerFactoryClass(new CXPRGUIDListDataFactoryClass);
    registerFactoryClass(new CXPRFloatListDataFactoryClass);
    registerFactoryClass(new CXPRDateTimeListDataFactoryClass);
    registerFactoryClass(new CXPRStringListDataFactoryClass);
    registerFactoryClass(new CXPRBooleanListDataFactoryClass);
    registerFactoryClass(new CXPRInterfaceListDataFactoryClass);
}

IXPRDataFactoryClass* dataFactoryClass(uint8_t type)
{
    // Ensures the table is filled even if the caller runs before this file's static initializer.
    // The returned pointer still belongs to the registry and must not be deleted.
    registerDataFactoryClasses();
    return registry().classes[type].get();
}

namespace {
// Fills the registry when the library is loaded.
const bool defaultFactoryClassesRegistered = (registerDataFactoryClasses(), true);
} // namespace
