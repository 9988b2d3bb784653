// The platform's registry of named services.
#pragma once

#include <ruv/service.h>

#include <memory>

namespace ruv {

// One object per name, made by the registered factory on the first request
// and returned by every later one. The first registration of a name wins.
class ServiceRegistry {
public:
    ServiceRegistry();
    ~ServiceRegistry();
    ServiceRegistry(ServiceRegistry const&) = delete;
    ServiceRegistry& operator=(ServiceRegistry const&) = delete;

    // Takes the factory over. A null name or factory, or a name already
    // registered, is refused and the factory deleted.
    void RegisterInternal(char const* name, Factory<IService>* factory);

    template <class T>
    void Register(char const* name)
    {
        RegisterInternal(name, new internal::FactoryAdapater<internal::BasicFactory<T>, T>());
    }

    // Null for a null or unknown name, or when the factory makes nothing (a
    // failed creation is tried again by the next request).
    IService* Get(char const* name);

    // The stand-in's own.
    bool Has(char const* name) const;
    // Destroys the services made so far, newest first; the factories stay, so
    // a later Get makes a fresh service.
    void ReleaseServices();
    // ReleaseServices, then forgets every factory.
    void Clear();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The process-wide registry. Made on first use and never destroyed: the
// services belong to modules whose code may be gone when static destructors
// run. A host that wants a clean end calls ReleaseServices.
ServiceRegistry* getServiceRegistry();

}  // namespace ruv
