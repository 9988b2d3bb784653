// Services of the plug-in platform and the factories that make them.
#pragma once

#include <new>

namespace ruv {

// Base of every service object. The registry destroys a service only through
// its factory, which deletes it through this virtual destructor.
struct IService {
    virtual ~IService();
};

template <class T>
struct Factory {
    virtual ~Factory() {}
    virtual T* Create() = 0;
    virtual void Destroy(T* object) = 0;
    // The stand-in's names for the platform's two notifications and its
    // instance limit.
    virtual void OnRegistered() {}
    virtual void OnReleased() {}
    virtual int GetMaxInstances() const = 0;
};

namespace internal {

// Makes one default-constructed T per request; null when it cannot be
// allocated. Exceptions from T's constructor pass on.
template <class T>
struct BasicFactory : Factory<T> {
    T* Create() override { return new (std::nothrow) T(); }
    void Destroy(T* object) override { delete object; }
    void OnRegistered() override {}
    void OnReleased() override {}
    int GetMaxInstances() const override { return 1; }
};

// Presents a factory of T as a factory of services. (Spelled as the platform
// spells it.)
template <class F, class T>
struct FactoryAdapater : Factory<IService> {
    IService* Create() override { return m_factory.Create(); }
    void Destroy(IService* object) override { m_factory.Destroy(dynamic_cast<T*>(object)); }
    void OnRegistered() override { m_factory.OnRegistered(); }
    void OnReleased() override { m_factory.OnReleased(); }
    int GetMaxInstances() const override { return m_factory.GetMaxInstances(); }

    F m_factory;
};

}  // namespace internal
}  // namespace ruv
