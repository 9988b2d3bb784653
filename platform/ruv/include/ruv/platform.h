// The plug-in platform object.
#pragma once

#include <ruv/serviceregistry.h>

#include <string>

namespace ruv {

class Platform {
public:
    // The same registry as getServiceRegistry().
    ServiceRegistry* GetServiceRegistry();

    // The stand-in's loader: opens the module at path and calls its entry
    // points ruvPluginRegister, then ruvPluginInit (unmangled, without
    // arguments). Both are looked up before either runs, so a module that
    // lacks one has nothing called. False, with the reason in error when one
    // is given, for a module that cannot be opened or lacks an entry point.
    // A module stays loaded until the process ends.
    bool LoadModule(char const* path, std::string* error);
};

Platform* platform();

}  // namespace ruv
