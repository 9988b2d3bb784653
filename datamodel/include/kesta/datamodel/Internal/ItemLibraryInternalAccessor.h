// Accessor on the internal face of an item library (interface id 0x21, face
// Internal::IItemLibraryInternal). It has no operations of its own: users
// call the face through GetTypedInterface.
#pragma once

#include <kesta/datamodel/ItemLibraryAccessor.h>

namespace kesta {
namespace datamodel {
namespace Internal {

class ItemLibraryInternalAccessor : public ItemLibraryAccessor {
public:
    ItemLibraryInternalAccessor();
    ItemLibraryInternalAccessor(ItemLibraryInternalAccessor const& other);
    ItemLibraryInternalAccessor& operator=(ItemLibraryInternalAccessor const& other);
    ~ItemLibraryInternalAccessor() override;

protected:
    eInterfaceID GetAccessorInterfaceID() const override;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
