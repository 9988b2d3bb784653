// Builders that reach the protected parts of an identifier: its item type,
// UID and path. Writes never reach an implementation that another identifier
// shares.
#pragma once

#include <kesta/datamodel/ItemID.h>

namespace kesta {
namespace datamodel {

class ItemIDImpl;

struct ItemIDUnlock {
    ItemIDUnlock& operator=(ItemIDUnlock const&) { return *this; }

    // SetItemType, then UID and path when the new implementation is an
    // ItemIDImpl.
    static void Set(ItemID& id, char const* itemType, char const* uid, char const* path);
    // A new implementation from the factory registered for the type; empty
    // when there is none.
    static void SetItemType(ItemID& id, char const* itemType);
    static void SetItemIDUID(ItemID& id, char const* uid);
    static void SetItemIDPath(ItemID& id, char const* path);
    // ItemIDImpl::Set. Refused (false) when other references share the
    // implementation, so that the identifiers holding it keep their identity.
    static bool SetImpl(ItemIDImpl& impl, char const* itemType, char const* uid, char const* path);
    // ItemIDImpl::Set on the identifier's own implementation, copied first when
    // shared; nothing for other kinds.
    static void SetImpl(ItemID& id, char const* itemType, char const* uid, char const* path);

    // Null unless the identifier is an ItemIDImpl.
    static char const* GetItemIDUID(ItemID const& id);
    static char const* GetItemIDPath(ItemID const& id);
    // The implementation type name of an ItemIDImpl, not its item type.
    static char const* GetItemType(ItemID const& id);
};

}  // namespace datamodel
}  // namespace kesta
