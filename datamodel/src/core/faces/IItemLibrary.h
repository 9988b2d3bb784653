// Face IItemLibrary (interface id 0x20), fetched by ItemLibraryAccessor; the
// library faces derived from it carry its operations too.
// Declared ahead of its implementation so that accessors and callers can
// reach it; its operations, in slot order, come with the item library.
#pragma once

#include <kesta/datamodel/IUnspecified.h>

namespace kesta {
namespace datamodel {
namespace Internal {

struct IItemLibrary : IUnspecified {
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
