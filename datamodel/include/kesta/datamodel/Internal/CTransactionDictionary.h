// The transaction dictionary service and its registration with the platform.
#pragma once

#include <kesta/datamodel/Internal/RecentNames.h>
#include <kesta/datamodel/IntrusiveRef.h>
#include <kesta/datamodel/TransactionDictionary.h>

#include <ruv/service.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace ruv {
class ServiceRegistry;
}

namespace kesta {
namespace datamodel {
namespace Internal {

// Each entry holds one reference on its factory. Not locked: registration
// happens during plug-in initialisation, afterwards the map is only read.
class CTransactionDictionary : public ruv::IService, public TransactionDictionary {
public:
    static char const* const g_pszServiceName;  // "TransactionDictionary"

    CTransactionDictionary();
    // Every copied entry takes its own reference.
    CTransactionDictionary(CTransactionDictionary const& other);
    CTransactionDictionary& operator=(CTransactionDictionary const& other);
    ~CTransactionDictionary() override;

    void Register(char const* name, CBaseTransactionFactory* factory) override;
    ITransactionSupport* CreateTransactionItem(char const* name) override;
    ITransactionSupport* GetTransactionFromStream(CTransactionInputStream& stream) override;
    void WriteTransactionToStream(ITransactionSupport* item, TransactionOutputStream& stream) override;
    void ClearDictionary() override;

private:
    using Factories = std::map<std::string, IntrusiveRef<CBaseTransactionFactory>, std::less<>>;

    // The factory of a name (any text, a view included), or null.
    CBaseTransactionFactory* FindFactory(std::string_view name) const;

    Factories m_factories;
    RecentNames<Factories> m_recent;
};

// Registers the service factory under "TransactionDictionary"; the plug-in's
// registration entry point calls it. A registry that already has the name
// keeps its first service.
void RegisterTransactionDictionaryService(ruv::ServiceRegistry& registry);

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
