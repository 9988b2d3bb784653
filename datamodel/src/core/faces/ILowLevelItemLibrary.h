// Face ILowLevelItemLibrary (interface id 0x22), fetched by LowLevelItemLibraryAccessor.
// Declared ahead of its implementation so that accessors and callers can
// reach it; its operations, in slot order, come with the low-level library face.
#pragma once

#include "IItemLibrary.h"

namespace kesta {
namespace datamodel {
namespace Internal {

struct ILowLevelItemLibrary : IItemLibrary {
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
