// The plug-in platform object.
#pragma once

#include <ruv/serviceregistry.h>

namespace ruv {

class Platform {
public:
    // The same registry as getServiceRegistry().
    ServiceRegistry* GetServiceRegistry();
};

Platform* platform();

}  // namespace ruv
