// The plug-in entry points: the module's two services, then what the module
// itself registers in them. Every factory is made for its one registration
// and handed over to the dictionary that receives it.
#include "CItemLibraryDictionary.h"

#include "core/VolatileObjectFactories.h"

#include <kesta/datamodel/Internal/CNotificationMarker.h>
#include <kesta/datamodel/Internal/CTransactionDictionary.h>
#include <kesta/datamodel/Internal/NotificationInfo.h>
#include <kesta/datamodel/Internal/SyncTransactions.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/ItemLibraryDictionary.h>
#include <kesta/datamodel/PluginEntryPoints.h>
#include <kesta/datamodel/TransactionDictionary.h>

#include <ruv/serviceregistry.h>

namespace kesta {
namespace datamodel {
namespace Internal {
namespace {

char const kItemTypesService[] = "ItemLibraryDictionary";

// The entry points reach the registry through getServiceRegistry, as the
// platform gives it to them; null when it has no such service of that kind.
template <class T>
T* EntryService(char const* name)
{
    ruv::ServiceRegistry* const registry = ruv::getServiceRegistry();
    return registry != nullptr ? dynamic_cast<T*>(registry->Get(name)) : nullptr;
}

void RegisterModuleItemTypes(ItemLibraryDictionary& types)
{
    types.RegisterType(LibType::gItemLibrary, nullptr, nullptr, new ItemIDImpl::ImplFactory());
    types.RegisterType(LibType::gVolatileDataPointerWrapper, nullptr, new VolatileDataObjectFactory(),
                       new VolatilePointerItemIDImpl::ImplFactory());
    types.RegisterType(LibType::gVolatileTypePointerWrapper, nullptr, new VolatileTypeObjectFactory(),
                       new VolatilePointerItemIDImpl::ImplFactory());
    types.RegisterItemIDFactory(ItemIDImpl::g_ImplType, new ItemIDImpl::ImplFactory());
    types.RegisterItemIDFactory(VolatilePointerItemIDImpl::g_ImplType, new VolatilePointerItemIDImpl::ImplFactory());
}

// In the fixed order that the transaction log's readers share.
void RegisterModuleTransactionTypes(::TransactionDictionary& transactions)
{
    RegisterSyncTransactionTypes(transactions);
    RegisterChangeTransactionTypes(transactions);
    RegisterNotificationTransactionTypes(transactions);
}

}  // namespace
}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta

extern "C" void ruvPluginRegister()
{
    namespace Internal = kesta::datamodel::Internal;
    if (ruv::ServiceRegistry* const registry = ruv::getServiceRegistry()) {
        registry->Register<Internal::CItemLibraryDictionary>(Internal::kItemTypesService);
    }
    if (ruv::ServiceRegistry* const registry = ruv::getServiceRegistry()) {
        Internal::RegisterTransactionDictionaryService(*registry);
    }
}

extern "C" void ruvPluginInit()
{
    namespace Internal = kesta::datamodel::Internal;
    if (auto* const types = Internal::EntryService<ItemLibraryDictionary>(Internal::kItemTypesService)) {
        Internal::RegisterModuleItemTypes(*types);
    }
    if (auto* const transactions =
            Internal::EntryService<::TransactionDictionary>(Internal::CTransactionDictionary::g_pszServiceName)) {
        Internal::RegisterModuleTransactionTypes(*transactions);
    }
}
