#include "BinaryBufferDescriptors.h"

#include "DataDescriptor.h"

#include <kesta/datamodel/DataModelObjectFactory.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/SimpleItemID.h>

#include <fyn4/fyn4.h>

namespace kesta {
namespace datamodel {
namespace Internal {

namespace {

// The handle's item as a place in a buffer; null for another kind.
VolatileBinaryBufferItemIDImpl* BufferPlace(ModelHandle const& handle)
{
    return VolatileBinaryBufferItemIDImpl::GetSafeImpl(handle.m_item.GetImpl().get());
}

Lumenkast::Ptr<buffers::Descriptor> FindDescriptor(buffers::Database const* database, std::uint32_t id)
{
    if (database == nullptr || !database->HasDescriptor(id)) {
        return Lumenkast::Ptr<buffers::Descriptor>();
    }
    return database->GetDescriptor(id);
}

// The answer for the layout's kind, the first that fits: static array,
// dynamic array, base type, complex type; none without a layout.
template <class Kind>
Kind ByKind(Lumenkast::Ptr<buffers::Descriptor> const& layout, Kind none, Kind staticArray, Kind dynamicArray,
            Kind base, Kind complex)
{
    if (!layout) {
        return none;
    }
    if (layout->IsStaticArray()) {
        return staticArray;
    }
    if (layout->IsDynamicArray()) {
        return dynamicArray;
    }
    if (layout->IsBaseType()) {
        return base;
    }
    return layout->IsComplexType() ? complex : none;
}

// The value's first sizeof(Stored) bytes, widened by the setter's argument
// type (signed kinds sign-extend); nothing when the value is shorter.
template <class Stored, class Arg>
void ReadInto(buffers::Value const& value, CSimpleValue& result, CSimpleValue (CSimpleValue::*set)(Arg))
{
    Stored stored;
    if (value.Read(stored)) {
        (result.*set)(stored);
    }
}

CSimpleValue ReadBaseValue(buffers::Value const& value, std::uint64_t typeId)
{
    CSimpleValue result;
    switch (typeId) {
    case buffers::kTypeBool: {
        // Any byte but 0 is true: a byte read as a bool must be 0 or 1.
        std::uint8_t byte = 0;
        if (value.Read(byte)) {
            result.SetBoolValue(byte != 0);
        }
        break;
    }
    case buffers::kTypeInt8:
        ReadInto<std::int8_t>(value, result, &CSimpleValue::SetInt8Value);
        break;
    case buffers::kTypeInt16:
        ReadInto<std::int16_t>(value, result, &CSimpleValue::SetInt16Value);
        break;
    case buffers::kTypeInt32:
        ReadInto<std::int32_t>(value, result, &CSimpleValue::SetInt32Value);
        break;
    case buffers::kTypeInt64:
        ReadInto<std::int64_t>(value, result, &CSimpleValue::SetInt64Value);
        break;
    case buffers::kTypeUInt8:
        ReadInto<std::uint8_t>(value, result, &CSimpleValue::SetUInt8Value);
        break;
    case buffers::kTypeUInt16:
        ReadInto<std::uint16_t>(value, result, &CSimpleValue::SetUInt16Value);
        break;
    case buffers::kTypeUInt32:
        ReadInto<std::uint32_t>(value, result, &CSimpleValue::SetUInt32Value);
        break;
    case buffers::kTypeUInt64:
    case buffers::kTypeSize:
    case buffers::kTypeAddress:
        ReadInto<std::uint64_t>(value, result, &CSimpleValue::SetUInt64Value);
        break;
    case buffers::kTypeFloat:
        ReadInto<float>(value, result, &CSimpleValue::SetFloatValue);
        break;
    case buffers::kTypeDouble:
        ReadInto<double>(value, result, &CSimpleValue::SetDoubleValue);
        break;
    default:
        break;
    }
    return result;
}

}  // namespace

StrongRef<IData> CreateBinaryBufferDataDescriptor(ModelHandle const& handle, std::string&)
{
    return MakeInitializedModel<CBinaryBufferDataDescriptor>(handle);
}

StrongRef<IData> CreateBinaryBufferTypeDescriptor(ModelHandle const& handle, std::string&)
{
    return MakeInitializedModel<CBinaryBufferTypeDescriptor>(handle);
}

// ---------------------------------------------------------------------------
// Values

CBinaryBufferDataDescriptor::CBinaryBufferDataDescriptor() : m_database(nullptr), m_descriptorID(0) {}

CBinaryBufferDataDescriptor::~CBinaryBufferDataDescriptor() = default;

void CBinaryBufferDataDescriptor::Initialize(ModelHandle const& handle)
{
    SetModelHandle(handle);
    VolatileBinaryBufferItemIDImpl const* const place = BufferPlace(handle);
    if (place == nullptr) {
        return;
    }
    if (buffers::ValuePointer const* const pointer = place->GetPtr()) {
        m_value.Set(*pointer);
    }
    m_database = place->GetDB();
    m_descriptorID = place->GetDescID();
}

IUnspecified* CBinaryBufferDataDescriptor::GetInterface(eInterfaceID id, StrongRef<IContext> const& context)
{
    if (id == kDataInterfaceID) {
        return static_cast<IDataDescriptor*>(this);
    }
    return BaseModel::GetInterface(id, context);
}

Lumenkast::Ptr<buffers::Descriptor> CBinaryBufferDataDescriptor::GetDescriptor() const
{
    return FindDescriptor(m_database, m_descriptorID);
}

DataAccessor::eType CBinaryBufferDataDescriptor::GetType(DataAccessor const&)
{
    return ByKind(GetDescriptor(), DataAccessor::eNone, DataAccessor::eStaticArray, DataAccessor::eDynamicArray,
                  DataAccessor::eBaseValue, DataAccessor::eComplexValue);
}

CSimpleValue CBinaryBufferDataDescriptor::GetValue(DataAccessor const&)
{
    Lumenkast::Ptr<buffers::Descriptor> const layout = GetDescriptor();
    if (m_value.IsNull() || !layout || !layout->IsBaseType()) {
        return CSimpleValue();
    }
    return ReadBaseValue(buffers::Value(m_value, layout), layout->GetTypeID());
}

std::uint64_t CBinaryBufferDataDescriptor::GetNbMembers(DataAccessor const&)
{
    Lumenkast::Ptr<buffers::Descriptor> const layout = GetDescriptor();
    if (m_value.IsNull() || !layout) {
        return 0;
    }
    return buffers::Value(m_value, layout).GetElementCount();
}

std::uint32_t CBinaryBufferDataDescriptor::GetMemberDescriptorID(std::uint32_t index)
{
    Lumenkast::Ptr<buffers::Descriptor> const layout = GetDescriptor();
    buffers::Field const* const field = layout ? layout->GetField(index) : nullptr;
    if (field == nullptr) {
        return 0;
    }
    std::uint64_t const typeId = field->GetTypeID();
    if (m_database->HasDescriptor(typeId)) {
        return m_database->GetDescriptorID(typeId);
    }
    return m_database->Add(field->GetDescriptor());
}

DataAccessor CBinaryBufferDataDescriptor::GetMemberAt(DataAccessor const& self, std::uint64_t index)
{
    if (index >= GetNbMembers(self)) {
        return DataAccessor();
    }
    std::uint32_t const at = static_cast<std::uint32_t>(index);
    std::uint32_t const childID = GetMemberDescriptorID(at);
    Lumenkast::Ptr<buffers::Descriptor> const child = FindDescriptor(m_database, childID);
    if (!child) {
        return DataAccessor();
    }
    Lumenkast::Ptr<buffers::Descriptor> const layout = GetDescriptor();
    buffers::Value const value = buffers::Value(m_value, layout).GetFieldValue(at, child);
    // A member past the buffer's end gets no bytes: an unset value pointer.
    buffers::ValuePointer const place(value.GetData(), value.GetSize());
    DataAccessor member =
        GetTransientItemAccessor<DataAccessor>(m_handle, CSimpleItemID(*m_database, place, childID));
    if (!member.IsValidContext()) {
        return member;
    }
    char const* const fieldName = layout->GetField(at)->GetName();
    std::string name;
    if (layout->IsArray()) {
        if (fieldName != nullptr && fieldName[0] != '\0' && fieldName[1] != '\0') {
            name = std::to_string(index) + ":";
        }
    } else if (fieldName != nullptr) {
        name = fieldName;
    }
    member.SetDisplayNameOverride(name.c_str());
    return member;
}

TypeAccessor CBinaryBufferDataDescriptor::GetDataType(DataAccessor const&)
{
    if (!GetDescriptor()) {
        return TypeAccessor();
    }
    if (!m_type.IsValid()) {
        m_type = GetTransientItemAccessor<TypeAccessor>(m_handle, CSimpleItemID(*m_database, m_descriptorID));
    }
    // A copy of the same kind shares the cached face without asking the model.
    return m_type;
}

std::string CBinaryBufferDataDescriptor::GetDisplayName(DataAccessor const&)
{
    if (!m_displayNameOverride.empty()) {
        return m_displayNameOverride;
    }
    Lumenkast::Ptr<buffers::Descriptor> const layout = GetDescriptor();
    return layout ? "value of " + layout->GetName() : std::string();
}

void CBinaryBufferDataDescriptor::SetDisplayNameOverride(DataAccessor const&, char const* text)
{
    m_displayNameOverride = text != nullptr ? text : "";
}

IModifier* CBinaryBufferDataDescriptor::GetModifier(DataAccessor const&)
{
    return nullptr;
}

// ---------------------------------------------------------------------------
// Layouts

CBinaryBufferTypeDescriptor::CBinaryBufferTypeDescriptor() : m_database(nullptr), m_descriptorID(0) {}

CBinaryBufferTypeDescriptor::~CBinaryBufferTypeDescriptor() = default;

void CBinaryBufferTypeDescriptor::Initialize(ModelHandle const& handle)
{
    SetModelHandle(handle);
    if (VolatileBinaryBufferItemIDImpl const* const place = BufferPlace(handle)) {
        m_database = place->GetDB();
        m_descriptorID = place->GetDescID();
    }
}

IUnspecified* CBinaryBufferTypeDescriptor::GetInterface(eInterfaceID id, StrongRef<IContext> const& context)
{
    if (id == kTypeInterfaceID) {
        return static_cast<IDataTypeDescriptor*>(this);
    }
    return BaseModel::GetInterface(id, context);
}

Lumenkast::Ptr<buffers::Descriptor> CBinaryBufferTypeDescriptor::GetDescriptor() const
{
    return FindDescriptor(m_database, m_descriptorID);
}

void CBinaryBufferTypeDescriptor::GetTypeRepresentation(TypeAccessor const&, fyn4::DbObjectId* id,
                                                        std::string* idText, std::string* name)
{
    if (id != nullptr) {
        *id = fyn4::DbObjectId();
    }
    if (idText != nullptr) {
        idText->clear();
    }
    if (name != nullptr) {
        name->clear();
    }
}

std::string CBinaryBufferTypeDescriptor::GetTypeAsString(TypeAccessor const&, bool)
{
    Lumenkast::Ptr<buffers::Descriptor> const layout = GetDescriptor();
    return layout ? layout->GetName() : std::string();
}

TypeAccessor::eType CBinaryBufferTypeDescriptor::GetContentType(TypeAccessor const&)
{
    return ByKind(GetDescriptor(), TypeAccessor::eBaseType, TypeAccessor::eStaticArrayType,
                  TypeAccessor::eDynamicArrayType, TypeAccessor::eBaseType, TypeAccessor::eComplexType);
}

void CBinaryBufferTypeDescriptor::GetEnumDefinition(TypeAccessor const&, std::map<int, std::string>&) {}

TypeAccessor CBinaryBufferTypeDescriptor::GetAliasedType(TypeAccessor const&)
{
    return TypeAccessor();
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
