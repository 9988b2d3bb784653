// Face IDataDescriptor (interface id 0x12), fetched by DataAccessor.
// Declared ahead of its implementation so that accessors and callers can
// reach it; its operations, in slot order, come with the value descriptors.
#pragma once

#include <kesta/datamodel/IUnspecified.h>

namespace kesta {
namespace datamodel {
namespace Internal {

struct IDataDescriptor : IUnspecified {
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
