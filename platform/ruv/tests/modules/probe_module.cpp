// A module with both entry points. Each leaves a mark in the registry;
// initialisation leaves its own only after registration has run.
#include <ruv/serviceregistry.h>

namespace {
struct Probe : ruv::IService {};
}  // namespace

extern "C" void ruvPluginRegister()
{
    ruv::getServiceRegistry()->Register<Probe>("probe.registered");
}

extern "C" void ruvPluginInit()
{
    ruv::ServiceRegistry* const registry = ruv::getServiceRegistry();
    if (registry->Has("probe.registered") && !registry->Has("probe.initialized")) {
        registry->Register<Probe>("probe.initialized");
    }
}
