// Face IItemLibraryInternal (interface id 0x21), fetched by Internal::ItemLibraryInternalAccessor.
// Declared ahead of its implementation so that accessors and callers can
// reach it. Only the operations that item models call are declared so far;
// the library's others take their places around them, in the face's slot
// order.
#pragma once

#include "IItemLibrary.h"

#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/SimpleValue.h>

#include <fyn4/fyn4.h>

#include <cstdint>

namespace kesta {
namespace datamodel {
namespace Internal {

struct IItemLibraryInternal : IItemLibrary {
    // Run by a model's handle when the model is released from its library
    // or destroyed: the entry at index forgets a model that is still alive.
    virtual void ReleaseItemModel(std::uint64_t index) = 0;
    // Borrowed; null when unset.
    virtual fyn4::IDataModelMgr* GetDataModelMgr() = 0;
    // Null handle or pointer when the item names nothing of that kind. The
    // value pointer is borrowed.
    virtual fyn4::FYNHandle<fyn4::ITypeAsset> ResolveFYNType(ItemID const& item) = 0;
    virtual fyn4::FYNHandle<fyn4::IValueAsset> ResolveFYNAsset(ItemID const& item) = 0;
    virtual fyn4::IValue* ResolveFYNValue(ItemID const& item) = 0;
    // The item's metadata under key; a default value when there is none.
    virtual CSimpleValue GetItemMetaData(ItemID const& item, char const* key) = 0;
    virtual bool HasItemMetaData(ItemID const& item, char const* key) = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
