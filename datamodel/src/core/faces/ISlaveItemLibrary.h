// Face ISlaveItemLibrary (interface id 0x2D), fetched by SlaveItemLibraryAccessor.
// Declared ahead of its implementation so that accessors and callers can
// reach it; its operations, in slot order, come with the master and slave libraries.
#pragma once

#include "IItemLibrary.h"

namespace kesta {
namespace datamodel {
namespace Internal {

struct ISlaveItemLibrary : IItemLibrary {
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
