// Test support for the plug-in platform stand-in. Not for hosts.
#pragma once

namespace ruv {
namespace standin {

// Destroys every service and forgets every factory of the process-wide
// registry, so a test can register afresh.
void ResetRegistry();

// Releases the process-wide registry's services at the end of a scope.
class ScopedServiceRelease {
public:
    ScopedServiceRelease() = default;
    ~ScopedServiceRelease();
    ScopedServiceRelease(ScopedServiceRelease const&) = delete;
    ScopedServiceRelease& operator=(ScopedServiceRelease const&) = delete;
};

}  // namespace standin
}  // namespace ruv
