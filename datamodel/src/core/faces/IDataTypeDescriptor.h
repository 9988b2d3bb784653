// Face IDataTypeDescriptor (interface id 0x13), fetched by TypeAccessor.
// Declared ahead of its implementation so that accessors and callers can
// reach it; its operations, in slot order, come with the type descriptors.
#pragma once

#include <kesta/datamodel/IUnspecified.h>

namespace kesta {
namespace datamodel {
namespace Internal {

struct IDataTypeDescriptor : IUnspecified {
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
