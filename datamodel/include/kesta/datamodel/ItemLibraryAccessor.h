// Accessor on an item library (interface id 0x20, face Internal::IItemLibrary). Its operations forward
// to the face; on an accessor without one they answer the empty result.
#pragma once

#include <kesta/datamodel/BaseAccessor.h>
#include <kesta/datamodel/UnspecifiedAccessor.h>

#include <cstdint>
#include <string>

namespace kesta {
namespace datamodel {

class ItemID;

class ItemLibraryAccessor : public BaseAccessor {
public:
    // What the item's data source reports, passed through unchanged; 3 when
    // the item has none to ask.
    using Permission = std::int32_t;

    ItemLibraryAccessor();
    ItemLibraryAccessor(ItemLibraryAccessor const& other);
    ItemLibraryAccessor& operator=(ItemLibraryAccessor const& other);
    ~ItemLibraryAccessor() override;

    // The library's own item; the empty identifier without a library.
    ItemID const& GetLibraryItem() const;
    // The item's model on a client context; empty on failure, with the
    // reason in error when one is given ("Invalid ItemID" for an empty or
    // invalid identifier).
    UnspecifiedAccessor GetModel(ItemID const& item, std::string* error = nullptr) const;

protected:
    eInterfaceID GetAccessorInterfaceID() const override;
};

}  // namespace datamodel
}  // namespace kesta
