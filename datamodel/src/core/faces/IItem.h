// Face IItem (interface id 0x24), fetched by ItemAccessor.
// Declared ahead of its implementation so that accessors and callers can
// reach it; its operations, in slot order, come with the data objects (item models).
#pragma once

#include <kesta/datamodel/IUnspecified.h>

namespace kesta {
namespace datamodel {
namespace Internal {

struct IItem : IUnspecified {
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
