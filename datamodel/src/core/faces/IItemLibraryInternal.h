// Face IItemLibraryInternal (interface id 0x21), fetched by Internal::ItemLibraryInternalAccessor.
// Declared ahead of its implementation so that accessors and callers can
// reach it; its operations, in slot order, come with the item library.
#pragma once

#include "IItemLibrary.h"

namespace kesta {
namespace datamodel {
namespace Internal {

struct IItemLibraryInternal : IItemLibrary {
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
