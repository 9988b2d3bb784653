/*
 * Answers questions about one database type, held as the handle that Initialize takes from the
 * model's item. The kind of type is found by querying the type for one interface after another,
 * and a handle that is not valid leads to empty answers instead of errors. An aliased type is
 * wrapped in a transient item of the same library, so Initialize has to run before it is asked
 * for.
 */
#include "DataTypeDescriptor.h"

#include "DataDescriptor.h"

#include <kesta/datamodel/SimpleItemID.h>

#include <cstdint>

namespace kesta {
namespace datamodel {
namespace Internal {

CDataTypeDescriptor::CDataTypeDescriptor() = default;

CDataTypeDescriptor::~CDataTypeDescriptor() = default;

IUnspecified* CDataTypeDescriptor::GetInterface(eInterfaceID id, StrongRef<IContext> const& context)
{
    if (id == kTypeInterfaceID) {
        // The object has two bases, and the cast selects the pointer to the face's part of it.
        return static_cast<IDataTypeDescriptor*>(this);
    }
    return BaseModel::GetInterface(id, context);
}

void CDataTypeDescriptor::GetTypeRepresentation(TypeAccessor const&, fyn4::DbObjectId* id, std::string* idText,
                                                std::string* name)
{
    // Validity is tested once and the id read once, so id and idText agree. Each target may be
    // null and is then skipped.
    bool const valid = m_type.IsValid();
    fyn4::DbObjectId const objectId = valid ? m_type.GetDbObjectId() : fyn4::DbObjectId();
    if (id != nullptr) {
        *id = objectId;
    }
    if (idText != nullptr) {
        *idText = valid ? objectId.GetStr() : std::string();
    }
    if (name != nullptr) {
        *name = valid ? m_type.GetName() : std::string();
    }
}

std::string CDataTypeDescriptor::GetTypeAsString(TypeAccessor const&, bool name)
{
    if (!m_type.IsValid()) {
        return std::string();
    }
    return name ? m_type.GetName() : m_type.GetDbObjectId().GetStr();
}

TypeAccessor::eType CDataTypeDescriptor::GetContentType(TypeAccessor const&)
{
    // Empty when the handle is not valid: every query below then fails.
    fyn4::FYNPtr<fyn4::ITypeAsset> const type = *m_type;
    // The first interface that answers decides, so the order matters: a typedef is reported as a
    // typedef even if it would also answer a later query.
    if (fyn4::FYNPtr<fyn4::ITypeDefType>(type).IsValid()) {
        return TypeAccessor::eTypedefType;
    }
    if (fyn4::FYNPtr<fyn4::IEnumType>(type).IsValid()) {
        return TypeAccessor::eEnumType;
    }
    if (fyn4::FYNPtr<fyn4::IClassType>(type).IsValid()) {
        return TypeAccessor::eComplexType;
    }
    if (fyn4::FYNPtr<fyn4::IArrayType> const array{type}; array.IsValid()) {
        // A fixed size of 0 marks an array without a set length: size 16 gives eStaticArrayType,
        // size 0 gives eDynamicArrayType.
        return array->GetFixedSize() != 0 ? TypeAccessor::eStaticArrayType : TypeAccessor::eDynamicArrayType;
    }
    return TypeAccessor::eBaseType;
}

void CDataTypeDescriptor::GetEnumDefinition(TypeAccessor const&, std::map<int, std::string>& items)
{
    // A type that is no enumeration, or no type at all, leaves the map untouched; it is not
    // cleared either way.
    fyn4::FYNPtr<fyn4::IEnumType> const enumeration{*m_type};
    if (enumeration.IsNull()) {
        return;
    }
    std::int32_t const count = enumeration->GetItemCount();
    for (std::int32_t i = 0; i < count; ++i) {
        fyn4::FYNPtr<fyn4::IEnumItem> const item = enumeration->GetItem(i);
        if (item.IsValid()) {
            // insert: a key already in the map keeps its name.
            items.insert({item->GetValue(), item->GetName()});
        }
    }
}

TypeAccessor CDataTypeDescriptor::GetAliasedType(TypeAccessor const&)
{
    fyn4::FYNPtr<fyn4::ITypeDefType> const typeDef{*m_type};
    if (typeDef.IsNull()) {
        return TypeAccessor();
    }
    fyn4::FYNHandle<fyn4::ITypeAsset> const handle = typeDef->GetAliasedType();
    // A typedef whose aliased type is gone has no type item to give.
    if (!handle.IsValid()) {
        return TypeAccessor();
    }
    // Only one step is taken: if the aliased type is itself a typedef, the accessor returned shows
    // that typedef, and the caller asks again to go further.
    return GetTransientItemAccessor<TypeAccessor>(m_handle, CSimpleItemID(handle));
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
