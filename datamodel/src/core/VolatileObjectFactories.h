// The data-object factories of the transient items, which wrap an
// object-database value pointer ("Volatile_FYN_Pointer_wrapper") or type
// pointer ("Volatile_FYN_TypePointer_wrapper"). Their items have no name, no
// identifier of their own to build and no values or assets to claim.
#pragma once

#include <kesta/datamodel/DataModelObjectFactory.h>

namespace kesta {
namespace datamodel {
namespace Internal {

struct VolatileDataObjectFactory : DataModelObjectFactory {
    // A value descriptor tied to the handle's item. The error text is never
    // written: an item that names no value gives a descriptor without one.
    StrongRef<IData> Create(ModelHandle const& handle, std::string& error) override;
    // Leaves the identifier as it is.
    void BuildItemID(ItemID& id, char const* itemType, char const* objectId, char const* valuePath) override;
    // "" for every item.
    std::string GetItemName(ItemLibraryAccessor const& library, ItemID const& id, bool name,
                            char const* text) override;
    bool AcceptsValue(fyn4::IValue* value) override;
    bool AcceptsTypeAsset(fyn4::FYNHandle<fyn4::ITypeAsset> const& type) override;
    bool AcceptsValueAsset(fyn4::FYNHandle<fyn4::IValueAsset> const& asset) override;
};

struct VolatileTypeObjectFactory : DataModelObjectFactory {
    // A type descriptor tied to the handle's item, as above.
    StrongRef<IData> Create(ModelHandle const& handle, std::string& error) override;
    void BuildItemID(ItemID& id, char const* itemType, char const* objectId, char const* valuePath) override;
    std::string GetItemName(ItemLibraryAccessor const& library, ItemID const& id, bool name,
                            char const* text) override;
    bool AcceptsValue(fyn4::IValue* value) override;
    bool AcceptsTypeAsset(fyn4::FYNHandle<fyn4::ITypeAsset> const& type) override;
    bool AcceptsValueAsset(fyn4::FYNHandle<fyn4::IValueAsset> const& asset) override;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
