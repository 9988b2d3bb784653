// Accessor on an item library (interface id 0x20, face Internal::IItemLibrary). Its library operations
// come with the item library.
#pragma once

#include <kesta/datamodel/BaseAccessor.h>

namespace kesta {
namespace datamodel {

class ItemLibraryAccessor : public BaseAccessor {
public:
    ItemLibraryAccessor();
    ItemLibraryAccessor(ItemLibraryAccessor const& other);
    ItemLibraryAccessor& operator=(ItemLibraryAccessor const& other);
    ~ItemLibraryAccessor() override;

protected:
    eInterfaceID GetAccessorInterfaceID() const override;
};

}  // namespace datamodel
}  // namespace kesta
