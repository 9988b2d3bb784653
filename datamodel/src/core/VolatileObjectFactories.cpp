#include "VolatileObjectFactories.h"

#include "DataDescriptor.h"
#include "DataTypeDescriptor.h"

namespace kesta {
namespace datamodel {
namespace Internal {

// A throw from the initialisation releases the new model on its way out.
StrongRef<IData> VolatileDataObjectFactory::Create(ModelHandle const& handle, std::string&)
{
    StrongRef<CDataDescriptor> const model = MakeDataObject<CDataDescriptor>();
    model->Initialize(handle);
    return model;
}

void VolatileDataObjectFactory::BuildItemID(ItemID&, char const*, char const*, char const*) {}

std::string VolatileDataObjectFactory::GetItemName(ItemLibraryAccessor const&, ItemID const&, bool, char const*)
{
    return std::string();
}

bool VolatileDataObjectFactory::AcceptsValue(fyn4::IValue*)
{
    return false;
}

bool VolatileDataObjectFactory::AcceptsTypeAsset(fyn4::FYNHandle<fyn4::ITypeAsset> const&)
{
    return false;
}

bool VolatileDataObjectFactory::AcceptsValueAsset(fyn4::FYNHandle<fyn4::IValueAsset> const&)
{
    return false;
}

StrongRef<IData> VolatileTypeObjectFactory::Create(ModelHandle const& handle, std::string&)
{
    StrongRef<CDataTypeDescriptor> const model = MakeDataObject<CDataTypeDescriptor>();
    model->Initialize(handle);
    return model;
}

void VolatileTypeObjectFactory::BuildItemID(ItemID&, char const*, char const*, char const*) {}

std::string VolatileTypeObjectFactory::GetItemName(ItemLibraryAccessor const&, ItemID const&, bool, char const*)
{
    return std::string();
}

bool VolatileTypeObjectFactory::AcceptsValue(fyn4::IValue*)
{
    return false;
}

bool VolatileTypeObjectFactory::AcceptsTypeAsset(fyn4::FYNHandle<fyn4::ITypeAsset> const&)
{
    return false;
}

bool VolatileTypeObjectFactory::AcceptsValueAsset(fyn4::FYNHandle<fyn4::IValueAsset> const&)
{
    return false;
}

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
