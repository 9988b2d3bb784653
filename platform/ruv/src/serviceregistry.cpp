#include <ruv/serviceregistry.h>
#include <ruv/standin/testkit.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ruv {

IService::~IService() = default;

struct ServiceRegistry::State {
    struct Entry {
        Factory<IService>* factory = nullptr;
        IService* service = nullptr;
        bool creating = false;
    };

    // Recursive: a service's constructor may look up another service.
    mutable std::recursive_mutex mutex;
    std::map<std::string, Entry> entries;
    std::vector<std::string> creationOrder;
};

ServiceRegistry::ServiceRegistry() : m_state(new State) {}

ServiceRegistry::~ServiceRegistry()
{
    Clear();
}

void ServiceRegistry::RegisterInternal(char const* name, Factory<IService>* factory)
{
    if (name == nullptr || factory == nullptr) {
        delete factory;
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_state->mutex);
    auto inserted = m_state->entries.emplace(name, State::Entry());
    if (!inserted.second) {
        // Whoever holds the first service keeps it.
        delete factory;
        return;
    }
    inserted.first->second.factory = factory;
    factory->OnRegistered();
}

IService* ServiceRegistry::Get(char const* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(m_state->mutex);
    auto found = m_state->entries.find(name);
    if (found == m_state->entries.end()) {
        return nullptr;
    }
    State::Entry& entry = found->second;
    if (entry.service == nullptr && !entry.creating) {
        // A constructor that asks for its own service gets null, not a loop.
        entry.creating = true;
        IService* made = nullptr;
        try {
            made = entry.factory->Create();
        } catch (...) {
            entry.creating = false;
            throw;
        }
        entry.creating = false;
        if (made != nullptr) {
            entry.service = made;
            m_state->creationOrder.push_back(found->first);
        }
    }
    return entry.service;
}

bool ServiceRegistry::Has(char const* name) const
{
    if (name == nullptr) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_state->mutex);
    return m_state->entries.count(name) != 0;
}

void ServiceRegistry::ReleaseServices()
{
    std::lock_guard<std::recursive_mutex> lock(m_state->mutex);
    // Detach the services first: a destructor that looks a service up finds
    // none being torn down.
    std::vector<std::pair<Factory<IService>*, IService*>> released;
    for (auto name = m_state->creationOrder.rbegin(); name != m_state->creationOrder.rend(); ++name) {
        State::Entry& entry = m_state->entries[*name];
        released.emplace_back(entry.factory, entry.service);
        entry.service = nullptr;
    }
    m_state->creationOrder.clear();
    for (auto& item : released) {
        item.first->Destroy(item.second);
        item.first->OnReleased();
    }
}

void ServiceRegistry::Clear()
{
    std::lock_guard<std::recursive_mutex> lock(m_state->mutex);
    ReleaseServices();
    std::map<std::string, State::Entry> entries;
    entries.swap(m_state->entries);
    for (auto& entry : entries) {
        delete entry.second.factory;
    }
}

ServiceRegistry* getServiceRegistry()
{
    static ServiceRegistry* const registry = new ServiceRegistry();
    return registry;
}

namespace standin {

void ResetRegistry()
{
    getServiceRegistry()->Clear();
}

ScopedServiceRelease::~ScopedServiceRelease()
{
    getServiceRegistry()->ReleaseServices();
}

}  // namespace standin
}  // namespace ruv
