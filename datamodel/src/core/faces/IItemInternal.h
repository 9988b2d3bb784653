// Face IItemInternal (interface id 37): the item face with the library's
// internal tie. The same object answers it and IItem.
#pragma once

#include "IItem.h"

#include <kesta/datamodel/Internal/ItemLibraryInternalAccessor.h>

#include <fyn4/fyn4.h>

#include <cstdint>

namespace kesta {
namespace datamodel {
namespace Internal {

struct IItemInternal : IItem {
    virtual ItemLibraryInternalAccessor GetItemLibraryInternalAccessor() = 0;
    // All bits set for an item outside the library's index.
    virtual std::uint64_t GetItemIndex() = 0;
    // Borrowed; null when the item names no value.
    virtual fyn4::IValue* GetItemValue() = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
