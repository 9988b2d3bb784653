// Accessor on an item model (interface id 0x24, face Internal::IItem), handed to item-change clients.
#pragma once

#include <kesta/datamodel/BaseAccessor.h>

namespace kesta {
namespace datamodel {

class ItemAccessor : public BaseAccessor {
public:
    ItemAccessor();
    ItemAccessor(ItemAccessor const& other);
    ItemAccessor& operator=(ItemAccessor const& other);
    ~ItemAccessor() override;

protected:
    eInterfaceID GetAccessorInterfaceID() const override;
};

}  // namespace datamodel
}  // namespace kesta
