// The data-object factories of the transient items that wrap an
// object-database value pointer ("Volatile_FYN_Pointer_wrapper") or type
// pointer ("Volatile_FYN_TypePointer_wrapper"). Their items have no name, no
// identifier of their own to build and no values or assets to claim. An item
// that names no value or type gives a descriptor without one; the error text
// is never written.
#pragma once

#include <kesta/datamodel/DataModelObjectFactory.h>

namespace kesta {
namespace datamodel {
namespace Internal {

// Value descriptors (CDataDescriptor).
struct VolatileDataObjectFactory : TransientObjectFactory {
    VolatileDataObjectFactory();
};

// Type descriptors (CDataTypeDescriptor).
struct VolatileTypeObjectFactory : TransientObjectFactory {
    VolatileTypeObjectFactory();
};

// The factory when it is exactly one of the two above, whose models the
// library may tie itself; null for any other factory (a class derived from
// them included: it may make its models otherwise).
TransientObjectFactory* AsTiedTransientFactory(DataModelObjectFactory* factory);

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
