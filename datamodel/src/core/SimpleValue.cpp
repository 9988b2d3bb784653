#include <kesta/datamodel/SimpleValue.h>

#include "faces/IItemLibraryInternal.h"

#include <kesta/datamodel/FYNUtils.h>
#include <kesta/datamodel/Internal/ItemLibraryInternalAccessor.h>

#include <fyn4/fyn4.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

namespace kesta {
namespace datamodel {

namespace {

// Built-in type id of each simple kind, indexed by kind.
fyn4::DbObjectId const& BuiltinTypeId(CSimpleValue::eType type)
{
    switch (type) {
    case CSimpleValue::eInt8: return fyn4::UID_Int8Type();
    case CSimpleValue::eUInt8: return fyn4::UID_UInt8Type();
    case CSimpleValue::eInt16: return fyn4::UID_Int16Type();
    case CSimpleValue::eUInt16: return fyn4::UID_UInt16Type();
    case CSimpleValue::eInt32: return fyn4::UID_Int32Type();
    case CSimpleValue::eUInt32: return fyn4::UID_UInt32Type();
    case CSimpleValue::eInt64: return fyn4::UID_Int64Type();
    case CSimpleValue::eUInt64: return fyn4::UID_UInt64Type();
    case CSimpleValue::eFloat: return fyn4::UID_FloatType();
    case CSimpleValue::eDouble: return fyn4::UID_DoubleType();
    case CSimpleValue::eString: return fyn4::UID_StringType();
    case CSimpleValue::eBool: return fyn4::UID_BoolType();
    default: break;
    }
    static fyn4::DbObjectId const none;
    return none;
}

char const* ShortName(CSimpleValue::eType type)
{
    static char const* const names[] = {"",       "Int8",  "UInt8",  "Int16",  "UInt16", "Int32",  "UInt32",
                                        "Int64",  "UInt64", "Float", "Double", "String", "Bool"};
    return names[type];
}

// Decimal readers in the manner of atol: leading blanks skipped, reading stops
// at the first character that does not fit, no digits give 0, a number too
// large for the width gives the nearest limit.
std::int64_t ReadInt64(char const* text)
{
    long long const v = std::strtoll(text, nullptr, 10);
    return static_cast<std::int64_t>(v);
}

std::uint64_t ReadUInt64(char const* text)
{
    // Like strtoull: a minus sign negates modulo 2^64, so "-1" is the
    // all-ones pattern that a signed -1 stored unsigned would be.
    unsigned long long const v = std::strtoull(text, nullptr, 10);
    return static_cast<std::uint64_t>(v);
}

std::int32_t ReadInt32(char const* text)
{
    std::int64_t const v = ReadInt64(text);
    if (v > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (v < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(v);
}

// The unsigned narrow kinds take the whole unsigned 32-bit range (their own
// text form must read back) and, as before, a negative number as its 32-bit
// pattern.
std::uint32_t ReadUInt32(char const* text)
{
    std::int64_t const v = ReadInt64(text);
    std::int64_t const max = std::numeric_limits<std::uint32_t>::max();
    if (v > max || v < -max) {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(v);
}

double ReadDouble(char const* text)
{
    return std::strtod(text, nullptr);
}

// A double beyond the largest float is rounded by hand rather than left to
// undefined behaviour: to the largest float when it is less than half a unit
// above it (as the text of the largest float with 9 or more digits is), to
// infinity from the halfway point on (the tie goes to the even side).
float NarrowToFloat(double d)
{
    double const max = static_cast<double>(FLT_MAX);
    if (std::isfinite(d) && std::fabs(d) > max) {
        double const halfway = max + std::ldexp(1.0, FLT_MAX_EXP - FLT_MANT_DIG - 1);
        float const magnitude = std::fabs(d) < halfway ? FLT_MAX : std::numeric_limits<float>::infinity();
        return d > 0 ? magnitude : -magnitude;
    }
    return static_cast<float>(d);
}

}  // namespace

CSimpleValue::CSimpleValue() : m_type(eFYNValue), m_scalar{}, m_pValue(nullptr)
{
    Init();
}

CSimpleValue::CSimpleValue(std::string const& value) : CSimpleValue()
{
    SetStringValue(value.c_str());
}

CSimpleValue::CSimpleValue(char const* value) : CSimpleValue()
{
    SetStringValue(value);
}

CSimpleValue::CSimpleValue(CSimpleValue const& other)
    : m_type(other.m_type),
      m_string(other.m_string),
      m_pValue(other.GetInternalValue() != nullptr ? new fyn4::FYNPtr<fyn4::IValue>(other.GetInternalValue()) : nullptr)
{
    std::memcpy(m_scalar, other.m_scalar, sizeof m_scalar);
}

CSimpleValue const& CSimpleValue::operator=(CSimpleValue const& other)
{
    if (this != &other) {
        m_type = other.m_type;
        std::memcpy(m_scalar, other.m_scalar, sizeof m_scalar);
        SetHeldValue(other.GetInternalValue());  // takes the new reference before dropping the old
        m_string = other.m_string;
    }
    return *this;
}

CSimpleValue::~CSimpleValue()
{
    delete m_pValue;
}

void CSimpleValue::Init()
{
    m_type = eFYNValue;
    SetHeldValue(nullptr);
}

// The holder is made for the first value held: most values never hold one.
void CSimpleValue::SetHeldValue(fyn4::IValue* value)
{
    if (m_pValue != nullptr) {
        m_pValue->reset(value);
    } else if (value != nullptr) {
        m_pValue = new fyn4::FYNPtr<fyn4::IValue>(value);
    }
}

bool CSimpleValue::IsValid() const
{
    return m_type != eFYNValue || GetInternalValue() != nullptr;
}

std::int64_t CSimpleValue::GetSigned() const
{
    std::int64_t v;
    std::memcpy(&v, m_scalar, sizeof v);
    return v;
}

std::uint64_t CSimpleValue::GetUnsigned() const
{
    std::uint64_t v;
    std::memcpy(&v, m_scalar, sizeof v);
    return v;
}

float CSimpleValue::GetFloatValue() const
{
    float v;
    std::memcpy(&v, m_scalar, sizeof v);
    return v;
}

double CSimpleValue::GetDoubleValue() const
{
    double v;
    std::memcpy(&v, m_scalar, sizeof v);
    return v;
}

bool CSimpleValue::GetBoolValue() const
{
    return m_scalar[0] != 0;
}

fyn4::IValue* CSimpleValue::GetInternalValue() const
{
    return m_pValue != nullptr ? m_pValue->GetPointee() : nullptr;
}

void CSimpleValue::StoreBits(void const* bits, std::size_t size)
{
    std::memset(m_scalar, 0, sizeof m_scalar);
    std::memcpy(m_scalar, bits, size);
}

#define KESTA_WITH_DEFAULT(Name, Result, Arg, Kind)                                          \
    Result CSimpleValue::Get##Name##ValueWithDefault(Arg defaultValue) const                 \
    {                                                                                        \
        return (IsValid() && m_type == Kind) ? Get##Name##Value() : static_cast<Result>(defaultValue); \
    }
KESTA_WITH_DEFAULT(Int8, std::int64_t, std::int32_t, eInt8)
KESTA_WITH_DEFAULT(UInt8, std::uint64_t, std::uint32_t, eUInt8)
KESTA_WITH_DEFAULT(Int16, std::int64_t, std::int32_t, eInt16)
KESTA_WITH_DEFAULT(UInt16, std::uint64_t, std::uint32_t, eUInt16)
KESTA_WITH_DEFAULT(Int32, std::int64_t, std::int32_t, eInt32)
KESTA_WITH_DEFAULT(UInt32, std::uint64_t, std::uint32_t, eUInt32)
KESTA_WITH_DEFAULT(Int64, std::int64_t, std::int32_t, eInt64)
KESTA_WITH_DEFAULT(UInt64, std::uint64_t, std::uint32_t, eUInt64)
KESTA_WITH_DEFAULT(Float, float, float, eFloat)
KESTA_WITH_DEFAULT(Double, double, double, eDouble)
KESTA_WITH_DEFAULT(String, char const*, char const*, eString)
KESTA_WITH_DEFAULT(Bool, bool, bool, eBool)
KESTA_WITH_DEFAULT(Internal, fyn4::IValue*, fyn4::IValue*, eFYNValue)
#undef KESTA_WITH_DEFAULT

#define KESTA_SETTER(Name, Arg, Kind)                              \
    CSimpleValue CSimpleValue::Set##Name##Value(Arg value)         \
    {                                                              \
        m_type = Kind;                                             \
        StoreBits(&value, sizeof value);                           \
        return *this;                                              \
    }
KESTA_SETTER(Int8, std::int64_t, eInt8)
KESTA_SETTER(Int16, std::int64_t, eInt16)
KESTA_SETTER(Int32, std::int64_t, eInt32)
KESTA_SETTER(Int64, std::int64_t, eInt64)
KESTA_SETTER(UInt8, std::uint64_t, eUInt8)
KESTA_SETTER(UInt16, std::uint64_t, eUInt16)
KESTA_SETTER(UInt32, std::uint64_t, eUInt32)
KESTA_SETTER(UInt64, std::uint64_t, eUInt64)
KESTA_SETTER(Float, float, eFloat)
KESTA_SETTER(Double, double, eDouble)
#undef KESTA_SETTER

CSimpleValue CSimpleValue::SetBoolValue(bool value)
{
    m_type = eBool;
    unsigned char const byte = value ? 1 : 0;
    StoreBits(&byte, 1);
    return *this;
}

CSimpleValue CSimpleValue::SetStringValue(char const* value)
{
    m_type = eString;
    m_string = value != nullptr ? value : "";
    SetHeldValue(nullptr);
    return *this;
}

CSimpleValue CSimpleValue::SetInternalValue(fyn4::IValue* value)
{
    m_type = eFYNValue;
    SetHeldValue(value);
    return *this;
}

std::string CSimpleValue::GetStringRepresentation(int precision) const
{
    // A double's exact decimal form has at most 767 significant digits, so a
    // larger precision writes the same text; capping it spares the stream a
    // huge work buffer (which it mishandles when the allocation fails).
    int const kMaxPrecision = 1024;
    if (precision > kMaxPrecision) {
        precision = kMaxPrecision;
    }
    std::ostringstream out;
    switch (m_type) {
    case eInt8:
    case eInt16:
    case eInt32:
    case eInt64:
        out << GetSigned();
        break;
    case eUInt8:
    case eUInt16:
    case eUInt32:
    case eUInt64:
        out << GetUnsigned();
        break;
    case eFloat:
        out.precision(precision == -1 ? 7 : precision);
        out << GetFloatValue();
        break;
    case eDouble:
        out.precision(precision == -1 ? 16 : precision);
        out << GetDoubleValue();
        break;
    case eString:
        return m_string;
    case eBool:
        out << (GetBoolValue() ? 1 : 0);
        break;
    default:
        break;
    }
    return out.str();
}

CSimpleValue CSimpleValue::SetFromStringRepresentation(char const* text, eType type)
{
    if (text == nullptr) {
        text = "";
    }
    m_type = type;
    switch (type) {
    case eInt8:
    case eInt16:
    case eInt32:
    {
        std::int64_t const v = ReadInt32(text);
        StoreBits(&v, sizeof v);
        break;
    }
    case eInt64: {
        std::int64_t const v = ReadInt64(text);
        StoreBits(&v, sizeof v);
        break;
    }
    case eUInt8:
    case eUInt16:
    case eUInt32: {
        std::uint64_t const v = ReadUInt32(text);
        StoreBits(&v, sizeof v);
        break;
    }
    case eUInt64: {
        std::uint64_t const v = ReadUInt64(text);
        StoreBits(&v, sizeof v);
        break;
    }
    case eFloat: {
        float const v = NarrowToFloat(ReadDouble(text));
        StoreBits(&v, sizeof v);
        break;
    }
    case eDouble: {
        double const v = ReadDouble(text);
        StoreBits(&v, sizeof v);
        break;
    }
    case eString:
        m_string = text;
        break;
    case eBool: {
        // "1" is what the text form writes for true.
        unsigned char const byte = (std::strcmp(text, "true") == 0 || std::strcmp(text, "1") == 0) ? 1 : 0;
        StoreBits(&byte, 1);
        break;
    }
    default:
        m_type = eFYNValue;
        break;
    }
    return *this;
}

bool CSimpleValue::GetSimpleTypeName(std::string& name, bool shortName) const
{
    if (!IsValid()) {
        return true;
    }
    if (m_type <= eFYNValue || m_type > kLastSimpleType) {
        return false;
    }
    name = shortName ? std::string(ShortName(m_type)) : BuiltinTypeId(m_type).GetStr();
    return true;
}

CSimpleValue::eType CSimpleValue::GetMatchingType(fyn4::IDataModelMgr* mgr, char const* typeName)
{
    if (typeName == nullptr || mgr == nullptr) {
        return eFYNValue;
    }
    fyn4::FYNHandle<fyn4::ITypeAsset> const handle = Internal::ResolveFYNType(mgr, typeName, nullptr);
    fyn4::FYNPtr<fyn4::ITypeAsset> const named = *handle;
    if (named.IsNull()) {
        return eFYNValue;
    }
    for (std::int32_t k = eInt8; k <= kLastSimpleType; ++k) {
        eType const kind = static_cast<eType>(k);
        bool matches = false;
        try {
            fyn4::DbObjectId const id(BuiltinTypeId(kind).GetStr());
            fyn4::FYNPtr<fyn4::ITypeAsset> const builtin = *mgr->GetTypeAsset(id);
            matches = builtin.IsValid() && named->IsKindOf(builtin.GetPointee());
        } catch (...) {
            // An unknown built-in type just does not match.
            matches = false;
        }
        if (!matches && kind == eInt32) {
            matches = fyn4::FYNPtr<fyn4::IEnumType>(named).IsValid();
        }
        if (matches) {
            return kind;
        }
    }
    return eFYNValue;
}

bool CSimpleValue::IsTypeMatch(fyn4::IDataModelMgr* mgr, char const* typeName) const
{
    if (typeName == nullptr) {
        return false;
    }
    return m_type == GetMatchingType(mgr, typeName);
}

void CSimpleValue::SetMatchingType(fyn4::IDataModelMgr* mgr, char const* typeName)
{
    m_type = GetMatchingType(mgr, typeName);
    if (m_type == eFYNValue) {
        SetHeldValue(nullptr);
    } else if (m_type == eString) {
        m_string.clear();
    } else {
        // Integers, Float, Double and Bool all read zero from zeroed bytes.
        std::memset(m_scalar, 0, sizeof m_scalar);
    }
}

namespace {

// The data-model manager of the library the accessor is bound to, through a
// temporary internal accessor on the same context and row; null when there is
// none.
fyn4::IDataModelMgr* ManagerOf(ItemLibraryAccessor const& library)
{
    Internal::ItemLibraryInternalAccessor internal;
    internal.AttachTo(library);
    Internal::IItemLibraryInternal* const face = internal.GetTypedInterface<Internal::IItemLibraryInternal>();
    fyn4::IDataModelMgr* const manager = face != nullptr ? face->GetDataModelMgr() : nullptr;
    internal.Clear();
    return manager;
}

}  // namespace

CSimpleValue::eType CSimpleValue::GetMatchingType(ItemLibraryAccessor const& library, char const* typeName)
{
    return GetMatchingType(ManagerOf(library), typeName);
}

bool CSimpleValue::IsTypeMatch(ItemLibraryAccessor const& library, char const* typeName) const
{
    return IsTypeMatch(ManagerOf(library), typeName);
}

void CSimpleValue::SetMatchingType(ItemLibraryAccessor const& library, char const* typeName)
{
    SetMatchingType(ManagerOf(library), typeName);
}

}  // namespace datamodel
}  // namespace kesta
