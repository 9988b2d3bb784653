/*
 * Runs the plug-in's entry points, looks up the two dictionaries they fill, and adds further item
 * types to the item dictionary. Set-up has to come first, since the register functions take the
 * dictionary by reference and a failed lookup leaves a null pointer that callers must check.
 */
#include "ModuleTypes.h"

#include <kesta/datamodel/GetService.h>
#include <kesta/datamodel/Internal/IData.h>
#include <kesta/datamodel/ItemID.h>
#include <kesta/datamodel/ItemIDImpl.h>
#include <kesta/datamodel/PluginEntryPoints.h>

namespace kesta {
namespace datamodel {
namespace testsupport {

// The one place that fills the services for everything outside the module:
// it calls the plug-in's entry points, as the platform does for a host.
ModuleServices SetUpModuleTypes()
{
    // Both entry points run before the lookups, which find the services by name.
    ruvPluginRegister();
    ruvPluginInit();
    ModuleServices services;
    services.itemTypes = Internal::GetService<ItemLibraryDictionary>("ItemLibraryDictionary");
    services.transactions = Internal::GetService<::TransactionDictionary>("TransactionDictionary");
    return services;
}

void RegisterHostIdentifierKinds(ItemLibraryDictionary& itemTypes)
{
    // Without an object factory in the third place, type items get identifiers but no models.
    itemTypes.RegisterType(LibType::gType, nullptr, nullptr, new ItemIDImpl::ImplFactory());
    RegisterBinaryBufferItemTypes(itemTypes);
}

void RegisterBinaryBufferItemTypes(ItemLibraryDictionary& itemTypes)
{
    itemTypes.RegisterType(LibType::gBinaryBufferDataWrapper, nullptr,
                           new Internal::TransientObjectFactory(&Internal::CreateBinaryBufferDataDescriptor),
                           new VolatileBinaryBufferItemIDImpl::ImplFactory());
    // Same pattern as above with the type descriptor's creation function; each registration gets
    // its own factory objects.
    itemTypes.RegisterType(LibType::gBinaryBufferTypeWrapper, nullptr,
                           new Internal::TransientObjectFactory(&Internal::CreateBinaryBufferTypeDescriptor),
                           new VolatileBinaryBufferItemIDImpl::ImplFactory());
    itemTypes.RegisterItemIDFactory(VolatileBinaryBufferItemIDImpl::g_ImplType,
                                    new VolatileBinaryBufferItemIDImpl::ImplFactory());
}

StrongRef<Internal::IData> AssetValueFactory::Create(Internal::ModelHandle const& handle, std::string& error)
{
    // The error text is handed straight through, so the caller sees what descriptor creation
    // reports.
    return Internal::CreateDataDescriptor(handle, error);
}

void RegisterAssetItemType(ItemLibraryDictionary& itemTypes)
{
    itemTypes.RegisterType(LibType::gData, nullptr, new AssetValueFactory(), new ItemIDImpl::ImplFactory());
}

}  // namespace testsupport
}  // namespace datamodel
}  // namespace kesta
