#include "DataDescriptor.h"

#include "TransientModels.h"
#include "faces/IItemLibraryInternal.h"

#include <kesta/datamodel/FYNUtils.h>
#include <kesta/datamodel/SimpleItemID.h>

#include <atomic>
#include <cstdint>
#include <typeinfo>

namespace kesta {
namespace datamodel {
namespace Internal {

namespace {

// The database answers counts as signed 32-bit numbers; a negative one
// counts as no members at all.
std::uint64_t CountOf(std::int32_t count)
{
    return count > 0 ? static_cast<std::uint64_t>(count) : 0;
}

ItemID const& IdOf(ItemID const& item)
{
    return item;
}

ItemID const& IdOf(TransientItem const& item)
{
    return item.id;
}

template <class Item>
void BindThroughLibrary(ModelMainHandle const& handle, Item& item, BaseAccessor& target)
{
    ItemLibraryInternalAccessor const& library = handle.GetModelHandle().m_library;
    if (!IdOf(item).IsValid() || !library.IsValid()) {
        return;
    }
    if (BindItemModel(library.GetTypedInterface<IItemLibraryInternal>(), item, target)) {
        return;
    }
    UnspecifiedAccessor const model = library.GetModel(IdOf(item), nullptr);
    if (model.IsValidContext()) {
        target.AttachTo(model);
    }
}

}  // namespace

void BindTransientItemModel(ModelMainHandle const& handle, ItemID const& item, BaseAccessor& target)
{
    BindThroughLibrary(handle, item, target);
}

void BindTransientItemModel(ModelMainHandle const& handle, TransientItem& item, BaseAccessor& target)
{
    BindThroughLibrary(handle, item, target);
}

CDataDescriptor::CDataDescriptor() = default;

CDataDescriptor::~CDataDescriptor() = default;

namespace {

// The class of a value found to be neither a class nor an array value: a
// value's class answers the same queries every time, and most values read
// are of a few such classes.
std::atomic<std::type_info const*> g_plainValueClass{nullptr};

}  // namespace

void CDataDescriptor::TellKind()
{
    fyn4::IValue* const value = m_value.GetPointee();
    m_class = nullptr;
    m_array = nullptr;
    if (value == nullptr) {
        return;
    }
    std::type_info const* const type = &typeid(*value);
    if (g_plainValueClass.load(std::memory_order_relaxed) == type) {
        return;
    }
    m_class = fyn4::QueryInterfaceRaw<fyn4::IClassVal>(value);
    m_array = m_class == nullptr ? fyn4::QueryInterfaceRaw<fyn4::IArrayVal>(value) : nullptr;
    if (m_class == nullptr && m_array == nullptr) {
        g_plainValueClass.store(type, std::memory_order_relaxed);
    }
}

IUnspecified* CDataDescriptor::GetInterface(eInterfaceID id, StrongRef<IContext> const& context)
{
    if (id == kDataInterfaceID) {
        return static_cast<IDataDescriptor*>(this);
    }
    return BaseModel::GetInterface(id, context);
}

DataAccessor::eType CDataDescriptor::GetType(DataAccessor const&)
{
    if (m_value.IsNull()) {
        return DataAccessor::eNone;
    }
    if (m_class != nullptr) {
        return DataAccessor::eComplexValue;
    }
    if (m_array != nullptr) {
        return fyn4::FYNPtr<fyn4::IDynArrayVal>(m_value).IsValid() ? DataAccessor::eDynamicArray
                                                                   : DataAccessor::eStaticArray;
    }
    return DataAccessor::eBaseValue;
}

CSimpleValue CDataDescriptor::GetValue(DataAccessor const&)
{
    CSimpleValue value;
    if (m_value.IsValid()) {
        SetSimpleValueFromIValue(m_value, value);
    }
    return value;
}

std::uint64_t CDataDescriptor::GetNbMembers(DataAccessor const&)
{
    if (m_class != nullptr) {
        return CountOf(m_class->GetAttrCount());
    }
    if (m_array != nullptr) {
        return CountOf(m_array->GetCount());
    }
    return 0;
}

DataAccessor CDataDescriptor::GetMemberAt(DataAccessor const&, std::uint64_t index)
{
    fyn4::FYNPtr<fyn4::IValue> value;
    if (m_class != nullptr) {
        if (index < CountOf(m_class->GetAttrCount())) {
            fyn4::FYNPtr<fyn4::IAttrVal> const attribute = m_class->GetAttr(static_cast<std::int32_t>(index));
            if (attribute.IsValid()) {
                value = attribute->GetValue();
            }
        }
    } else if (m_array != nullptr) {
        if (index < CountOf(m_array->GetCount())) {
            value = m_array->GetElementAt(static_cast<std::uint32_t>(index));
        }
    }
    DataAccessor accessor;
    if (value.IsNull()) {
        return accessor;
    }
    // The value is held until the member's model takes the reference over:
    // the transient item only points at it.
    TransientItem member{CSimpleItemID(value.GetPointee()), std::move(value)};
    BindTransientItemModel(m_handle, member, accessor);
    return accessor;
}

TypeAccessor CDataDescriptor::GetDataType(DataAccessor const&)
{
    if (m_value.IsNull()) {
        return TypeAccessor();
    }
    fyn4::FYNHandle<fyn4::ITypeAsset> const handle = m_value->GetType();
    // A value without a live type has no type item to give.
    if (!handle.IsValid()) {
        return TypeAccessor();
    }
    return GetTransientItemAccessor<TypeAccessor>(m_handle, CSimpleItemID(handle));
}

std::string CDataDescriptor::GetDisplayName(DataAccessor const&)
{
    if (m_displayNameOverride) {
        return *m_displayNameOverride;
    }
    if (m_value.IsNull()) {
        return std::string();
    }
    fyn4::FYNPtr<fyn4::IPathElement> const parent = m_value->GetParent();
    if (fyn4::FYNPtr<fyn4::IAttrVal> const attribute{parent}; attribute.IsValid()) {
        fyn4::FYNPtr<fyn4::IAttrType> const attributeType = attribute->GetAttrType();
        return attributeType.IsValid() ? attributeType->GetName() : std::string();
    }
    if (fyn4::FYNPtr<fyn4::IArrayVal> const array{parent}; array.IsValid()) {
        // The last element that is this value names it; searching from the
        // end finds that one first.
        for (std::uint64_t i = CountOf(array->GetCount()); i > 0; --i) {
            std::uint32_t const at = static_cast<std::uint32_t>(i - 1);
            if (array->GetElementAt(at).GetPointee() == m_value.GetPointee()) {
                return std::to_string(at);
            }
        }
    }
    return std::string();
}

void CDataDescriptor::SetDisplayNameOverride(DataAccessor const&, char const* text)
{
    // Kept apart: few values are given a name of their own.
    if (text == nullptr || text[0] == '\0') {
        m_displayNameOverride.reset();
    } else {
        m_displayNameOverride = std::make_unique<std::string>(text);
    }
}

IModifier* CDataDescriptor::GetModifier(DataAccessor const&)
{
    return nullptr;
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
