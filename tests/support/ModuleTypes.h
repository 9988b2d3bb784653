// Set-up of the item types and transaction types for tests, fuzz targets,
// benchmarks and the example host: the services as the module's plug-in
// entry points leave them, and the few kinds that a host's other modules add.
#pragma once

#include <kesta/datamodel/DataModelObjectFactory.h>
#include <kesta/datamodel/ItemLibraryDictionary.h>
#include <kesta/datamodel/StrongRef.h>
#include <kesta/datamodel/TransactionDictionary.h>

#include <string>

namespace kesta {
namespace datamodel {
namespace testsupport {

struct ModuleServices {
    ItemLibraryDictionary* itemTypes = nullptr;
    ::TransactionDictionary* transactions = nullptr;
};

// "ItemLibraryDictionary" with the module's item types and identifier
// factories, and "TransactionDictionary" with its transaction types, on the
// process-wide registry (fresh, or reset with ruv::standin::ResetRegistry),
// made by the module's entry points.
// A name the registry has already keeps its service (a test's own
// dictionary), which is filled all the same. A member is null when its
// service cannot be had.
ModuleServices SetUpModuleTypes();

// Identifier kinds that a host's other modules register and that readers of
// identifiers meet: type items ("Kesta_type") as plain persistent
// identifiers, and the binary-buffer types with their implementation name
// and their models (RegisterBinaryBufferItemTypes).
void RegisterHostIdentifierKinds(ItemLibraryDictionary& itemTypes);

// The two typed-buffer item types as a host module that uses typed buffers
// registers them: the module's descriptor creation behind a transient
// factory, the VolatileBinaryBufferItemIDImpl identifier factory, also by
// its implementation name.
void RegisterBinaryBufferItemTypes(ItemLibraryDictionary& itemTypes);

// A host module's factory for items that are whole value assets: the model
// describes the asset's root value.
struct AssetValueFactory : Internal::BaseAssetDataModelObjectFactory {
    StrongRef<Internal::IData> Create(Internal::ModelHandle const& handle, std::string& error) override;
    bool AcceptsValue(fyn4::IValue*) override { return false; }
    bool AcceptsTypeAsset(fyn4::FYNHandle<fyn4::ITypeAsset> const&) override { return false; }
    bool AcceptsValueAsset(fyn4::FYNHandle<fyn4::IValueAsset> const&) override { return true; }
};

// LibType::gData served by AssetValueFactory, as a host module registers it.
void RegisterAssetItemType(ItemLibraryDictionary& itemTypes);

}  // namespace testsupport
}  // namespace datamodel
}  // namespace kesta
