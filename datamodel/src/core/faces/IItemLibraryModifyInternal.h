// Face IItemLibraryModifyInternal (interface id 0x23), fetched by ItemLibraryModifierAccessor.
// Declared ahead of its implementation so that accessors and callers can
// reach it; its operations, in slot order, come with the library change blocks.
#pragma once

#include <kesta/datamodel/IUnspecified.h>

namespace kesta {
namespace datamodel {
namespace Internal {

struct IItemLibraryModifyInternal : IUnspecified {
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
