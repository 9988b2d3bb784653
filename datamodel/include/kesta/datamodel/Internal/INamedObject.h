// Objects that other modules keep in an item library's named-object
// registry. The library owns what its registry holds and deletes it through
// the virtual destructor.
#pragma once

namespace kesta {
namespace datamodel {
namespace Internal {

struct INamedObject {
    virtual ~INamedObject() = default;
    // For the object's own module; the library never calls it.
    virtual void OnNamedObjectRegistered() = 0;
    virtual char const* GetName() = 0;
};

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
