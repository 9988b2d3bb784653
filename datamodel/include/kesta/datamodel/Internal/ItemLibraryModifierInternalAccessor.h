// The modifier accessor with the library's item markers, for the commands
// that add and remove items: each operation makes a new marker addressed to
// the library's own item, owned by the caller (one reference), who runs it
// in a command manager. Null on an unbound accessor.
#pragma once

#include <kesta/datamodel/ItemLibraryModifierAccessor.h>

namespace kesta {
namespace datamodel {
namespace Internal {

class CNotificationMarker;

class ItemLibraryModifierInternalAccessor : public ItemLibraryModifierAccessor {
public:
    ItemLibraryModifierInternalAccessor();
    ItemLibraryModifierInternalAccessor(ItemLibraryModifierInternalAccessor const& other);
    ItemLibraryModifierInternalAccessor& operator=(ItemLibraryModifierInternalAccessor const& other);
    ~ItemLibraryModifierInternalAccessor() override;

    // Type 3: tells content clients the item was added; undone, that it is
    // to be removed.
    CNotificationMarker* CreateItemAdded(ItemID const& item) const;
    // The reverse pair; the item's live model is released from the library.
    CNotificationMarker* CreateItemToBeRemoved(ItemID const& item) const;
    // Type 1: the models of the data-source item's values are released.
    CNotificationMarker* CreateDBSourceItemToBeRemoved(char const* objectId) const;

protected:
    eInterfaceID GetAccessorInterfaceID() const override;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
