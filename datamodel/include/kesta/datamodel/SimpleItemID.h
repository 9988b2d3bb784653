// Builds an identifier from texts, object-database ids, values and types, or
// typed-buffer positions. The item type picks the implementation through the
// item-type dictionary; without a registered factory the identifier is empty.
#pragma once

#include <kesta/datamodel/ItemID.h>

#include <buffers/buffers.h>
#include <fyn4/fyn4.h>

#include <utility>

namespace kesta {
namespace datamodel {

class CSimpleItemID {
public:
    CSimpleItemID(char const* uid, char const* itemType, char const* path);
    CSimpleItemID(fyn4::DbObjectId const& id, char const* itemType, char const* path);
    CSimpleItemID(fyn4::FYNHandle<fyn4::IDbObject> const& object, char const* itemType);
    explicit CSimpleItemID(fyn4::IValue* value);
    explicit CSimpleItemID(fyn4::FYNPtr<fyn4::IValue> const& value);
    explicit CSimpleItemID(fyn4::ITypeAsset* type);
    explicit CSimpleItemID(fyn4::FYNHandle<fyn4::ITypeAsset> const& type);
    CSimpleItemID(buffers::Database& db, buffers::ValuePointer const& value, unsigned int descID);
    CSimpleItemID(buffers::Database& db, unsigned int descID);
    CSimpleItemID(CSimpleItemID const& other);
    ~CSimpleItemID();

    CSimpleItemID& operator=(CSimpleItemID const& other);

    operator ItemID() const& { return m_id; }  // NOLINT: it is the identifier
    // A temporary hands its identifier over.
    operator ItemID() && { return std::move(m_id); }  // NOLINT: it is the identifier
    ItemID* operator->() { return &m_id; }
    ItemID const* operator->() const { return &m_id; }

protected:
    void SetItemID(char const* uid, char const* itemType, char const* path);
    void SetItemIDFromPointer(fyn4::IValue* value);
    void SetItemIDFromTypePointer(fyn4::ITypeAsset* type);
    void SetItemIDFromBinaryBuffer(buffers::Database& db, buffers::ValuePointer const& value, unsigned int descID);
    void SetItemIDFromBinaryBufferType(buffers::Database& db, unsigned int descID);

    ItemID m_id;
};

}  // namespace datamodel
}  // namespace kesta
