#include "ModuleTypes.h"

#include "core/DataDescriptor.h"
#include "core/VolatileObjectFactories.h"
#include "library/CItemLibraryDictionary.h"

#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/Internal/CNotificationMarker.h>
#include <kesta/datamodel/Internal/CTransactionDictionary.h>
#include <kesta/datamodel/Internal/NotificationInfo.h>
#include <kesta/datamodel/Internal/SyncTransactions.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemIDImpl.h>

#include <ruv/platform.h>
#include <ruv/serviceregistry.h>

namespace kesta {
namespace datamodel {
namespace testsupport {

// The one place that fills the services for everything outside the module:
// it does what the plug-in's registration and initialisation entry points do.
ModuleServices SetUpModuleTypes()
{
    ruv::ServiceRegistry* const registry = ruv::getServiceRegistry();
    registry->Register<Internal::CItemLibraryDictionary>("ItemLibraryDictionary");
    Internal::RegisterTransactionDictionaryService(*registry);

    ModuleServices services;
    services.itemTypes = Internal::GetService<ItemLibraryDictionary>("ItemLibraryDictionary");
    services.transactions = Internal::GetService<::TransactionDictionary>("TransactionDictionary");
    if (ItemLibraryDictionary* const types = services.itemTypes) {
        types->RegisterType(LibType::gItemLibrary, nullptr, nullptr, new ItemIDImpl::ImplFactory());
        types->RegisterType(LibType::gVolatileDataPointerWrapper, nullptr, new Internal::VolatileDataObjectFactory(),
                            new VolatilePointerItemIDImpl::ImplFactory());
        types->RegisterType(LibType::gVolatileTypePointerWrapper, nullptr, new Internal::VolatileTypeObjectFactory(),
                            new VolatilePointerItemIDImpl::ImplFactory());
        types->RegisterItemIDFactory(ItemIDImpl::g_ImplType, new ItemIDImpl::ImplFactory());
        types->RegisterItemIDFactory(VolatilePointerItemIDImpl::g_ImplType,
                                     new VolatilePointerItemIDImpl::ImplFactory());
    }
    if (services.transactions != nullptr) {
        Internal::RegisterSyncTransactionTypes(*services.transactions);
        Internal::RegisterChangeTransactionTypes(*services.transactions);
        Internal::RegisterNotificationTransactionTypes(*services.transactions);
    }
    return services;
}

void RegisterHostIdentifierKinds(ItemLibraryDictionary& itemTypes)
{
    itemTypes.RegisterType(LibType::gType, nullptr, nullptr, new ItemIDImpl::ImplFactory());
    Internal::RegisterBinaryBufferItemTypes(itemTypes);
}

StrongRef<Internal::IData> AssetValueFactory::Create(Internal::ModelHandle const& handle, std::string&)
{
    return Internal::MakeInitializedModel<Internal::CDataDescriptor>(handle);
}

void RegisterAssetItemType(ItemLibraryDictionary& itemTypes)
{
    itemTypes.RegisterType(LibType::gData, nullptr, new AssetValueFactory(), new ItemIDImpl::ImplFactory());
}

}  // namespace testsupport
}  // namespace datamodel
}  // namespace kesta
