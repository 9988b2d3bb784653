// Accessor for library-level changes (interface id 0x23, face Internal::IItemLibraryModifyInternal).
// Its change operations come with the change blocks.
#pragma once

#include <kesta/datamodel/BaseAccessor.h>

namespace kesta {
namespace datamodel {

class ItemLibraryModifierAccessor : public BaseAccessor {
public:
    ItemLibraryModifierAccessor();
    ItemLibraryModifierAccessor(ItemLibraryModifierAccessor const& other);
    ItemLibraryModifierAccessor& operator=(ItemLibraryModifierAccessor const& other);
    ~ItemLibraryModifierAccessor() override;

protected:
    eInterfaceID GetAccessorInterfaceID() const override;
};

}  // namespace datamodel
}  // namespace kesta
