#include <kesta/datamodel/SimpleItemID.h>

#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/ItemIDUnlock.h>

namespace kesta {
namespace datamodel {

CSimpleItemID::CSimpleItemID(char const* uid, char const* itemType, char const* path)
{
    SetItemID(uid, itemType, path);
}

CSimpleItemID::CSimpleItemID(fyn4::DbObjectId const& id, char const* itemType, char const* path)
{
    std::string const uid = id.GetStr();
    SetItemID(uid.c_str(), itemType, path);
}

CSimpleItemID::CSimpleItemID(fyn4::FYNHandle<fyn4::IDbObject> const& object, char const* itemType)
{
    std::string const uid = object.GetDbObjectId().GetStr();
    SetItemID(uid.c_str(), itemType, nullptr);
}

CSimpleItemID::CSimpleItemID(fyn4::IValue* value)
{
    SetItemIDFromPointer(value);
}

CSimpleItemID::CSimpleItemID(fyn4::FYNPtr<fyn4::IValue> const& value)
{
    SetItemIDFromPointer(value.GetPointee());
}

CSimpleItemID::CSimpleItemID(fyn4::ITypeAsset* type)
{
    SetItemIDFromTypePointer(type);
}

CSimpleItemID::CSimpleItemID(fyn4::FYNHandle<fyn4::ITypeAsset> const& type)
{
    fyn4::FYNPtr<fyn4::ITypeAsset> const pointer = *type;
    SetItemIDFromTypePointer(pointer.GetPointee());
}

CSimpleItemID::CSimpleItemID(buffers::Database& db, buffers::ValuePointer const& value, unsigned int descID)
{
    SetItemIDFromBinaryBuffer(db, value, descID);
}

CSimpleItemID::CSimpleItemID(buffers::Database& db, unsigned int descID)
{
    SetItemIDFromBinaryBufferType(db, descID);
}

CSimpleItemID::CSimpleItemID(CSimpleItemID const& other) : m_id(other.m_id) {}

CSimpleItemID::~CSimpleItemID() = default;

CSimpleItemID& CSimpleItemID::operator=(CSimpleItemID const& other)
{
    m_id = other.m_id;
    return *this;
}

void CSimpleItemID::SetItemID(char const* uid, char const* itemType, char const* path)
{
    ItemIDUnlock::Set(m_id, itemType, uid, path);
}

void CSimpleItemID::SetItemIDFromPointer(fyn4::IValue* value)
{
    ItemIDUnlock::SetItemType(m_id, LibType::gVolatileDataPointerWrapper);
    if (VolatilePointerItemIDImpl* impl = VolatilePointerItemIDImpl::GetSafeImpl(m_id.GetImpl().get())) {
        impl->SetPointer(value);
    }
}

void CSimpleItemID::SetItemIDFromTypePointer(fyn4::ITypeAsset* type)
{
    ItemIDUnlock::SetItemType(m_id, LibType::gVolatileTypePointerWrapper);
    if (VolatilePointerItemIDImpl* impl = VolatilePointerItemIDImpl::GetSafeImpl(m_id.GetImpl().get())) {
        impl->SetPointer(type);
    }
}

void CSimpleItemID::SetItemIDFromBinaryBuffer(buffers::Database& db, buffers::ValuePointer const& value,
                                              unsigned int descID)
{
    ItemIDUnlock::SetItemType(m_id, LibType::gBinaryBufferDataWrapper);
    if (VolatileBinaryBufferItemIDImpl* impl = VolatileBinaryBufferItemIDImpl::GetSafeImpl(m_id.GetImpl().get())) {
        impl->SetPosition(&db, value, descID);
    }
}

void CSimpleItemID::SetItemIDFromBinaryBufferType(buffers::Database& db, unsigned int descID)
{
    ItemIDUnlock::SetItemType(m_id, LibType::gBinaryBufferTypeWrapper);
    if (VolatileBinaryBufferItemIDImpl* impl = VolatileBinaryBufferItemIDImpl::GetSafeImpl(m_id.GetImpl().get())) {
        impl->SetPosition(&db, buffers::ValuePointer(), descID);
    }
}

}  // namespace datamodel
}  // namespace kesta
