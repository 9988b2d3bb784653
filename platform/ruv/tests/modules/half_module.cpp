// A module that lacks its initialisation entry point.
#include <ruv/serviceregistry.h>

namespace {
struct Half : ruv::IService {};
}  // namespace

extern "C" void ruvPluginRegister()
{
    ruv::getServiceRegistry()->Register<Half>("half.registered");
}
