// Looks a platform service up by name. Never cache the result: the registry
// may release and remake its services.
#pragma once

#include <ruv/platform.h>
#include <ruv/serviceregistry.h>

namespace kesta {
namespace datamodel {
namespace Internal {

// Null when no service of that name is registered or it is not a T.
template <class T>
T* GetService(char const* name)
{
    ruv::Platform* const thePlatform = ruv::platform();
    ruv::ServiceRegistry* const registry = thePlatform != nullptr ? thePlatform->GetServiceRegistry() : nullptr;
    if (registry == nullptr) {
        return nullptr;
    }
    return dynamic_cast<T*>(registry->Get(name));
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
